#pragma once

#include <QtGlobal>

class CProfile;

// "PixelsRealTime2": how many pixels this machine paints in 40 ms with an
// opacity effect and scaling. Image items make a reduced preview of pictures
// larger than that, so that zooming and dragging stay fluid.
namespace CPixelsRealTime {

// The stored value (section "Settings"); when it is missing or negative the
// machine is measured and the result stored.
qint64 Get(CProfile& profile);

// Times five scaled, semi-transparent paints of a 1600 x 1600 picture of
// random squares and answers the pixels per 40 ms, at most 2147483647.
qint64 Measure();

// Preview scale for a W x H picture under budget P: 0 (no preview) when
// W * H <= P, else 0.5 when P >= W * H / 4, 0.25 when P >= W * H / 16, else
// 0.125.
double PreviewFactor(qint64 width, qint64 height, qint64 budget);

} // namespace CPixelsRealTime
