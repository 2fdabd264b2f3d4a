/*
 * Helpers for the picture tests: they encode images in memory, build a JPEG carrying an EXIF
 * orientation segment, draw a four-colour test image whose quadrants reveal any turn or mirror,
 * write files, and compare colours within a tolerance.
 */
#include "PictureTestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <cstdlib>

namespace plexa::test {

QByteArray EncodeImage(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // High JPEG quality keeps the solid quadrants close to their colours, so that NearColor's
    // tolerance is enough after decoding.
    if (QByteArray(format) == "jpeg")
        writer.setQuality(95);
    writer.write(image);
    return bytes;
}

QByteArray JpegWithOrientation(const QImage& image, int orientation)
{
    const QByteArray jpeg = EncodeImage(image, "jpeg");
    // APP1 "Exif": big-endian TIFF header, one IFD with tag 274 (SHORT).
    QByteArray tiff = QByteArray::fromHex("4d4d002a00000008" "0001" "011200030000000100000000" "00000000");
    // The orientation goes into bytes 18 and 19 of the TIFF block, high byte first, matching the
    // block's big-endian header.
    tiff[8 + 2 + 8] = static_cast<char>((orientation >> 8) & 0xFF);
    tiff[8 + 2 + 9] = static_cast<char>(orientation & 0xFF);
    QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    // A JPEG segment's length counts its own two length bytes but not the two-byte marker, hence
    // the + 2.
    const int length = payload.size() + 2;
    QByteArray app1;
    app1.append(char(0xFF)).append(char(0xE1));
    app1.append(char((length >> 8) & 0xFF)).append(char(length & 0xFF));
    app1.append(payload);
    // The first two bytes are the JPEG start marker; the APP1 segment goes right after them, ahead
    // of everything the encoder wrote.
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

QImage Quadrants(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    // The right and bottom quadrants take w - w / 2 and h - h / 2, so odd sizes are fully covered:
    // for w = 5 the left part is 2 wide and the right part 3.
    p.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
    p.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::white);
    return image;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool NearColor(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace plexa::test
