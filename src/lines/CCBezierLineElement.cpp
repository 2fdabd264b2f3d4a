/*
 * Shapes a cubic Bézier segment whose two controls are stored as (along, across) chord coordinates
 * relative to the end points, so moving the ends carries the curve with them. Curve() turns them
 * into canvas control points, a path and a quick box, cached in m_caches under the ends and
 * controls. The per-end arrowhead caches and the sampled-bounds cache use the same key, and the
 * flattened polyline is filled in on the first hit test. Dragging a handle rewrites the chord
 * coordinates, and the next call's key comparison picks up the change.
 */
#include "CCBezierLineElement.h"

#include "archive/CArchive.h"
#include "items/CCPathSink.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr quint8 kTag = 0xC8;
// Fewest parameter steps the arrowhead search may take: keeps the walk
// bounded for absurdly long curves from damaged files, and is far below the
// step any drawable curve needs.
constexpr double kMinArrowStep = 1.0 / (1 << 20);

double Distance(const QPointF& a, const QPointF& b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

// Squared distance from p to the segment a-b.
double SegmentDistance2(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len2 = dx * dx + dy * dy;
    // Clamping t keeps the nearest point on the segment; a zero-length segment uses t = 0, which
    // is point a.
    double t = len2 > 0.0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x() + t * dx - p.x(), ey = a.y() + t * dy - p.y();
    return ex * ex + ey * ey;
}
} // namespace

using CCLineGeometry::SameBits;

bool CCBezierLineElement::Key::Matches(const QPointF& a, const QPointF& b, const ChordPoint& k1,
                                       const ChordPoint& k2) const
{
    // Compares every end and control field, so any change misses the cache.
    return SameBits(p0, a) && SameBits(p1, b) && SameBits(c1.along, k1.along)
        && SameBits(c1.across, k1.across) && SameBits(c2.along, k2.along)
        && SameBits(c2.across, k2.across);
}

std::shared_ptr<CCLineElement> CCBezierLineElement::Clone() const
{
    return std::make_shared<CCBezierLineElement>(control1, control2);
}

bool CCBezierLineElement::IsSameAs(const CCLineElement& other) const
{
    if (other.GetKind() != CCLineElementKind::Bezier)
        return false;
    const auto& o = static_cast<const CCBezierLineElement&>(other);
    return SameBits(o.control1.along, control1.along) && SameBits(o.control1.across, control1.across)
        && SameBits(o.control2.along, control2.along) && SameBits(o.control2.across, control2.across);
}

void CCBezierLineElement::Serialize(CArchive& ar)
{
    SerializeRecordHeader(ar, kTag, 0);
    ar.Serialize(control1.along);
    ar.Serialize(control1.across);
    ar.Serialize(control2.along);
    ar.Serialize(control2.across);
}

const CCBezierLineElement::CurveCache& CCBezierLineElement::Curve(const QPointF& p0,
                                                                  const QPointF& p1) const
{
    // The cache sits behind m_caches, so const calls can refresh it.
    CurveCache& current = m_caches->curve;
    if (current.valid && current.key.Matches(p0, p1, control1, control2))
        return current;

    ++m_builds;
    // Building into a fresh cache and moving it in also drops the old curve's flattened polyline.
    CurveCache cache;
    cache.valid = true;
    cache.key = Key{p0, p1, control1, control2};
    cache.c1 = CCLineGeometry::FromChord(p0, p1, control1.along, control1.across);
    cache.c2 = CCLineGeometry::FromChord(p0, p1, control2.along, control2.across);
    cache.path.moveTo(p0);
    cache.path.cubicTo(cache.c1, cache.c2, p1);

    // The curve lies inside the hull of its controls; in chord space that
    // hull fits the box spanned by the ends and both controls.
    const double alongs[4] = {0.0, 1.0, control1.along, control2.along};
    const double acrosses[4] = {0.0, 0.0, control1.across, control2.across};
    const auto [alongMin, alongMax] = std::minmax_element(std::begin(alongs), std::end(alongs));
    const auto [acrossMin, acrossMax] = std::minmax_element(std::begin(acrosses), std::end(acrosses));
    const QPointF corners[4] = {
        CCLineGeometry::FromChord(p0, p1, *alongMin, *acrossMin),
        CCLineGeometry::FromChord(p0, p1, *alongMax, *acrossMin),
        CCLineGeometry::FromChord(p0, p1, *alongMax, *acrossMax),
        CCLineGeometry::FromChord(p0, p1, *alongMin, *acrossMax)};
    QRectF quick = CCLineGeometry::RectOf(corners[0], corners[1]);
    quick = CCLineGeometry::Unite(quick, CCLineGeometry::RectOf(corners[2], corners[3]));
    cache.quickBounds = quick;

    current = std::move(cache);
    return current;
}

void CCBezierLineElement::GetControlPoints(const QPointF& p0, const QPointF& p1, QPointF& c1,
                                           QPointF& c2) const
{
    const CurveCache& curve = Curve(p0, p1);
    c1 = curve.c1;
    c2 = curve.c2;
}

QPointF CCBezierLineElement::CurvePoint(const QPointF& p0, const QPointF& c1, const QPointF& c2,
                                        const QPointF& p1, double t)
{
    // These are the cubic's Bernstein weights: t = 0 gives p0, t = 1 gives p1, and t = 0.5 weighs
    // p0, c1, c2 and p1 as 1/8, 3/8, 3/8 and 1/8.
    const double u = 1.0 - t;
    const double b0 = u * u * u;
    const double b1 = 3.0 * u * u * t;
    const double b2 = 3.0 * u * t * t;
    const double b3 = t * t * t;
    return QPointF(b0 * p0.x() + b1 * c1.x() + b2 * c2.x() + b3 * p1.x(),
                   b0 * p0.y() + b1 * c1.y() + b2 * c2.y() + b3 * p1.y());
}

void CCBezierLineElement::AddTo(CCPathSink& sink, const QPointF& p0, const QPointF& p1) const
{
    const CurveCache& curve = Curve(p0, p1);
    // No start point is passed; the segment continues from the sink's current point.
    sink.BezierTo(curve.c1, curve.c2, p1);
}

void CCBezierLineElement::AddControlLines(QPainterPath& path, const QPointF& p0,
                                          const QPointF& p1) const
{
    const CurveCache& curve = Curve(p0, p1);
    path.moveTo(p0);
    path.lineTo(curve.c1);
    path.lineTo(curve.c2);
    path.lineTo(p1);
}

void CCBezierLineElement::GetHandlePoints(const QPointF& p0, const QPointF& p1,
                                          QVector<QPointF>& out) const
{
    const CurveCache& curve = Curve(p0, p1);
    // Handle 0 is c1 and handle 1 is c2, the indices that DragHandle takes.
    out.append(curve.c1);
    out.append(curve.c2);
}

bool CCBezierLineElement::HitDistance(const QPointF& p0, const QPointF& p1, const QPointF& point,
                                      double lineWidth, double tolerance, double& distance) const
{
    const CurveCache& curve = Curve(p0, p1);
    if (!curve.quickBounds.contains(point))
        return false;
    // Distance to the flattened curve stands in for the outline test with
    // pens of width w + t and w.
    double best = std::numeric_limits<double>::infinity();
    // Flattened on first use: drawing never needs it.
    if (!curve.polylineValid) {
        // The path holds one subpath starting at p0, so its first polygon is the whole curve.
        const QList<QPolygonF> polygons = curve.path.toSubpathPolygons();
        curve.polyline = polygons.isEmpty() ? QPolygonF() : polygons.first();
        curve.polylineValid = true;
    }
    const QPolygonF& line = curve.polyline;
    for (int i = 1; i < line.size(); ++i)
        best = std::min(best, SegmentDistance2(point, line[i - 1], line[i]));
    // A polyline of one point has no segments, so the distance to that point is used.
    if (line.size() == 1)
        best = SegmentDistance2(point, line[0], line[0]);
    const double d = std::sqrt(best);
    if (d > (lineWidth + tolerance) / 2.0)
        return false;
    // The distance takes only two values: with line width 4 and tolerance 6, points within 2 give
    // 0, points within 5 give 3, and farther ones miss.
    distance = d <= lineWidth / 2.0 ? 0.0 : tolerance / 2.0;
    return true;
}

bool CCBezierLineElement::DragHandle(int handleIndex, const QPointF& p0, const QPointF& p1,
                                     const QPointF& point, bool apply)
{
    if (handleIndex != 0 && handleIndex != 1)
        return false;
    // The pointer becomes (along, across) relative to the current ends and is kept as floats, so
    // the comparison below sees the stored precision.
    const QPointF chord = CCLineGeometry::ToChord(p0, p1, point);
    const ChordPoint moved{static_cast<float>(chord.x()), static_cast<float>(chord.y())};
    ChordPoint& target = handleIndex == 0 ? control1 : control2;
    if (SameBits(target.along, moved.along) && SameBits(target.across, moved.across))
        return false;
    // With apply false the call only reports whether the control would move.
    if (apply)
        target = moved;
    return true;
}

QRectF CCBezierLineElement::GetQuickBounds(const QPointF& p0, const QPointF& p1) const
{
    return Curve(p0, p1).quickBounds;
}

bool CCBezierLineElement::GetArrowPlacement(const QPointF& p0, const QPointF& p1,
                                            double arrowLength, bool atEnd, QPointF& tip,
                                            double& angle) const
{
    // Keeps one cache per end; the key also holds the arrow length, so a new length rebuilds it.
    ArrowCache& cache = m_caches->arrow[atEnd ? 1 : 0];
    if (!(cache.valid && cache.key.Matches(p0, p1, control1, control2)
          && SameBits(cache.length, arrowLength))) {
        ++m_builds;
        cache.valid = true;
        cache.key = Key{p0, p1, control1, control2};
        cache.length = arrowLength;
        // Cleared before the search, so a failed search is cached as a failure too.
        cache.placed = false;

        const CurveCache& curve = Curve(p0, p1);
        // The control polygon is at least as long as the curve, so 1 / polygonLength advances
        // about one length unit per step: a length of 200 gives a step of 0.005 and at most 201
        // samples.
        const double polygonLength =
            Distance(p0, curve.c1) + Distance(curve.c1, curve.c2) + Distance(curve.c2, p1);
        // A chord shorter than the arrow, or ends and controls that all coincide, get no
        // arrowhead.
        if (Distance(p0, p1) >= arrowLength && polygonLength > 0.0) {
            // Walk along the curve from the tip in steps of about one unit of
            // length until a point is at least the arrow length away: that
            // point and the tip give the arrowhead's axis.
            const double step = std::max(1.0 / polygonLength, kMinArrowStep);
            const QPointF tipPoint = atEnd ? p1 : p0;
            for (long i = 0;; ++i) {
                // From the end the walk starts at the tip itself, t = 1. From the start it begins
                // at arrowLength · step, which is 0.05 for length 10 and step 0.005.
                const double t = atEnd ? 1.0 - i * step : arrowLength * step + i * step;
                if (t < 0.0 || t > 1.0)
                    break;
                const QPointF b = CurvePoint(p0, curve.c1, curve.c2, p1, t);
                if (Distance(b, tipPoint) >= arrowLength) {
                    cache.placed = true;
                    cache.tip = tipPoint;
                    // Gives the direction from b to the tip in degrees, less 90 because the
                    // template's +y sits at 90: a tip straight below b gives 90 - 90 = 0, the
                    // unturned template.
                    cache.angle = std::atan2(tipPoint.y() - b.y(), tipPoint.x() - b.x()) * 180.0 / M_PI
                        - 90.0;
                    break;
                }
            }
        }
    }
    if (!cache.placed)
        return false;
    tip = cache.tip;
    angle = cache.angle;
    return true;
}

QRectF CCBezierLineElement::GetBounds(const QPointF& p0, const QPointF& p1) const
{
    SampledCache& sampled = m_caches->sampled;
    if (sampled.valid && sampled.key.Matches(p0, p1, control1, control2))
        return sampled.bounds;
    const CurveCache& curve = Curve(p0, p1);
    QRectF bounds = CCLineGeometry::RectOf(p0, p1);
    // The ends' rectangle is widened by 15 interior samples at t = 1/16 to 15/16.
    for (int i = 1; i < 16; ++i) {
        const QPointF q = CurvePoint(p0, curve.c1, curve.c2, p1, i / 16.0);
        bounds = CCLineGeometry::Unite(bounds, QRectF(q, QSizeF(0.0, 0.0)));
    }
    sampled.valid = true;
    sampled.key = Key{p0, p1, control1, control2};
    sampled.bounds = bounds;
    return bounds;
}

void CCBezierLineElement::Mirror()
{
    // Negating across reflects both controls in the chord line.
    control1.across = -control1.across;
    control2.across = -control2.across;
}

void CCBezierLineElement::Reverse()
{
    const ChordPoint c1 = control1;
    const ChordPoint c2 = control2;
    // Reversed ends measure along from the other end and flip the perpendicular: (0.25, 0.5) and
    // (0.75, 0.3) become (0.25, -0.3) and (0.75, -0.5).
    control1 = {1.0f - c2.along, -c2.across};
    control2 = {1.0f - c1.along, -c1.across};
}

bool CCBezierLineElement::IsCurved() const
{
    // With both across values zero, every control lies on the chord's line, so the curve does too.
    return control1.across != 0.0f || control2.across != 0.0f;
}

std::shared_ptr<CCLineElement> CCBezierLineElement::EditByDialog(CCLineElementEditor& editor,
                                                                 QPointF& p0, QPointF& p1) const
{
    // Edits copies, so the ends change only when the dialog is accepted; the edited controls are
    // then converted to chord coordinates of the edited ends.
    QPointF a = p0, b = p1, c1, c2;
    GetControlPoints(p0, p1, c1, c2);
    if (!editor.EditBezier(a, b, c1, c2))
        return nullptr;
    p0 = a;
    p1 = b;
    const QPointF k1 = CCLineGeometry::ToChord(a, b, c1);
    const QPointF k2 = CCLineGeometry::ToChord(a, b, c2);
    return std::make_shared<CCBezierLineElement>(
        ChordPoint{static_cast<float>(k1.x()), static_cast<float>(k1.y())},
        ChordPoint{static_cast<float>(k2.x()), static_cast<float>(k2.y())});
}
