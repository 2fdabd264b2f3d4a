#pragma once

#include <QImage>
#include <algorithm>
#include <cstdlib>

namespace plexa::test {

// The largest difference of one channel (alpha included) between two pixels.
inline int ChannelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

// Share of pixels whose premultiplied channels all lie within `tolerance`
// (images of different sizes share nothing). With `diff`, a red picture of
// where they differ.
inline double AgreeingShare(const QImage& a, const QImage& b, int tolerance, QImage* diff = nullptr)
{
    if (a.size() != b.size() || a.isNull())
        return 0.0;
    const QImage pa = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage pb = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (diff)
        *diff = QImage(pa.size(), QImage::Format_RGB32);
    qint64 agree = 0;
    for (int y = 0; y < pa.height(); ++y) {
        const QRgb* ra = reinterpret_cast<const QRgb*>(pa.constScanLine(y));
        const QRgb* rb = reinterpret_cast<const QRgb*>(pb.constScanLine(y));
        for (int x = 0; x < pa.width(); ++x) {
            const int d = ChannelDifference(ra[x], rb[x]);
            if (d <= tolerance)
                ++agree;
            if (diff)
                diff->setPixel(x, y, qRgb(d * 4 > 255 ? 255 : d * 4, 0, 0));
        }
    }
    return static_cast<double>(agree) / (static_cast<double>(pa.width()) * pa.height());
}

} // namespace plexa::test
