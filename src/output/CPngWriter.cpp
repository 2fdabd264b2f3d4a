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

// Filters `row` against `previous` into `sub` and `up` (filter byte first)
// and answers whichever leaves smaller residuals. Without a previous row
// (the first row of a piece) only "Sub" is made: it needs no other row.
const unsigned char* FilterRow(const unsigned char* row, const unsigned char* previous, size_t size,
                               int bpp, unsigned char* sub, unsigned char* up)
{
    sub[0] = 1;
    if (!previous) {
        for (size_t i = 0; i < size; ++i)
            sub[i + 1] = static_cast<unsigned char>(row[i] - (i >= static_cast<size_t>(bpp) ? row[i - bpp] : 0));
        return sub;
    }
    unsigned long subCost = 0;
    unsigned long upCost = 0;
    up[0] = 2;
    for (size_t i = 0; i < size; ++i) {
        const unsigned char left = i >= static_cast<size_t>(bpp) ? row[i - bpp] : 0;
        const unsigned char s = static_cast<unsigned char>(row[i] - left);
        const unsigned char u = static_cast<unsigned char>(row[i] - previous[i]);
        sub[i + 1] = s;
        up[i + 1] = u;
        subCost += s < 128 ? s : 256 - s;
        upCost += u < 128 ? u : 256 - u;
    }
    return upCost < subCost ? up : sub;
}

bool IsWritableFormat(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
}

// Runs deflate until it has taken all input (and, with Z_SYNC_FLUSH, flushed
// to a byte boundary), growing `out` past `used` bytes as needed.
bool Deflate(z_stream& stream, QByteArray& out, qsizetype& used, int flush)
{
    for (;;) {
        if (out.size() - used < 1024)
            out.resize(std::max<qsizetype>(out.size() * 2, used + 65536));
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        stream.avail_out = static_cast<uInt>(std::min<qsizetype>(out.size() - used, 1 << 30));
        const uInt room = stream.avail_out;
        if (deflate(&stream, flush) == Z_STREAM_ERROR)
            return false;
        used += room - stream.avail_out;
        // Done when deflate left output room: all input taken, flush complete.
        if (stream.avail_out != 0 && stream.avail_in == 0)
            return true;
    }
}

// The zlib stream around the joined pieces: header (deflate, 32 KiB window,
// fastest level), and the empty final block that ends the data.
constexpr unsigned char kZlibHeader[2] = {0x78, 0x01};
constexpr unsigned char kFinalBlock[2] = {0x03, 0x00};
// Rows per piece when a whole image is written on one thread.
constexpr int kRowsPerPiece = 256;

} // namespace

CPngWriter::CPngWriter(QIODevice& device, int width, int height, bool alpha)
    : m_device(device), m_width(width), m_height(height), m_alpha(alpha)
{
}

CPngWriter::~CPngWriter() = default;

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

bool CPngWriter::AddImageData(const unsigned char* data, size_t size)
{
    if (m_idat.capacity() < kChunkSize)
        m_idat.reserve(kChunkSize);
    while (size > 0 && !m_failed) {
        const size_t take = std::min(size, kChunkSize - m_idat.size());
        m_idat.insert(m_idat.end(), data, data + take);
        data += take;
        size -= take;
        if (m_idat.size() == kChunkSize) {
            Chunk("IDAT", m_idat.data(), m_idat.size());
            m_idat.clear();
        }
    }
    return !m_failed;
}

bool CPngWriter::Begin()
{
    if (m_failed || m_begun || m_width <= 0 || m_height <= 0) {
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
    m_begun = true;
    m_adler = adler32(0L, nullptr, 0);
    return AddImageData(kZlibHeader, sizeof kZlibHeader);
}

CPngRows CPngWriter::EncodeRows(const QImage& image, int first, int last, bool alpha)
{
    CPngRows piece;
    piece.width = image.width();
    piece.alpha = alpha;
    piece.adler = static_cast<quint32>(adler32(0L, nullptr, 0));
    if (!IsWritableFormat(image.format()) || first < 0 || last > image.height() || first > last
        || image.width() <= 0) {
        piece.failed = true;
        return piece;
    }
    const int bpp = alpha ? 4 : 3;
    const size_t rowSize = static_cast<size_t>(image.width()) * bpp;
    std::vector<unsigned char> rows[2] = {std::vector<unsigned char>(rowSize), std::vector<unsigned char>(rowSize)};
    std::vector<unsigned char> sub(rowSize + 1);
    std::vector<unsigned char> up(rowSize + 1);

    z_stream stream{};
    // Raw deflate: the pieces are joined into one zlib stream by the writer.
    if (deflateInit2(&stream, kDeflateLevel, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) {
        piece.failed = true;
        return piece;
    }
    qsizetype used = 0;
    uLong adler = piece.adler;
    bool ok = true;
    for (int y = first; y < last && ok; ++y) {
        unsigned char* row = rows[(y - first) & 1].data();
        const unsigned char* previous = y > first ? rows[(y - first - 1) & 1].data() : nullptr;
        ConvertRow(image, y, alpha, row);
        const unsigned char* filtered = FilterRow(row, previous, rowSize, bpp, sub.data(), up.data());
        adler = adler32(adler, filtered, static_cast<uInt>(rowSize + 1));
        stream.next_in = const_cast<Bytef*>(filtered);
        stream.avail_in = static_cast<uInt>(rowSize + 1);
        ok = Deflate(stream, piece.deflated, used, Z_NO_FLUSH);
    }
    // A sync flush ends the piece's blocks on a byte boundary, not final, so
    // the next piece's blocks can follow it directly.
    ok = ok && Deflate(stream, piece.deflated, used, Z_SYNC_FLUSH);
    deflateEnd(&stream);
    piece.deflated.truncate(used);
    piece.adler = static_cast<quint32>(adler);
    piece.length = static_cast<qint64>(rowSize + 1) * (last - first);
    piece.rows = last - first;
    piece.failed = !ok;
    return piece;
}

bool CPngWriter::WriteEncodedRows(const CPngRows& piece)
{
    if (m_failed || !m_begun || piece.failed || piece.width != m_width || piece.alpha != m_alpha
        || piece.rows > m_height - m_rowsWritten) {
        m_failed = true;
        return false;
    }
    m_adler = static_cast<quint32>(adler32_combine(m_adler, piece.adler, static_cast<z_off_t>(piece.length)));
    m_rowsWritten += piece.rows;
    return AddImageData(reinterpret_cast<const unsigned char*>(piece.deflated.constData()),
                        static_cast<size_t>(piece.deflated.size()));
}

bool CPngWriter::WriteRows(const QImage& rows, int first, int last)
{
    // WriteEncodedRows checks the piece's width, rows and success; a writer
    // that has already failed encodes nothing more.
    if (m_failed || !m_begun) {
        m_failed = true;
        return false;
    }
    return WriteEncodedRows(EncodeRows(rows, first, last, m_alpha));
}

bool CPngWriter::Finish()
{
    if (m_failed || !m_begun || m_rowsWritten != m_height)
        return false;
    unsigned char trailer[4];
    qToBigEndian<quint32>(m_adler, trailer);
    if (!AddImageData(kFinalBlock, sizeof kFinalBlock) || !AddImageData(trailer, sizeof trailer))
        return false;
    if (!m_idat.empty() && !Chunk("IDAT", m_idat.data(), m_idat.size()))
        return false;
    m_idat.clear();
    m_begun = false;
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
    if (!IsWritableFormat(format)) {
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
    if (!writer.Begin())
        return false;
    for (int y = 0; y < image->height(); y += kRowsPerPiece) {
        if (!writer.WriteRows(*image, y, std::min(image->height(), y + kRowsPerPiece)))
            return false;
    }
    return writer.Finish();
}
