/*
 * Builds and edits the outline of a sector of the frame's ellipse. Angles are stored in hundredths
 * of a degree. BuildOutline normalises them, splits the arc at each quarter turn and approximates
 * each piece with one cubic Bézier. The centre and arc points are kept in unit coordinates, and
 * the control points are Bézier points on the canvas frame. SyncStoredOutline rebuilds the stored
 * lists only when the frame size or an angle has changed since they were last built or read.
 * DragControlPoint turns a pointer position back into an angle.
 */
#include "CCSectorItem.h"

#include "archive/CArchive.h"
#include "platform/CIndentedJsonWriter.h"

#include <cmath>

namespace {
constexpr quint8 kSectorTag = 0x66;

// Unit point of the frame's ellipse at `degrees`, exact at quarter turns.
CCUnitPoint UnitAt(double degrees)
{
    // The quarter-turn cases return exact frame-edge points, because cos and sin of 90° in
    // floating point leave small residues; callers pass values in 0..720, so fmod folds 450 onto
    // 90.
    const double q = std::fmod(degrees, 360.0);
    if (q == 0.0)
        return {1.0f, 0.5f};
    if (q == 90.0)
        return {0.5f, 1.0f};
    if (q == 180.0)
        return {0.0f, 0.5f};
    if (q == 270.0)
        return {0.5f, 0.0f};
    const double r = degrees * M_PI / 180.0;
    return {static_cast<float>(0.5 + 0.5 * std::cos(r)), static_cast<float>(0.5 + 0.5 * std::sin(r))};
}

// Gives exact cosine and sine at quarter turns for the same reason, so the Bézier control points
// of quarter arcs line up exactly with the frame edges.
void ExactCosSin(double degrees, double& c, double& s)
{
    const double q = std::fmod(degrees, 360.0);
    if (q == 0.0) { c = 1.0; s = 0.0; return; }
    if (q == 90.0) { c = 0.0; s = 1.0; return; }
    if (q == 180.0) { c = -1.0; s = 0.0; return; }
    if (q == 270.0) { c = 0.0; s = -1.0; return; }
    const double r = degrees * M_PI / 180.0;
    c = std::cos(r);
    s = std::sin(r);
}
} // namespace

CCSectorItem::CCSectorItem()
{
    const COutline unit = OutlineFor(QRectF(0, 0, 1, 1));
    outlinePoints = unit.points;
    outlineElements = unit.elements;
    controlPoints = unit.controlPoints;
}

bool CCSectorItem::BuildOutline(const QRectF& frame, COutline& out) const
{
    if (frame.width() == 0.0 || frame.height() == 0.0)
        return false;
    // Folds both angles into 0..360 degrees; for the defaults 0 and -9000, s = 0 and e = fmod(-90,
    // 360) + 360 = 270.
    double s = std::fmod(startAngle / 100.0, 360.0);
    double e = std::fmod(endAngle / 100.0, 360.0);
    if (s < 0.0)
        s += 360.0;
    if (e < 0.0)
        e += 360.0;
    if (s != 0.0 && e == 0.0)
        e = 360.0;
    // When e is not past s, one full turn is added, so the arc always runs forward from s; for s =
    // 300 and e = 60, e becomes 420.
    if (e <= s)
        e += 360.0;   // equal angles: the whole ellipse
    if (!std::isfinite(s) || !std::isfinite(e))
        return false;

    // Split the arc at every quarter turn it passes.
    QVector<double> stops{s};
    // Adds the first quarter turn strictly after s, then every further one below e; s = 0, e = 270
    // gives stops 0, 90, 180, 270, and s = 90 starts at 180, so s is never doubled.
    for (double m = std::floor(s / 90.0) * 90.0 + 90.0; m < e; m += 90.0)
        stops.append(m);
    stops.append(e);

    const double cx = frame.center().x(), cy = frame.center().y();
    const double a = frame.width() / 2.0, b = frame.height() / 2.0;
    // The slice starts at the centre; its linear element leads from the centre to the start of the
    // arc.
    out.points = {{0.5f, 0.5f}};
    out.elements = {CCOutlineElement::MakeLinear()};
    for (qsizetype i = 0; i + 1 < stops.size(); ++i) {
        const double alpha = stops[i], beta = stops[i + 1];
        const CCUnitPoint from = UnitAt(alpha);
        const CCUnitPoint to = UnitAt(beta);
        double ca, sa, cb, sb;
        ExactCosSin(alpha, ca, sa);
        ExactCosSin(beta, cb, sb);
        // This is the cubic Bézier constant for a circular arc of the given sweep; a quarter turn
        // gives k = 4/3 · tan(22.5°) ≈ 0.5523.
        const double k = 4.0 / 3.0 * std::tan((beta - alpha) * M_PI / 180.0 / 4.0);
        // Each inner control point is an arc end moved k along the tangent (-sin, cos) and scaled
        // by the half-axes a and b: forward from alpha, backward from beta.
        const QPointF c1(cx + a * (ca - k * sa), cy + b * (sa + k * ca));
        const QPointF c2(cx + a * (cb + k * sb), cy + b * (sb - k * cb));
        out.points.append(from);
        out.elements.append(
            CCOutlineElement::BezierThrough(MapUnit(frame, from), c1, c2, MapUnit(frame, to)));
    }
    // The arc's end point carries a linear element, which leads back to the leading centre point
    // and closes the slice; the two control points sit at the arc's ends.
    out.points.append(UnitAt(e));
    out.elements.append(CCOutlineElement::MakeLinear());
    out.controlPoints = {UnitAt(s), UnitAt(e)};
    return true;
}

CCRectLineItemBase::CParameterList CCSectorItem::OutlineParameters() const
{
    return {startAngle, endAngle};
}

QVector<float> CCSectorItem::StoredKey() const { return {width, height, startAngle, endAngle}; }

void CCSectorItem::SyncStoredOutline()
{
    // The key holds the frame size and both angles; when it matches, the stored lists are left
    // alone, and otherwise all three lists are rebuilt for the current frame.
    if (m_storedFor == StoredKey())
        return;
    const COutline outline = OutlineFor(GetFrame());
    outlinePoints = outline.points;
    outlineElements = outline.elements;
    controlPoints = outline.controlPoints;
    m_storedFor = StoredKey();
}

void CCSectorItem::SerializeOwn(CArchive& ar)
{
    CCRectLineItemBase::SerializeOwn(ar);
    SerializeRecordHeader(ar, kSectorTag, 0);
    ar.Serialize(startAngle);
    ar.Serialize(endAngle);
    // After reading, the key is set to the loaded values, so the next SyncStoredOutline keeps the
    // lists read from the archive instead of rebuilding them.
    if (ar.IsLoading())
        m_storedFor = StoredKey();
}

QString CCSectorItem::ControlPointStatusText(int) const
{
    return QString::fromUtf8(kAngleDragText);
}

bool CCSectorItem::DragControlPoint(int index, const QPointF& p, int keys, bool apply)
{
    if ((index != 0 && index != 1) || height == 0.0f)
        return false;
    const QPointF c = GetCenter();
    // Scaling dy by width/height turns the ellipse into a circle, so the angle matches the
    // outline's parametric angle; a pointer straight below the centre gives atan2(+, 0) = 90°,
    // stored as 9000, and the result lies in -18000..18000.
    double angle = std::atan2((p.y() - c.y()) * (double(width) / double(height)), p.x() - c.x())
        * 180.0 / M_PI * 100.0;
    // With Shift held, the angle snaps to the nearest multiple of 9000, which is a quarter turn.
    if (keys & CCKeys::Shift)
        angle = std::round(angle / 9000.0) * 9000.0;
    const float next = static_cast<float>(angle);
    float& target = index == 0 ? startAngle : endAngle;
    if (next == target)
        return false;
    // When apply is false, the call only reports whether the drag would change the angle.
    if (apply)
        target = next;
    return true;
}

void CCSectorItem::DescribeInfo(CIndentedJsonWriter& out) const
{
    CCRectLineItemBase::DescribeInfo(out);
    out.Member("startAngle", startAngle);
    out.Member("endAngle", endAngle);
}
