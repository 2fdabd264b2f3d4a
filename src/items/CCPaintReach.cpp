#include "CCPaintReach.h"

#include "items/CCFrameHandles.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

bool WithinReach(const QPainter& g, const QRectF& logical)
{
    const QRectF device = g.combinedTransform().mapRect(logical);
    return std::isfinite(device.left()) && std::isfinite(device.right()) && std::isfinite(device.top())
        && std::isfinite(device.bottom()) && device.left() > -CCPaintReach::kDeviceReach
        && device.top() > -CCPaintReach::kDeviceReach && device.right() < CCPaintReach::kDeviceReach
        && device.bottom() < CCPaintReach::kDeviceReach;
}

// The paintable area widened by `margin` logical units and two device pixels
// (the antialiased edge); empty when the painter maps nothing.
QRectF CutArea(const QPainter& g, double margin)
{
    const double det = std::abs(g.combinedTransform().determinant());
    if (!(det > 0.0) || !std::isfinite(det))
        return QRectF();
    const double m = std::abs(margin) + 2.0 / std::sqrt(det);
    return CCFrameHandles::PaintableRect(g, QRectF()).adjusted(-m, -m, m, m);
}

bool IsFinite(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// Where the segment from `from` towards `to` crosses x = edge (vertical) or
// y = edge. The crossing coordinate is set exactly and the other one taken
// from the slope relative to `from`, which keeps it precise when `to` lies
// astronomically far away.
QPointF CrossingX(const QPointF& from, const QPointF& to, double edge)
{
    return QPointF(edge, from.y() + (edge - from.x()) * ((to.y() - from.y()) / (to.x() - from.x())));
}
QPointF CrossingY(const QPointF& from, const QPointF& to, double edge)
{
    return QPointF(from.x() + (edge - from.y()) * ((to.x() - from.x()) / (to.y() - from.y())), edge);
}

// Cuts the segment a-b to `r` (Liang-Barsky); false when nothing is left.
bool ClipSegment(const QRectF& r, QPointF& a, QPointF& b)
{
    const QPointF p = a;
    const QPointF q = b;
    const double dx = q.x() - p.x();
    const double dy = q.y() - p.y();
    double t0 = 0.0;
    double t1 = 1.0;
    int edge0 = -1;   // which edge cut the start: 0 left, 1 right, 2 top, 3 bottom
    int edge1 = -1;
    const auto cut = [&](double num, double den, int edge) {
        if (den == 0.0)
            return num >= 0.0;
        const double t = num / den;
        if (den < 0.0) {
            if (t > t1)
                return false;
            if (t > t0) {
                t0 = t;
                edge0 = edge;
            }
        } else {
            if (t < t0)
                return false;
            if (t < t1) {
                t1 = t;
                edge1 = edge;
            }
        }
        return true;
    };
    if (!cut(p.x() - r.left(), -dx, 0) || !cut(r.right() - p.x(), dx, 1) || !cut(p.y() - r.top(), -dy, 2)
        || !cut(r.bottom() - p.y(), dy, 3))
        return false;
    const auto at = [&](int edge, const QPointF& from, const QPointF& to) {
        switch (edge) {
        case 0: return CrossingX(from, to, r.left());
        case 1: return CrossingX(from, to, r.right());
        case 2: return CrossingY(from, to, r.top());
        default: return CrossingY(from, to, r.bottom());
        }
    };
    if (edge0 >= 0)
        a = at(edge0, q, p);
    if (edge1 >= 0)
        b = at(edge1, p, q);
    return true;
}

} // namespace

QRectF CCPaintReach::Rect(const QPainter& g, const QRectF& rect, double margin)
{
    if (WithinReach(g, rect) || !g.device())
        return rect;
    const QRectF r = rect.normalized();
    const QRectF area = CutArea(g, margin);
    if (area.isEmpty())
        return QRectF();
    // Clamping each edge keeps the rectangle's corners where they are seen.
    return QRectF(QPointF(std::clamp(r.left(), area.left(), area.right()),
                          std::clamp(r.top(), area.top(), area.bottom())),
                  QPointF(std::clamp(r.right(), area.left(), area.right()),
                          std::clamp(r.bottom(), area.top(), area.bottom())));
}

QPainterPath CCPaintReach::Path(const QPainter& g, const QPainterPath& path, double margin)
{
    if (WithinReach(g, path.boundingRect()) || !g.device())
        return path;
    const QRectF area = CutArea(g, margin);
    if (area.isEmpty())
        return QPainterPath();
    QPainterPath cut;
    cut.addRect(area);
    return path.intersected(cut);
}

QPainterPath CCPaintReach::Outline(const QPainter& g, const QPainterPath& path, double margin)
{
    if (!g.device() || WithinReach(g, path.boundingRect()))
        return path;
    const QTransform toDevice = g.combinedTransform();
    bool invertible = false;
    const QTransform back = toDevice.inverted(&invertible);
    if (!invertible)
        return QPainterPath();
    const double m = std::abs(margin) * std::sqrt(std::abs(toDevice.determinant())) + 2.0;
    const QRectF area = QRectF(0, 0, g.device()->width(), g.device()->height()).adjusted(-m, -m, m, m);

    QPainterPath out;
    for (QPolygonF polygon : path.toSubpathPolygons(toDevice)) {
        if (polygon.size() < 2)
            continue;
        if (polygon.isClosed()) {
            // A closed outline that leaves the area is walked from a corner
            // outside it, so that every corner inside keeps its join.
            polygon.removeLast();
            const auto outside = std::find_if(polygon.begin(), polygon.end(),
                                              [&](const QPointF& p) { return !area.contains(p); });
            if (outside == polygon.end()) {
                polygon.append(polygon.first());
                out.addPolygon(polygon);
                out.closeSubpath();
                continue;
            }
            std::rotate(polygon.begin(), outside, polygon.end());
            polygon.append(polygon.first());
        }
        bool joined = false;   // the last segment ended uncut: the next continues it
        for (qsizetype i = 1; i < polygon.size(); ++i) {
            QPointF a = polygon[i - 1];
            QPointF b = polygon[i];
            if (!IsFinite(a) || !IsFinite(b) || !ClipSegment(area, a, b)) {
                joined = false;
                continue;
            }
            if (!joined || a != polygon[i - 1])
                out.moveTo(a);
            out.lineTo(b);
            joined = b == polygon[i];
        }
    }
    return back.map(out);
}
