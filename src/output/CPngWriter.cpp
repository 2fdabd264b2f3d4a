#include "CPngWriter.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <zlib.h>

namespace {

constexpr int kDeflateLevel = 1;          // with run-length matching: fast, and diagrams
                                          // (long runs of equal filtered bytes) stay small
constexpr size_t kChunkSize = 1 << 16;    // IDAT payload per chunk

// One image row as PNG bytes (RGB or RGBA, straight alpha).
void ConvertRow(const QImage& image, int y, bool alpha, unsigned char* out)
{
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    const int width = image.width();
    if (!alpha) {
        for (int x = 0; x < width; ++x) {
            const QRgb p = row[x];
            *out++ = static_cast<unsigned char>(qRed(p));
            *out++ = static_cast<unsigned char>(qGreen(p));
            *out++ = static_cast<unsigned char>(qBlue(p));
        }
        return;
    }
    const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
    for (int x = 0; x < width; ++x) {
        QRgb p = row[x];
        if (premultiplied)
            p = qUnpremultiply(p);
        *out++ = static_cast<unsigned char>(qRed(p));
        *out++ = static_cast<unsigned char>(qGreen(p));
        *out++ = static_cast<unsigned char>(qBlue(p));
        *out++ = static_cast<unsigned char>(qAlpha(p));
    }
}

// Filters `row` against `previous` (null for the first row) into `sub` and
// `up` (filter byte first) and answers whichever leaves smaller residuals.
const unsigned char* FilterRow(const unsigned char* row, const unsigned char* previous, size_t size,
                               int bpp, unsigned char* sub, unsigned char* up)
{
    unsigned long subCost = 0;
    unsigned long upCost = 0;
    sub[0] = 1;
    up[0] = 2;
    for (size_t i = 0; i < size; ++i) {
        const unsigned char left = i >= static_cast<size_t>(bpp) ? row[i - bpp] : 0;
        const unsigned char s = static_cast<unsigned char>(row[i] - left);
        const unsigned char u = static_cast<unsigned char>(row[i] - (previous ? previous[i] : 0));
        sub[i + 1] = s;
        up[i + 1] = u;
        subCost += s < 128 ? s : 256 - s;
        upCost += u < 128 ? u : 256 - u;
    }
    return upCost < subCost ? up : sub;
}

} // namespace

struct CPngWriter::CState
{
    z_stream stream{};
    bool streamOpen = false;
    std::vector<unsigned char> rows[2];
    std::vector<unsigned char> sub;
    std::vector<unsigned char> up;
    std::vector<unsigned char> out;
};

CPngWriter::CPngWriter(QIODevice& device, int width, int height, bool alpha)
    : m_device(device), m_width(width), m_height(height), m_alpha(alpha), m_state(std::make_unique<CState>())
{
}

CPngWriter::~CPngWriter()
{
    if (m_state->streamOpen)
        deflateEnd(&m_state->stream);
}

bool CPngWriter::Put(const unsigned char* data, size_t size)
{
    if (!m_failed && m_device.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size))
                         != static_cast<qint64>(size))
        m_failed = true;
    return !m_failed;
}

bool CPngWriter::Chunk(const char type[4], const unsigned char* data, size_t size)
{
    unsigned char header[8];
    qToBigEndian<quint32>(static_cast<quint32>(size), header);
    std::copy(type, type + 4, header + 4);
    uLong crc = crc32(0L, header + 4, 4);
    if (size > 0)
        crc = crc32(crc, data, static_cast<uInt>(size));
    unsigned char trailer[4];
    qToBigEndian<quint32>(static_cast<quint32>(crc), trailer);
    return Put(header, 8) && (size == 0 || Put(data, size)) && Put(trailer, 4);
}

bool CPngWriter::Begin()
{
    if (m_failed || m_width <= 0 || m_height <= 0) {
        m_failed = true;
        return false;
    }
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char header[13];
    qToBigEndian<quint32>(static_cast<quint32>(m_width), header);
    qToBigEndian<quint32>(static_cast<quint32>(m_height), header + 4);
    header[8] = 8;                  // bits per channel
    header[9] = m_alpha ? 6 : 2;    // RGBA or RGB
    header[10] = 0;                 // deflate
    header[11] = 0;                 // adaptive filtering
    header[12] = 0;                 // not interlaced
    if (!Put(kSignature, sizeof kSignature) || !Chunk("IHDR", header, sizeof header))
        return false;
    if (m_dotsPerMeterX > 0 && m_dotsPerMeterY > 0) {
        unsigned char physical[9];
        qToBigEndian<quint32>(static_cast<quint32>(m_dotsPerMeterX), physical);
        qToBigEndian<quint32>(static_cast<quint32>(m_dotsPerMeterY), physical + 4);
        physical[8] = 1;   // the unit is the metre
        if (!Chunk("pHYs", physical, sizeof physical))
            return false;
    }

    CState& s = *m_state;
    if (deflateInit2(&s.stream, kDeflateLevel, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) {
        m_failed = true;
        return false;
    }
    s.streamOpen = true;
    const size_t rowSize = static_cast<size_t>(m_width) * (m_alpha ? 4 : 3);
    s.rows[0].resize(rowSize);
    s.rows[1].resize(rowSize);
    s.sub.resize(rowSize + 1);
    s.up.resize(rowSize + 1);
    s.out.resize(kChunkSize);
    s.stream.next_out = s.out.data();
    s.stream.avail_out = static_cast<uInt>(s.out.size());
    return true;
}

bool CPngWriter::EmitOutput()
{
    CState& s = *m_state;
    const size_t produced = s.out.size() - s.stream.avail_out;
    s.stream.next_out = s.out.data();
    s.stream.avail_out = static_cast<uInt>(s.out.size());
    return produced == 0 || Chunk("IDAT", s.out.data(), produced);
}

// Deflates `size` bytes (or finishes the stream); the output collects in a
// buffer that becomes an IDAT chunk whenever it is full.
bool CPngWriter::Pump(const unsigned char* data, size_t size, bool finish)
{
    z_stream& stream = m_state->stream;
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    for (;;) {
        const int result = deflate(&stream, finish ? Z_FINISH : Z_NO_FLUSH);
        if (result == Z_STREAM_ERROR) {
            m_failed = true;
            return false;
        }
        if (result == Z_STREAM_END)
            return EmitOutput();
        if (stream.avail_out == 0) {
            if (!EmitOutput())
                return false;
            continue;
        }
        if (!finish && stream.avail_in == 0)
            return true;
    }
}

bool CPngWriter::WriteRows(const QImage& rows, int first, int last)
{
    CState& s = *m_state;
    if (m_failed || !s.streamOpen || rows.width() != m_width || first < 0 || last > rows.height()
        || last - first > m_height - m_rowsWritten) {
        m_failed = true;
        return false;
    }
    const int bpp = m_alpha ? 4 : 3;
    const size_t rowSize = static_cast<size_t>(m_width) * bpp;
    for (int y = first; y < last; ++y) {
        unsigned char* row = s.rows[m_rowsWritten & 1].data();
        const unsigned char* previous = m_rowsWritten > 0 ? s.rows[(m_rowsWritten - 1) & 1].data() : nullptr;
        ConvertRow(rows, y, m_alpha, row);
        const unsigned char* filtered = FilterRow(row, previous, rowSize, bpp, s.sub.data(), s.up.data());
        if (!Pump(filtered, rowSize + 1, false))
            return false;
        ++m_rowsWritten;
    }
    return true;
}

bool CPngWriter::Finish()
{
    if (m_failed || !m_state->streamOpen || m_rowsWritten != m_height)
        return false;
    if (!Pump(nullptr, 0, true))
        return false;
    deflateEnd(&m_state->stream);
    m_state->streamOpen = false;
    for (const CPngChunk& chunk : m_trailing) {
        if (!Chunk(chunk.type.constData(), reinterpret_cast<const unsigned char*>(chunk.data.constData()),
                   static_cast<size_t>(chunk.data.size())))
            return false;
    }
    return Chunk("IEND", nullptr, 0);
}

void CPngWriter::SetDotsPerMeter(int x, int y)
{
    m_dotsPerMeterX = x;
    m_dotsPerMeterY = y;
}

void CPngWriter::AddTrailingChunk(CPngChunk chunk)
{
    // A chunk type is exactly four ASCII letters; anything else would make
    // the file unreadable, so it is refused here rather than written.
    const bool letters = chunk.type.size() == 4
        && std::all_of(chunk.type.begin(), chunk.type.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
    if (!letters || chunk.data.size() > 0x7FFFFFFF)
        m_failed = true;
    else
        m_trailing.push_back(std::move(chunk));
}

bool CPngWriter::Write(const QImage& source, QIODevice& device, const std::vector<CPngChunk>& trailing)
{
    QImage converted;
    const QImage* image = &source;
    const QImage::Format format = source.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32
        && format != QImage::Format_ARGB32_Premultiplied) {
        converted = source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                    : QImage::Format_RGB32);
        image = &converted;
    }
    if (image->isNull())
        return false;
    CPngWriter writer(device, image->width(), image->height(), image->format() != QImage::Format_RGB32);
    writer.SetDotsPerMeter(image->dotsPerMeterX(), image->dotsPerMeterY());
    for (const CPngChunk& chunk : trailing)
        writer.AddTrailingChunk(chunk);
    return writer.Begin() && writer.WriteRows(*image, 0, image->height()) && writer.Finish();
}
