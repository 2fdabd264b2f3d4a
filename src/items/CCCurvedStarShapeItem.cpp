/*
 * Builds a curved star's outline from n outer points spaced evenly around the frame: the points
 * are kept in unit-box coordinates, and each side is a cubic whose two control points lie at
 * innerRatio times its end points, worked out in canvas coordinates.
 */
#include "CCCurvedStarShapeItem.h"

#include <cmath>

bool CCCurvedStarShapeItem::BuildPoints(const QRectF& frame, const CBox& box, COutline& out) const
{
    if (frame.width() == 0.0 || frame.height() == 0.0)
        return false;
    const int n = pointCount;
    const double k = innerRatio;
    const auto canvas = [&](double sx, double sy) { return MapUnit(frame, ToUnit(box, sx, sy)); };
    QVector<QPointF> outer;
    outer.reserve(n);
    out.points.clear();
    out.points.reserve(n);
    for (int i = 0; i < n; ++i) {
        // Subtracting π/2 puts point 0 straight up (y down); 12 points lie 30° apart.
        const double a = i * 2.0 * M_PI / n - M_PI / 2.0;
        const double sx = OuterRadius(i) * std::cos(a), sy = OuterRadius(i) * std::sin(a);
        outer.append(QPointF(sx, sy));
        out.points.append(ToUnit(box, sx, sy));
    }
    out.elements.clear();
    out.elements.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QPointF& from = outer[i];
        // (i + 1) % n joins the last point back to point 0, closing the outline.
        const QPointF& to = outer[(i + 1) % n];
        out.elements.append(CCOutlineElement::BezierThrough(
            canvas(from.x(), from.y()), canvas(k * from.x(), k * from.y()),
            canvas(k * to.x(), k * to.y()), canvas(to.x(), to.y())));
    }
    return true;
}
