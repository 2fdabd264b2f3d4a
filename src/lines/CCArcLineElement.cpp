/*
 * Paints, hit-tests and bounds a circular arc given by the stored bulge and the two end points
 * passed into every call. GetArcGeometry derives the circle, sweep and tight bounds once and
 * caches them under p0, p1 and the bulge, so painting, hit tests, arrows and bounds share one
 * build and any change of ends or bulge rebuilds. A zero bulge falls back to the base class's
 * straight-line code, while DragHandle and EditByDialog rewrite only the bulge.
 */
#include "CCArcLineElement.h"

#include "archive/CArchive.h"
#include "items/CCPathSink.h"

#include <cmath>

namespace {
constexpr quint8 kArcTag = 0xCF;

double Degrees(double radians) { return radians * 180.0 / M_PI; }

// Reduces an angle in degrees into [0, 360).
double Wrap360(double a)
{
    // A tiny negative input such as -1e-14 becomes exactly 360.0 after the addition rounds, so
    // that case is mapped to 0 to keep the result below 360.
    double r = std::fmod(a, 360.0);
    if (r < 0.0)
        r += 360.0;
    return r >= 360.0 ? 0.0 : r;
}
} // namespace

using CCLineGeometry::SameBits;

std::shared_ptr<CCLineElement> CCArcLineElement::Clone() const
{
    return std::make_shared<CCArcLineElement>(bulge);
}

bool CCArcLineElement::IsSameAs(const CCLineElement& other) const
{
    return other.GetKind() == CCLineElementKind::Arc
        && SameBits(static_cast<const CCArcLineElement&>(other).bulge, bulge);
}

void CCArcLineElement::Serialize(CArchive& ar)
{
    CCLinearLineElement::Serialize(ar);
    SerializeRecordHeader(ar, kArcTag, 0);
    ar.Serialize(bulge);
}

const CCArcLineElement::ArcGeometry& CCArcLineElement::GetArcGeometry(const QPointF& p0,
                                                                      const QPointF& p1) const
{
    if (m_geometryValid && SameBits(m_keyP0, p0) && SameBits(m_keyP1, p1)
        && SameBits(m_keyBulge, bulge))
        return m_geometry;

    ++m_builds;
    const double k = bulge;
    const double dx = p1.x() - p0.x();
    const double dy = p1.y() - p0.y();
    // c is the sagitta of the opposite arc; the centre lies on the chord's
    // perpendicular bisector between the two arc midpoints.
    const double c = -0.25 / k;
    // With the default bulge -0.25, c = 1 and d = 0.625: the centre sits 0.375 chord lengths along
    // (-dy, dx) and the radius is 0.625 chord lengths, which matches R = (s² + (L/2)²) / 2s for
    // sagitta s.
    const double d = (c - k) / 2.0;
    const QPointF mid = (p0 + p1) / 2.0;
    ArcGeometry g;
    g.centre = QPointF(mid.x() + (c - d) * -dy, mid.y() + (c - d) * dx);
    g.radius = std::fabs(std::hypot(dx, dy) * d);
    g.startAngle = Degrees(std::atan2(p0.y() - g.centre.y(), p0.x() - g.centre.x()));
    // Forces the sign to follow the bulge: for p0 (0, 0), p1 (2, 0) and bulge -0.5, the centre is
    // (1, 0), the start is 180 and the raw sweep is -180. That sweep becomes +180 and runs
    // clockwise through 270, the point (1, -1).
    double sweep = Degrees(std::atan2(p1.y() - g.centre.y(), p1.x() - g.centre.x())) - g.startAngle;
    if (k < 0.0 && sweep < 0.0)
        sweep += 360.0;
    if (k > 0.0 && sweep > 0.0)
        sweep -= 360.0;
    g.sweep = sweep;

    // The chord's rectangle, widened by every axis extreme of the circle that
    // the sweep passes.
    QRectF bounds = CCLineGeometry::RectOf(p0, p1);
    // lower is where the arc begins when walked towards growing angles. Extreme i sits at 90·i
    // degrees and counts when it lies within |sweep| of lower. In the example above lower is 180,
    // so 0, 180 and 270 count and the bounds run from (0, -1) to (2, 0).
    const double lower = Wrap360(sweep < 0.0 ? g.startAngle + sweep : g.startAngle);
    const QPointF extremes[4] = {g.centre + QPointF(g.radius, 0.0), g.centre + QPointF(0.0, g.radius),
                                 g.centre - QPointF(g.radius, 0.0), g.centre - QPointF(0.0, g.radius)};
    for (int i = 0; i < 4; ++i) {
        if (Wrap360(90.0 * i - lower) <= std::fabs(sweep))
            bounds = CCLineGeometry::Unite(bounds, QRectF(extremes[i], QSizeF(0.0, 0.0)));
    }
    g.bounds = bounds;

    m_geometry = g;
    m_geometryValid = true;
    m_keyP0 = p0;
    m_keyP1 = p1;
    m_keyBulge = bulge;
    return m_geometry;
}

double CCArcLineElement::SweepDegrees(const QPointF& p0, const QPointF& p1) const
{
    // The centre formula divides by the bulge and equal ends give no circle, so both cases answer
    // 0 without building.
    if (bulge == 0.0f || p0 == p1)
        return 0.0;
    return GetArcGeometry(p0, p1).sweep;
}

float CCArcLineElement::BulgeForAngle(double angleDegrees)
{
    // A sweep θ gives a sagitta of tan(θ/4)/2 chord lengths, so 180 gives -0.5, the clockwise
    // semicircle; the minus sign makes positive angles clockwise.
    const float k = static_cast<float>(-std::tan(angleDegrees / 4.0 * M_PI / 180.0) / 2.0);
    return k == 0.0f ? 0.0f : k;   // never a negative zero
}

void CCArcLineElement::AddTo(CCPathSink& sink, const QPointF& p0, const QPointF& p1) const
{
    if (bulge == 0.0f) {
        CCLinearLineElement::AddTo(sink, p0, p1);
        return;
    }
    const ArcGeometry& g = GetArcGeometry(p0, p1);
    sink.Arc(g.centre, g.radius, g.startAngle, g.sweep, p1);
}

void CCArcLineElement::GetHandlePoints(const QPointF& p0, const QPointF& p1,
                                       QVector<QPointF>& out) const
{
    const double dx = p1.x() - p0.x();
    const double dy = p1.y() - p0.y();
    const QPointF mid = (p0 + p1) / 2.0;
    // The handle is the arc midpoint M; with a zero bulge it is the chord's midpoint.
    out.append(QPointF(mid.x() + bulge * -dy, mid.y() + bulge * dx));
}

bool CCArcLineElement::HitDistance(const QPointF& p0, const QPointF& p1, const QPointF& point,
                                   double lineWidth, double tolerance, double& distance) const
{
    if (bulge == 0.0f)
        return LineHitDistance(p0, p1, point, lineWidth, tolerance, distance);
    if (p0 == p1)
        return false;
    const ArcGeometry& g = GetArcGeometry(p0, p1);
    const double margin = lineWidth + tolerance;
    if (!g.bounds.adjusted(-margin, -margin, margin, margin).contains(point))
        return false;
    const QPointF v = point - g.centre;
    const double m = std::fabs(std::hypot(v.x(), v.y()) - g.radius);
    if (m > margin)
        return false;
    const double lower = Wrap360(g.sweep < 0.0 ? g.startAngle + g.sweep : g.startAngle);
    // Gives the point's angle measured from lower, in [0, 360). With lower 180 and sweep 180, a
    // point at 270 gives 90 and passes, while one at 90 gives 270 and fails.
    const double q = Wrap360(Degrees(std::atan2(v.y(), v.x())) - lower);
    if (std::fabs(g.sweep) < q)
        return false;
    distance = m <= lineWidth / 2.0 ? 0.0 : m - lineWidth / 2.0;
    return true;
}

bool CCArcLineElement::DragHandle(int handleIndex, const QPointF& p0, const QPointF& p1,
                                  const QPointF& point, bool apply)
{
    if (handleIndex != 0)
        return false;
    const double dx = p1.x() - p0.x();
    const double dy = p1.y() - p0.y();
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0.0)
        return false;
    // Signed distance from the chord, positive on the (-dy, dx) side, in
    // chord lengths.
    const QPointF q = point - (p0 + p1) / 2.0;
    // Projecting onto (-dy, dx) gives bulge · L², so dividing by len2 yields the bulge: p0 (0, 0),
    // p1 (2, 0) and the point (1, -1) give -2 / 4 = -0.5.
    const float k = static_cast<float>((q.x() * -dy + q.y() * dx) / len2);
    if (SameBits(k, bulge))
        return false;
    if (apply)
        bulge = k;
    return true;
}

QRectF CCArcLineElement::GetQuickBounds(const QPointF& p0, const QPointF& p1) const
{
    return GetBounds(p0, p1);
}

bool CCArcLineElement::GetArrowPlacement(const QPointF& p0, const QPointF& p1, double arrowLength,
                                         bool atEnd, QPointF& tip, double& angle) const
{
    if (bulge == 0.0f)
        return LineArrowPlacement(p0, p1, arrowLength, atEnd, tip, angle);
    if (p0 == p1)
        return false;
    const ArcGeometry& g = GetArcGeometry(p0, p1);
    // The negated comparison also turns away a NaN radius, and asin below needs L / 2R ≤ 1.
    if (!(g.radius >= arrowLength / 2.0))
        return false;
    // The arrow's axis is the chord of length L that ends at the tip.
    const double c = Degrees(std::asin(arrowLength / (2.0 * g.radius)));
    // A chord from angle a to angle b (b > a) heads at (a+b)/2 + 90, and the template's +y sits at
    // 90. So a clockwise arrow at the end, whose axis runs from e - 2c to e, turns by e - c, and
    // the other three cases follow the same rule.
    const double s = g.startAngle;
    const double e = s + g.sweep;
    const bool clockwise = g.sweep > 0.0;
    if (atEnd) {
        tip = p1;
        angle = clockwise ? e - c : e + c - 180.0;
    } else {
        tip = p0;
        angle = clockwise ? s + c - 180.0 : s - c;
    }
    return true;
}

QRectF CCArcLineElement::GetBounds(const QPointF& p0, const QPointF& p1) const
{
    if (bulge == 0.0f || p0 == p1)
        return CCLineGeometry::RectOf(p0, p1);
    return GetArcGeometry(p0, p1).bounds;
}

void CCArcLineElement::Mirror() { bulge = -bulge; }
// Swapping the ends flips (-dy, dx), so negating the bulge keeps the same midpoint and the same
// arc.
void CCArcLineElement::Reverse() { bulge = -bulge; }
bool CCArcLineElement::IsCurved() const { return bulge != 0.0f; }

std::shared_ptr<CCLineElement> CCArcLineElement::EditByDialog(CCLineElementEditor& editor,
                                                              QPointF& p0, QPointF& p1) const
{
    // Works on copies, so p0 and p1 change only when the dialog is accepted.
    QPointF a = p0, b = p1;
    double angle = SweepDegrees(p0, p1);
    if (!editor.EditArc(a, b, angle))
        return nullptr;
    // A full turn has no finite bulge; the dialog refuses such angles too.
    if (!(std::fabs(angle) <= 359.0))
        return nullptr;
    p0 = a;
    p1 = b;
    return std::make_shared<CCArcLineElement>(BulgeForAngle(angle));
}
