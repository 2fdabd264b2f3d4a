#pragma once

#include <QRectF>

struct CGridPreset;
class QPainter;

// The grid drawn as light dots on the canvas (表示 > グリッドを表示): one dot
// at every lattice point, only where the points lie at least kMinSpacing
// window pixels apart, so that the dots never turn into a grey haze.
namespace CGridLattice {

constexpr double kMinSpacing = 4.0;

// Paints the dots of `preset` inside `canvasRect` (canvas coordinates) with
// `g` set up to draw in canvas coordinates at `scale` window pixels per
// canvas pixel. Nothing for an axis whose interval is 0.
void Paint(QPainter& g, const CGridPreset& preset, const QRectF& canvasRect, double scale);

} // namespace CGridLattice
