/*
 * Implements the straight kind of line element. It holds no data of its own, so cloning,
 * comparing, serializing and the edit dialog only rebuild the kind or check it, while every
 * geometric answer comes from the two end points the caller passes in. The hit test and arrow
 * placement live in protected static helpers, and the virtual members forward to them, so derived
 * classes can reuse them.
 */
#include "CCLinearLineElement.h"

#include "archive/CArchive.h"
#include "items/CCPathSink.h"

#include <cmath>

namespace {
constexpr quint8 kTag = 0xCC;
} // namespace

std::shared_ptr<CCLineElement> CCLinearLineElement::Clone() const
{
    return std::make_shared<CCLinearLineElement>();
}

bool CCLinearLineElement::IsSameAs(const CCLineElement& other) const
{
    // Any element that reports the Straight kind counts as equal, since a straight segment has no
    // parameters to compare.
    return other.GetKind() == CCLineElementKind::Straight;
}

void CCLinearLineElement::Serialize(CArchive& ar)
{
    SerializeRecordHeader(ar, kTag, 0);
}

void CCLinearLineElement::AddTo(CCPathSink& sink, const QPointF&, const QPointF& p1) const
{
    // p0 is ignored: only a line to p1 is added, so the segment runs from wherever the sink's path
    // currently ends.
    sink.LineTo(p1);
}

bool CCLinearLineElement::LineHitDistance(const QPointF& p0, const QPointF& p1,
                                          const QPointF& point, double lineWidth,
                                          double tolerance, double& distance)
{
    // Cheap reject first. The box is grown by the full width plus tolerance, which is more than
    // the half width plus tolerance a hit needs, so it never rejects a real hit.
    const double margin = lineWidth + tolerance;
    const QRectF area = CCLineGeometry::RectOf(p0, p1).adjusted(-margin, -margin, margin, margin);
    if (!area.contains(point))
        return false;
    const double dx = p1.x() - p0.x();
    const double dy = p1.y() - p0.y();
    const double len2 = dx * dx + dy * dy;
    // A zero-length segment has no direction, so it never reports a hit.
    if (len2 == 0.0)
        return false;
    const double px = point.x() - p0.x();
    const double py = point.y() - p0.y();
    // t is the point's projection onto the segment, 0 at p0 and 1 at p1. Points beyond either end
    // miss, so the ends have no round reach.
    const double t = (px * dx + py * dy) / len2;
    if (t < 0.0 || t > 1.0)
        return false;
    // Perpendicular distance is the cross product over the length. Example: p0 (0,0), p1 (10,0)
    // and point (5,3) give t 0.5 and d |0 - 30| / 10 = 3. With width 2 and tolerance 4, half is 1,
    // so the distance is 2.
    const double d = std::fabs(px * dy - py * dx) / std::sqrt(len2);
    const double half = lineWidth / 2.0;
    // Inside the stroke the distance is 0; within the tolerance band it is the distance past the
    // stroke's edge.
    if (d <= half) {
        distance = 0.0;
        return true;
    }
    if (d <= half + tolerance) {
        distance = d - half;
        return true;
    }
    return false;
}

bool CCLinearLineElement::HitDistance(const QPointF& p0, const QPointF& p1, const QPointF& point,
                                      double lineWidth, double tolerance, double& distance) const
{
    return LineHitDistance(p0, p1, point, lineWidth, tolerance, distance);
}

QRectF CCLinearLineElement::GetQuickBounds(const QPointF& p0, const QPointF& p1) const
{
    // A straight segment never leaves its end points' box, so the quick bounds and the full bounds
    // are the same rect.
    return CCLineGeometry::RectOf(p0, p1);
}

bool CCLinearLineElement::LineArrowPlacement(const QPointF& p0, const QPointF& p1,
                                             double arrowLength, bool atEnd, QPointF& tip,
                                             double& angle)
{
    const double dx = p1.x() - p0.x();
    const double dy = p1.y() - p0.y();
    // The negated <= also refuses when either length is NaN. The arrow must fit within the
    // segment.
    if (!(arrowLength <= std::hypot(dx, dy)))
        return false;
    // Degrees minus 90, so a segment heading along +x gives -90 and one heading down (+y) gives 0.
    // A start arrow points the other way, hence the added 180.
    const double forward = std::atan2(dy, dx) * 180.0 / M_PI - 90.0;
    tip = atEnd ? p1 : p0;
    angle = atEnd ? forward : forward + 180.0;
    return true;
}

bool CCLinearLineElement::GetArrowPlacement(const QPointF& p0, const QPointF& p1,
                                            double arrowLength, bool atEnd, QPointF& tip,
                                            double& angle) const
{
    return LineArrowPlacement(p0, p1, arrowLength, atEnd, tip, angle);
}

QRectF CCLinearLineElement::GetBounds(const QPointF& p0, const QPointF& p1) const
{
    return CCLineGeometry::RectOf(p0, p1);
}

std::shared_ptr<CCLineElement> CCLinearLineElement::EditByDialog(CCLineElementEditor& editor,
                                                                 QPointF& p0, QPointF& p1) const
{
    // The dialog edits copies, so p0 and p1 stay unchanged when it is cancelled; only success
    // writes them back.
    QPointF a = p0, b = p1;
    if (!editor.EditStraight(a, b))
        return nullptr;
    p0 = a;
    p1 = b;
    return std::make_shared<CCLinearLineElement>();
}
