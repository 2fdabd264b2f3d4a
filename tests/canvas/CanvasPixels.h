#pragma once

// Comparing what the canvas window shows with an export of the same drawing.

#include <QImage>
#include <cstdlib>

// Share of pixels (images of the same size) whose red, green and blue
// channels all lie within `tolerance`.
inline double MatchingShare(const QImage& a, const QImage& b, int tolerance)
{
    qint64 same = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) <= tolerance && std::abs(qGreen(p) - qGreen(q)) <= tolerance
                && std::abs(qBlue(p) - qBlue(q)) <= tolerance)
                ++same;
        }
    }
    return double(same) / double(a.width() * a.height());
}
