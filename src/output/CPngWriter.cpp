#include "CPngWriter.h"

#include <QIODevice>
#include <QtEndian>
#include <cstdlib>
#include <vector>
#include <zlib.h>

namespace CPngWriter {

namespace {

constexpr int kDeflateLevel = 1;          // with run-length matching: fast, and diagrams
                                          // (long runs of equal filtered bytes) stay small
constexpr size_t kChunkSize = 1 << 16;    // IDAT payload per chunk

class CChunkWriter
{
public:
    explicit CChunkWriter(QIODevice& device) : m_device(device) {}

    bool Chunk(const char type[4], const unsigned char* data, size_t size)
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

    bool Put(const unsigned char* data, size_t size)
    {
        return m_device.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size))
            == static_cast<qint64>(size);
    }

private:
    QIODevice& m_device;
};

// One image row as PNG bytes (RGB or RGBA, straight alpha).
void ConvertRow(const QImage& image, int y, bool alpha, unsigned char* out)
{
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    const int width = image.width();
    const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
    for (int x = 0; x < width; ++x) {
        QRgb p = row[x];
        if (alpha) {
            if (premultiplied)
                p = qUnpremultiply(p);
            *out++ = static_cast<unsigned char>(qRed(p));
            *out++ = static_cast<unsigned char>(qGreen(p));
            *out++ = static_cast<unsigned char>(qBlue(p));
            *out++ = static_cast<unsigned char>(qAlpha(p));
        } else {
            *out++ = static_cast<unsigned char>(qRed(p));
            *out++ = static_cast<unsigned char>(qGreen(p));
            *out++ = static_cast<unsigned char>(qBlue(p));
        }
    }
}

// Filters `row` against `previous` into `out` (filter byte first) with
// whichever of Sub and Up leaves the smaller residuals.
void FilterRow(const unsigned char* row, const unsigned char* previous, size_t size, int bpp,
               unsigned char* sub, unsigned char* up, const unsigned char*& chosen)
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
    chosen = upCost < subCost ? up : sub;
}

} // namespace

bool Write(const QImage& source, QIODevice& device)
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
    const bool alpha = image->format() != QImage::Format_RGB32;
    const int bpp = alpha ? 4 : 3;
    const size_t rowSize = static_cast<size_t>(image->width()) * bpp;

    CChunkWriter writer(device);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!writer.Put(kSignature, sizeof kSignature))
        return false;
    unsigned char header[13];
    qToBigEndian<quint32>(static_cast<quint32>(image->width()), header);
    qToBigEndian<quint32>(static_cast<quint32>(image->height()), header + 4);
    header[8] = 8;                  // bits per channel
    header[9] = alpha ? 6 : 2;      // RGBA or RGB
    header[10] = 0;                 // deflate
    header[11] = 0;                 // adaptive filtering
    header[12] = 0;                 // not interlaced
    if (!writer.Chunk("IHDR", header, sizeof header))
        return false;

    z_stream stream{};
    if (deflateInit2(&stream, kDeflateLevel, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK)
        return false;
    std::vector<unsigned char> rows[2] = {std::vector<unsigned char>(rowSize),
                                          std::vector<unsigned char>(rowSize)};
    std::vector<unsigned char> sub(rowSize + 1);
    std::vector<unsigned char> up(rowSize + 1);
    std::vector<unsigned char> out(kChunkSize);
    bool ok = true;

    // Deflates `size` bytes (or finishes the stream); the output collects
    // in `out` and goes into an IDAT chunk whenever it is full.
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    auto emit = [&]() {
        const size_t produced = out.size() - stream.avail_out;
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        return produced == 0 || writer.Chunk("IDAT", out.data(), produced);
    };
    auto pump = [&](const unsigned char* data, size_t size, int flush) {
        stream.next_in = const_cast<Bytef*>(data);
        stream.avail_in = static_cast<uInt>(size);
        for (;;) {
            const int result = deflate(&stream, flush);
            if (result == Z_STREAM_ERROR)
                return false;
            if (result == Z_STREAM_END)
                return emit();
            if (stream.avail_out == 0) {
                if (!emit())
                    return false;
                continue;
            }
            if (flush != Z_FINISH && stream.avail_in == 0)
                return true;
        }
    };

    for (int y = 0; ok && y < image->height(); ++y) {
        unsigned char* row = rows[y & 1].data();
        const unsigned char* previous = y > 0 ? rows[(y - 1) & 1].data() : nullptr;
        ConvertRow(*image, y, alpha, row);
        const unsigned char* chosen = nullptr;
        FilterRow(row, previous, rowSize, bpp, sub.data(), up.data(), chosen);
        ok = pump(chosen, rowSize + 1, Z_NO_FLUSH);
    }
    if (ok)
        ok = pump(nullptr, 0, Z_FINISH);
    deflateEnd(&stream);
    return ok && writer.Chunk("IEND", nullptr, 0);
}

} // namespace CPngWriter
