/*
 * Draws the grid as single-pixel dots. It starts from the first lattice point inside the rectangle
 * and goes row by row, sending each row to the painter in one call.
 */
#include "CGridLattice.h"

#include "items/CGridSettings.h"

#include <QPainter>
#include <QPolygonF>
#include <cmath>

namespace CGridLattice {

namespace {

const QColor kDot(0, 0, 0, 70);

// The first lattice coordinate at or after `from`.
double FirstAtOrAfter(double from, double origin, double interval)
{
    // From 13 with origin 2 and interval 5, this gives 2 + ceil(2.2) × 5 = 17.
    return origin + std::ceil((from - origin) / interval) * interval;
}

} // namespace

void Paint(QPainter& g, const CGridPreset& preset, const QRectF& canvasRect, double scale)
{
    const double ix = preset.intervalX;
    const double iy = preset.intervalY;
    // The negated tests also turn away NaN; spacing too dense draws nothing at all.
    if (!(ix > 0.0) || !(iy > 0.0) || !(scale > 0.0) || ix * scale < kMinSpacing || iy * scale < kMinSpacing
        || canvasRect.isEmpty())
        return;
    const double x0 = FirstAtOrAfter(canvasRect.left(), preset.originX, ix);
    const double y0 = FirstAtOrAfter(canvasRect.top(), preset.originY, iy);
    g.save();
    // One sharp window pixel per point, whatever the zoom.
    g.setRenderHint(QPainter::Antialiasing, false);
    // A pen of width 0 is Qt's cosmetic pen: one device pixel, whatever the painter's scale.
    g.setPen(QPen(kDot, 0.0));
    QPolygonF row;
    for (double y = y0; y <= canvasRect.bottom(); y += iy) {
        row.clear();
        for (double x = x0; x <= canvasRect.right(); x += ix)
            row.append(QPointF(x, y));
        g.drawPoints(row);
    }
    g.restore();
}

} // namespace CGridLattice
