/*
 * Checks CPngWriter, which encodes a QImage as PNG either in one Write call or through a streaming
 * writer. The streaming path calls Begin, then WriteEncodedRows for each piece in row order, then
 * Finish, and each piece comes from EncodeRows for a half-open row range. Tests decode the result
 * with Qt's PNG reader and compare pixels. They also check that failed writes, and pieces that do
 * not match the image, are refused.
 */
#include "output/CPngWriter.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Encoded by CPngWriter and decoded by Qt's own reader, so the file is checked by a separate
// decoder.
QImage RoundTrip(const QImage& image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(CPngWriter::Write(image, buffer));
    QImage decoded;
    EXPECT_TRUE(decoded.loadFromData(buffer.data(), "PNG"));
    return decoded;
}

// Largest per-channel difference over all pixels. Callers must match the sizes, because b is read
// at a's coordinates.
int MaxChannelDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return worst;
}

// Noise and flat areas, so both row filters get chosen; wide enough that the
// deflated rows span several IDAT chunks.
QImage TestPattern(QImage::Format format, int width = 700, int height = 300)
{
    // Drawn in ARGB32 and converted at the end, so every format starts from the same pixels.
    QImage image(width, height, QImage::Format_ARGB32);
    // Fixed seed 7 gives the same noise on every run.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const quint32 noise = random.generate();
            // The left half is opaque. On the right, alpha rises with the row: (y*255)/height runs
            // from 0 up to 254 at y=299.
            const int alpha = x < width / 2 ? 255 : (y * 255) / height;
            // Every third row is a smooth ramp and the rest are noise.
            image.setPixel(x, y, y % 3 == 0 ? qRgba(x & 0xFF, y & 0xFF, 80, alpha)
                                            : qRgba(noise & 0xFF, (noise >> 8) & 0xFF, (noise >> 16) & 0xFF, alpha));
        }
    }
    return image.convertToFormat(format);
}

} // namespace

TEST(ImageExportPngWriter, OpaqueImagesRoundTripAsRgb)
{
    QImage image = TestPattern(QImage::Format_RGB32);
    const QImage decoded = RoundTrip(image);
    // An RGB32 source decodes with no alpha channel, so it was written as RGB.
    EXPECT_FALSE(decoded.hasAlphaChannel());
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), image);
}

TEST(ImageExportPngWriter, AlphaIsWrittenStraightFromEitherArgbFormat)
{
    const QImage straight = TestPattern(QImage::Format_ARGB32);
    EXPECT_EQ(RoundTrip(straight).convertToFormat(QImage::Format_ARGB32), straight);

    // Premultiplied pixels come out unpremultiplied (Qt's own conversion may
    // round the other way by one).
    const QImage premultiplied = straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage decoded = RoundTrip(premultiplied).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(decoded.size(), premultiplied.size());
    EXPECT_LE(MaxChannelDifference(decoded, premultiplied.convertToFormat(QImage::Format_ARGB32)), 1);
}

TEST(ImageExportPngWriter, OtherFormatsAndTinyImages)
{
    // A 5x3 palette image and a single pixel cover another format and the smallest size.
    QImage indexed = TestPattern(QImage::Format_ARGB32, 5, 3).convertToFormat(QImage::Format_Indexed8);
    EXPECT_EQ(RoundTrip(indexed).convertToFormat(QImage::Format_ARGB32), indexed.convertToFormat(QImage::Format_ARGB32));
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(qRgb(1, 2, 3));
    EXPECT_EQ(RoundTrip(pixel).pixel(0, 0), qRgb(1, 2, 3));
}

TEST(ImageExportPngWriter, RefusedWriteFails)
{
    QBuffer closed;   // never opened: every write fails
    EXPECT_FALSE(CPngWriter::Write(TestPattern(QImage::Format_RGB32, 10, 10), closed));
    // A null image fails as well.
    EXPECT_FALSE(CPngWriter::Write(QImage(), closed));
}

namespace {

// Writes the pieces through the streaming calls. Alpha is on for any format but RGB32, and every
// call is expected to succeed.
QByteArray WritePieces(const QImage& image, const std::vector<CPngRows>& pieces)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CPngWriter writer(buffer, image.width(), image.height(), image.format() != QImage::Format_RGB32);
    EXPECT_TRUE(writer.Begin());
    for (const CPngRows& piece : pieces)
        EXPECT_TRUE(writer.WriteEncodedRows(piece));
    EXPECT_TRUE(writer.Finish());
    return buffer.data();
}

} // namespace

// Pieces are deflated on their own, so they can be made in any order (on
// any thread) and still join into one valid stream; empty and one-row
// pieces included.
TEST(ImageExportPngWriter, PiecesMadeInAnyOrderJoinIntoTheSameFile)
{
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        const QImage image = TestPattern(format);
        const bool alpha = format != QImage::Format_RGB32;
        // Half-open row ranges: {0,1} is one row and {1,1} is empty. Together they cover all 300
        // rows.
        const std::vector<std::pair<int, int>> cuts = {{0, 1}, {1, 1}, {1, 120}, {120, 121}, {121, 300}};
        std::vector<CPngRows> pieces(cuts.size());
        // Encoding from the last piece to the first shows that no piece depends on another.
        for (size_t i = cuts.size(); i-- > 0;)
            pieces[i] = CPngWriter::EncodeRows(image, cuts[i].first, cuts[i].second, alpha);
        const QByteArray file = WritePieces(image, pieces);

        std::vector<CPngRows> inOrder;
        for (const auto& [first, last] : cuts)
            inOrder.push_back(CPngWriter::EncodeRows(image, first, last, alpha));
        // The bytes are identical whatever the order of encoding.
        EXPECT_EQ(WritePieces(image, inOrder), file);

        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(file, "PNG"));
        const QImage::Format compared = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        // Premultiplied input may differ by one per channel after unpremultiplying; opaque input
        // must match exactly.
        EXPECT_LE(MaxChannelDifference(decoded.convertToFormat(compared), image.convertToFormat(compared)), alpha ? 1 : 0);
    }
}

TEST(ImageExportPngWriter, PiecesThatDoNotFitTheImageAreRefused)
{
    const QImage image = TestPattern(QImage::Format_RGB32, 40, 10);
    const QImage narrower = TestPattern(QImage::Format_RGB32, 39, 10);
    const CPngRows cases[] = {
        CPngWriter::EncodeRows(narrower, 0, 10, false),   // another width
        CPngWriter::EncodeRows(image, 0, 10, true),       // with alpha for an RGB file
        CPngWriter::EncodeRows(image, 5, 11, false),      // rows past the image's end
    };
    for (const CPngRows& piece : cases) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        CPngWriter writer(buffer, 40, 10, false);
        ASSERT_TRUE(writer.Begin());
        EXPECT_FALSE(writer.WriteEncodedRows(piece));
        // After a refused piece, Finish fails too, so an incomplete file is never reported as
        // done.
        EXPECT_FALSE(writer.Finish());
    }
    // Too many rows: two whole images into one.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CPngWriter writer(buffer, 40, 10, false);
    ASSERT_TRUE(writer.Begin());
    const CPngRows all = CPngWriter::EncodeRows(image, 0, 10, false);
    EXPECT_TRUE(writer.WriteEncodedRows(all));
    // Once all ten rows are written, a further piece is refused even though it fits on its own.
    EXPECT_FALSE(writer.WriteEncodedRows(all));
}
