/*
 * Places connection points on a turned item frame and finds where a glued line meets an item's
 * outline. Point and Centre turn unrotated frame positions about the pivot. AxisNormal gives an
 * outward side direction snapped to an axis, and picks between a corner's two sides by which one
 * leads more towards the other end. Turned applies the same turn to a whole path. OutlineCrossing
 * intersects the line from the centre towards a neighbour with each edge of the flattened outline.
 */
#include "CCConnection.h"

#include "items/CCGeometry.h"

#include <QTransform>
#include <cmath>
#include <limits>

const char* CCConnectionPoint::Name(int point)
{
    static constexpr const char* kNames[] = {"outline", "left", "top-left", "top", "top-right",
                                             "right", "bottom-right", "bottom", "bottom-left"};
    // An out-of-range point gets "" instead of an index past the nine names.
    return IsValid(point) ? kNames[point] : "";
}

namespace {

// The unrotated position of point 1-8 on `r`.
QPointF FramePoint(const QRectF& r, int point)
{
    const double left = r.left(), right = r.right(), top = r.top(), bottom = r.bottom();
    const QPointF c = r.center();
    switch (point) {
    case CCConnectionPoint::Left: return QPointF(left, c.y());
    case CCConnectionPoint::TopLeft: return QPointF(left, top);
    case CCConnectionPoint::Top: return QPointF(c.x(), top);
    case CCConnectionPoint::TopRight: return QPointF(right, top);
    case CCConnectionPoint::Right: return QPointF(right, c.y());
    case CCConnectionPoint::BottomRight: return QPointF(right, bottom);
    case CCConnectionPoint::Bottom: return QPointF(c.x(), bottom);
    case CCConnectionPoint::BottomLeft: return QPointF(left, bottom);
    // Outline (0) and any invalid point fall back to the centre.
    default: return c;
    }
}

QPointF RoundToAxis(const QPointF& d)
{
    if (d.isNull())
        return QPointF();
    // A tie goes to x, so (1, 1) gives (1, 0); (-1, 0) turned 50° has |y| 0.77 > |x| 0.64 and
    // rounds to a vertical direction.
    if (std::abs(d.x()) >= std::abs(d.y()))
        return QPointF(d.x() < 0.0 ? -1.0 : 1.0, 0.0);
    return QPointF(0.0, d.y() < 0.0 ? -1.0 : 1.0);
}

} // namespace

QPointF CCConnectionFrame::Point(int point) const
{
    return CCGeometry::RotatePoint(FramePoint(rect, point), pivot, degrees);
}

QPointF CCConnectionFrame::Centre() const
{
    return CCGeometry::RotatePoint(rect.center(), pivot, degrees);
}

QPointF CCConnectionFrame::AxisNormal(int point, const QPointF& toward) const
{
    QPointF first, second;
    switch (point) {
    case CCConnectionPoint::Left: first = QPointF(-1, 0); break;
    case CCConnectionPoint::Top: first = QPointF(0, -1); break;
    case CCConnectionPoint::Right: first = QPointF(1, 0); break;
    case CCConnectionPoint::Bottom: first = QPointF(0, 1); break;
    case CCConnectionPoint::TopLeft: first = QPointF(-1, 0); second = QPointF(0, -1); break;
    case CCConnectionPoint::TopRight: first = QPointF(1, 0); second = QPointF(0, -1); break;
    case CCConnectionPoint::BottomRight: first = QPointF(1, 0); second = QPointF(0, 1); break;
    case CCConnectionPoint::BottomLeft: first = QPointF(-1, 0); second = QPointF(0, 1); break;
    default: return QPointF();
    }
    const QPointF origin(0.0, 0.0);
    first = RoundToAxis(CCGeometry::RotatePoint(first, origin, degrees));
    if (second.isNull())
        return first;
    second = RoundToAxis(CCGeometry::RotatePoint(second, origin, degrees));
    // Each dot product measures how far that side's direction leads from the corner towards
    // `toward`; on a tie `first` wins.
    const QPointF d = toward - Point(point);
    const double a = QPointF::dotProduct(first, d);
    const double b = QPointF::dotProduct(second, d);
    return b > a ? second : first;
}

QPainterPath CCConnectionFrame::Turned(const QPainterPath& path) const
{
    // Without rotation the path is returned unchanged and no transform is built.
    if (degrees == 0.0)
        return path;
    double s = 0.0, c = 1.0;
    CCGeometry::SinCos(degrees, s, c);
    const double px = pivot.x(), py = pivot.y();
    // x' = px + (x - px) c - (y - py) s, y' = py + (x - px) s + (y - py) c
    const QTransform turn(c, s, -s, c, px - px * c + py * s, py - px * s - py * c);
    return turn.map(path);
}

QPointF CCConnectionGeometry::OutlineCrossing(const QPainterPath& outline, const QPointF& centre,
                                              const QPointF& from)
{
    const QPointF d = from - centre;
    // A zero direction would make every denominator 0, so the centre is returned at once.
    if (d.isNull())
        return centre;
    // Crossings as parameters t of centre + t d: the largest one up to `from`
    // (t <= 1) is the crossing nearest to it on the way to the centre; past
    // `from`, the first one outwards.
    double inner = -1.0;
    double outer = std::numeric_limits<double>::infinity();
    // toSubpathPolygons flattens curves, so crossings on a Bézier are found on its polygon
    // approximation.
    for (const QPolygonF& polygon : outline.toSubpathPolygons()) {
        // Every edge, with the closing one (a closed figure repeats its
        // first point at the end, which makes that edge empty).
        const qsizetype n = polygon.size();
        for (qsizetype i = 0; i < n && n >= 2; ++i) {
            const QPointF a = polygon[i];
            const QPointF b = polygon[(i + 1) % n];
            const QPointF e = b - a;
            // The cross product of d and e is zero for an edge parallel to the line, including the
            // empty closing edge, and such an edge has no single crossing.
            const double denominator = d.x() * e.y() - d.y() * e.x();
            if (denominator == 0.0)
                continue;
            const QPointF w = a - centre;
            const double t = (w.x() * e.y() - w.y() * e.x()) / denominator;
            const double u = (w.x() * d.y() - w.y() * d.x()) / denominator;
            // t < 0 lies behind the centre; u outside [0, 1] misses the edge segment.
            if (t < 0.0 || u < 0.0 || u > 1.0)
                continue;
            if (t <= 1.0)
                inner = std::max(inner, t);
            else
                outer = std::min(outer, t);
        }
    }
    // A square of half-width 10 about the centre with `from` 20 to the right gives t = 0.5
    // (inner); with `from` 5 to the right it gives t = 2 (outer).
    if (inner >= 0.0)
        return centre + inner * d;
    if (std::isfinite(outer))
        return centre + outer * d;
    return centre;
}
