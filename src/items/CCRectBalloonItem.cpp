/*
 * Builds the outline of a rounded-rectangle speech balloon with a tail, in coordinates relative to
 * the frame, and turns drags of its four control points into parameter changes. CRoundedBody
 * models the rounded rectangle as eight alternating edge and corner segments. PositionOf maps a
 * ray direction from the centre to a position in [0, 8), and PointAt maps a position back to a
 * canvas point. BuildOutline walks the body clockwise between the two tail cuts and frames the
 * walk with the tip. After loading, SerializeOwn saves the loaded values' key in m_storedFor,
 * which SyncStoredOutline then passes to SyncStoredLists together with the current key.
 */
#include "CCRectBalloonItem.h"

#include "archive/CArchive.h"
#include "items/CCCompoundShapeSupport.h"
#include "items/CDrawResources.h"
#include "items/CGridSettings.h"
#include "platform/CIndentedJsonWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr quint8 kRectBalloonTag = 0x33;
// Even indices are straight edges and odd indices are corner arcs.
constexpr int kSegments = 8;

// The rounded rectangle as eight segments in clockwise order (increasing
// angle on the y-down canvas), starting with the right edge: right edge,
// bottom-right corner, bottom edge, bottom-left corner, left edge, top-left
// corner, top edge, top-right corner. A position on the outline is a segment
// index plus the fraction along it, in [0, 8).
class CRoundedBody
{
public:
    // Each edge is stored in clockwise direction; for example, the right edge runs from (r, t + k)
    // down to (r, b - k). Corner centres are inset by the radius on both axes. Only the odd
    // entries of m_centres and the even entries of m_lines are filled.
    CRoundedBody(const QRectF& frame, double radius) : m_frame(frame), m_r(radius)
    {
        const double l = frame.left(), t = frame.top(), r = frame.right(), b = frame.bottom();
        const double k = radius;
        m_lines[0] = {QPointF(r, t + k), QPointF(r, b - k)};
        m_lines[2] = {QPointF(r - k, b), QPointF(l + k, b)};
        m_lines[4] = {QPointF(l, b - k), QPointF(l, t + k)};
        m_lines[6] = {QPointF(l + k, t), QPointF(r - k, t)};
        m_centres[1] = QPointF(r - k, b - k);
        m_centres[3] = QPointF(l + k, b - k);
        m_centres[5] = QPointF(l + k, t + k);
        m_centres[7] = QPointF(r - k, t + k);
    }

    // An odd segment is a corner. ArcStart gives 0, 90, 180 and 270 for corners 1, 3, 5 and 7.
    static bool IsArc(int segment) { return segment % 2 == 1; }
    // Angle (degrees) at which corner segment `segment` starts.
    static double ArcStart(int segment) { return (segment - 1) / 2 * 90.0; }

    // A zero radius flattens every corner. An edge becomes a point when the radius uses up its
    // span: a 100 x 40 frame with radius 20 has right and left edges of length zero.
    bool IsDegenerate(int segment) const
    {
        if (IsArc(segment))
            return m_r <= 0.0;
        return m_lines[segment].first == m_lines[segment].second;
    }

    // Splits the position into a segment and a fraction, wrapping out-of-range values. For
    // example, 9.5 gives segment 1 at fraction 0.5, and -0.25 gives floor -1, then -1 % 8 = -1,
    // corrected to segment 7 at fraction 0.75.
    QPointF PointAt(double position) const
    {
        double whole = std::floor(position);
        double fraction = position - whole;
        int segment = static_cast<int>(whole) % kSegments;
        if (segment < 0)
            segment += kSegments;
        if (IsArc(segment)) {
            // On the y-down canvas, an increasing angle runs clockwise. Corner 1 therefore starts
            // at 0°, the lower end of the right edge, and ends at 90°, the start of the bottom
            // edge.
            const double a = (ArcStart(segment) + 90.0 * fraction) * M_PI / 180.0;
            return m_centres[segment] + QPointF(m_r * std::cos(a), m_r * std::sin(a));
        }
        const auto& [from, to] = m_lines[segment];
        return from + (to - from) * fraction;
    }

    // Position where the ray from the centre along `d` leaves the body.
    double PositionOf(const QPointF& d) const
    {
        // First scales the ray so that it meets the plain rectangle at q. Then it decides whether
        // q lies beside a corner or on an edge.
        const QPointF c = m_frame.center();
        const double halfW = m_frame.width() / 2.0, halfH = m_frame.height() / 2.0;
        constexpr double inf = std::numeric_limits<double>::infinity();
        const double tx = d.x() != 0.0 ? halfW / std::fabs(d.x()) : inf;
        const double ty = d.y() != 0.0 ? halfH / std::fabs(d.y()) : inf;
        const double t = std::min(tx, ty);
        const QPointF q = c + t * d;
        const double qx = q.x() - c.x(), qy = q.y() - c.y();
        const double hx = halfW - m_r, hy = halfH - m_r;

        // A corner is taken only when q is beyond both inset half-extents. With a zero radius,
        // every ray ends on an edge.
        if (m_r > 0.0 && std::fabs(qx) > hx && std::fabs(qy) > hy) {
            // The ray leaves the rectangle beside a corner: it leaves the
            // body through that corner's arc.
            const bool right = qx > 0.0, down = qy > 0.0;
            const int segment = right ? (down ? 1 : 7) : (down ? 3 : 5);
            const QPointF k = m_centres[segment];
            const QPointF m = c - k;
            // Solves |m + s·d|² = r² for s and keeps the larger root, which is where the ray
            // leaves the circle. Clamping the discriminant at zero absorbs rounding just outside
            // the tangent case.
            const double a = d.x() * d.x() + d.y() * d.y();
            const double b = 2.0 * (m.x() * d.x() + m.y() * d.y());
            const double cc = m.x() * m.x() + m.y() * m.y() - m_r * m_r;
            const double s = (-b + std::sqrt(std::max(0.0, b * b - 4.0 * a * cc))) / (2.0 * a);
            const QPointF p = c + s * d;
            double rel = std::atan2(p.y() - k.y(), p.x() - k.x()) * 180.0 / M_PI
                - ArcStart(segment);
            // Wraps the angle into [0, 360) so that rounding just before the arc start shows up as
            // a value near 360.
            rel = std::fmod(rel + 720.0, 360.0);
            if (rel > 180.0)
                rel = 0.0;   // just before the arc's start
            // Clamps to a full quarter. Corner 7 at 90° gives 8, which wraps to 0, the start of
            // the right edge.
            const double position = segment + std::min(rel, 90.0) / 90.0;
            return position >= kSegments ? position - kSegments : position;
        }
        // Returns the clamped fraction along an edge, or 0 for an edge of zero length.
        const auto along = [](double v, double from, double length) {
            return length > 0.0 ? std::clamp((v - from) / length, 0.0, 1.0) : 0.0;
        };
        const double spanH = m_frame.height() - 2.0 * m_r, spanW = m_frame.width() - 2.0 * m_r;
        double position;
        // A vertical side is hit when tx <= ty. Left and bottom edges run toward smaller
        // coordinates, so they are measured on negated values. Example: frame (0, 0, 100, 50),
        // radius 0 and d = (1, 0) give q = (100, 25), so the position is 0 + 25 / 50 = 0.5.
        if (tx <= ty)
            position = qx > 0.0 ? 0.0 + along(q.y(), m_frame.top() + m_r, spanH)
                                : 4.0 + along(-q.y(), -(m_frame.bottom() - m_r), spanH);
        else
            position = qy > 0.0 ? 2.0 + along(-q.x(), -(m_frame.right() - m_r), spanW)
                                : 6.0 + along(q.x(), m_frame.left() + m_r, spanW);
        return position >= kSegments ? position - kSegments : position;
    }

private:
    QRectF m_frame;
    double m_r;
    std::pair<QPointF, QPointF> m_lines[kSegments];
    QPointF m_centres[kSegments];
};

// Maps (frame.x, frame.y) to (0, 0) and the opposite corner to (1, 1). BuildOutline rejects frames
// of zero width or height before calling it.
CCUnitPoint ToUnit(const QRectF& frame, const QPointF& p)
{
    return {static_cast<float>((p.x() - frame.x()) / frame.width()),
            static_cast<float>((p.y() - frame.y()) / frame.height())};
}

double Length(const QPointF& v) { return std::hypot(v.x(), v.y()); }
} // namespace

// Multiplies cornerRatio by the width, never goes below zero, and caps the result at half the
// smaller side. For a 200 x 60 frame, a ratio of 0.1 gives 20, and a ratio of 0.3 gives 60, capped
// to 30. Absolute sizes let unnormalized frames work.
double CCRectBalloonItem::CornerRadius(const QRectF& frame) const
{
    const double w = std::fabs(frame.width()), h = std::fabs(frame.height());
    return std::min({w / 2.0, h / 2.0, std::max(0.0, double(cornerRatio) * w)});
}

QPointF CCRectBalloonItem::BodyPoint(const QRectF& frame, double hundredths) const
{
    const CRoundedBody body(frame, CornerRadius(frame));
    return body.PointAt(body.PositionOf(CCCompoundShape::DirectionVector(frame, hundredths)));
}

bool CCRectBalloonItem::BuildOutline(const QRectF& raw, COutline& out) const
{
    // Normalizing lets frames of negative size produce the same outline. On every false return,
    // `out` is left untouched.
    const QRectF frame = raw.normalized();
    if (frame.width() == 0.0 || frame.height() == 0.0)
        return false;
    const double tau = tailAngle, beta = tailHalfWidth, delta = tipAngleOffset;
    if (!std::isfinite(tau) || !std::isfinite(beta) || !std::isfinite(delta)
        || !std::isfinite(tipDistance))
        return false;
    const double radius = CornerRadius(frame);
    const CRoundedBody body(frame, radius);
    const QPointF centre = frame.center();
    const auto positionAt = [&](double angle) {
        return body.PositionOf(CCCompoundShape::DirectionVector(frame, angle));
    };

    // Scales the tip from the centre by 2t. With t = 0.5 the tip sits on the body; with a body
    // point 40 px out and t = 0.75, the tip lies 60 px out.
    const QPointF tipBody = body.PointAt(positionAt(tau + delta));
    const QPointF tip = centre + 2.0 * double(tipDistance) * (tipBody - centre);
    // tau + beta lies clockwise of tau - beta. Walking clockwise from the first cut to the second
    // therefore covers the body outside the tail gap, and adding 8 lets that walk pass through
    // position 0.
    const double first = positionAt(tau + beta);
    double last = positionAt(tau - beta);
    if (last <= first)
        last += kSegments;   // equal cuts: the whole body

    // The outline starts with the tip and the first cut, joined by a linear element. Each body
    // piece then adds one point and one element, and a final element closes back to the tip, so
    // elements and points stay equal in number.
    out.points = {ToUnit(frame, tip), ToUnit(frame, body.PointAt(first))};
    out.elements = {CCOutlineElement::MakeLinear()};
    // Each step ends at the next whole position or at `last`, so every piece lies inside one
    // segment. Taking `at` modulo 8 handles the wrapped half of the walk. Degenerate segments add
    // no point, which avoids repeating the previous point.
    for (double at = first; at < last;) {
        const double segmentEnd = std::floor(at) + 1.0;
        const double end = std::min(segmentEnd, last);
        const int segment = static_cast<int>(std::floor(at)) % kSegments;
        if (!body.IsDegenerate(segment)) {
            if (CRoundedBody::IsArc(segment)) {
                // A clockwise piece of the corner circle: its sagitta over its
                // chord is tan(sweep / 4) / 2, negative for clockwise.
                const double sweep = (end - at) * M_PI / 2.0;
                out.elements.append(
                    CCOutlineElement::MakeArc(static_cast<float>(-std::tan(sweep / 4.0) / 2.0)));
            } else {
                out.elements.append(CCOutlineElement::MakeLinear());
            }
            out.points.append(ToUnit(frame, body.PointAt(end)));
        }
        at = end;
    }
    out.elements.append(CCOutlineElement::MakeLinear());   // back to the tip

    // The corner handle sits on the top edge at x fraction radius / width, which equals
    // cornerRatio unless CornerRadius capped it. Dragging handle 0 reads this same fraction back.
    out.controlPoints = {
        CCUnitPoint{static_cast<float>(radius / frame.width()), 0.0f},
        ToUnit(frame, body.PointAt(positionAt(tau))),
        ToUnit(frame, body.PointAt(first)),
        ToUnit(frame, tip),
    };
    return true;
}

QBrush CCRectBalloonItem::GetControlPointBrush(int index) const
{
    // Handles 0 and 1 keep the base brush.
    if (index == 2 || index == 3)
        return CDrawResources::Get().secondaryControlPointBrush;
    return CCRectLineItemBase::GetControlPointBrush(index);
}

QString CCRectBalloonItem::ControlPointStatusText(int index) const
{
    // Handle 1 has its own status text, handle 3 shows the control-point text, and handles 0 and 2
    // share the plain text.
    if (index == 1)
        return QString::fromUtf8(kTailAngleDragText);
    if (index == 3)
        return QString::fromUtf8(kControlPointDragText);
    return QString::fromUtf8(kPlainDragText);
}

void CCRectBalloonItem::TipAt(const QRectF& frame, const QPointF& p, double tau, float& delta,
                              float& d) const
{
    // Inverts the tip formula in BuildOutline. delta is the pointer's direction relative to tau,
    // and d is the pointer's distance over twice the body's distance in that direction. With the
    // body at 40 px and the pointer at 60 px, d = 0.75. A body distance of zero gives d = 0.
    const double direction = CCCompoundShape::DirectionOf(frame, p);
    const QPointF centre = frame.center();
    const double body = Length(BodyPoint(frame, direction) - centre);
    delta = static_cast<float>(CCCompoundShape::FoldAngle(direction - tau));
    d = static_cast<float>(body > 0.0 ? Length(p - centre) / (2.0 * body) : 0.0);
}

// Returns whether the handle would change the item, and writes the change only when `apply` is
// true. Values are compared after conversion to float, so a change below float precision counts as
// none.
bool CCRectBalloonItem::DragControlPoint(int index, const QPointF& pointer, int keys, bool apply)
{
    const QRectF frame = GetFrame().normalized();
    if (index < 0 || index > 3 || frame.width() == 0.0 || frame.height() == 0.0)
        return false;
    const auto set = [apply](float& field, double value) {
        const float next = static_cast<float>(value);
        if (next == field)
            return false;
        if (apply)
            field = next;
        return true;
    };
    switch (index) {
    case 0: {
        // Takes the pointer's x fraction, limited to [0, 0.5], then to the half-height over the
        // width so that ratio·width stays within half the height. For a 200 x 60 frame the limit
        // is 0.15.
        double c = std::clamp((pointer.x() - frame.x()) / frame.width(), 0.0, 0.5);
        c = std::min(c, frame.height() / 2.0 / frame.width());
        return set(cornerRatio, c);
    }
    case 1: {
        double angle = CCCompoundShape::DirectionOf(frame, pointer);
        // With Shift, the angle is rounded to the nearest multiple of 9000.
        if (keys & CCKeys::Shift)
            angle = std::round(angle / 9000.0) * 9000.0;
        return set(tailAngle, angle);
    }
    case 2: {
        // Measures the folded angle between the pointer and the tail direction, then clamps it to
        // [0, maxHalfWidth]. A negative maxHalfWidth clamps to 0.
        const double diff =
            CCCompoundShape::FoldAngle(CCCompoundShape::DirectionOf(frame, pointer) - tailAngle);
        return set(tailHalfWidth, std::clamp(diff, 0.0, std::max(0.0, double(maxHalfWidth))));
    }
    default: {
        float delta = 0.0f, distance = 0.0f;
        // The pointer is snapped to the grid first. The two set calls are separate statements so
        // that both fields are written; writing `set(...) || set(...)` would skip the distance
        // whenever the angle changed.
        TipAt(frame, CGridSettings::Application().SnapPoint(pointer), tailAngle, delta, distance);
        const bool angleChanged = set(tipAngleOffset, delta);
        const bool distanceChanged = set(tipDistance, distance);
        return angleChanged || distanceChanged;
    }
    }
}

// Holds the size followed by the five outline parameters. The order must stay fixed because keys
// are compared as whole vectors.
QVector<float> CCRectBalloonItem::StoredKey() const
{
    return {width, height, cornerRatio, tailAngle, tailHalfWidth, tipAngleOffset, tipDistance};
}

void CCRectBalloonItem::SyncStoredOutline()
{
    CCCompoundShape::SyncStoredLists(*this, m_storedFor, StoredKey());
}

CCRectLineItemBase::CParameterList CCRectBalloonItem::OutlineParameters() const
{
    return {cornerRatio, tailAngle, tailHalfWidth, tipAngleOffset, tipDistance};
}

// The order is the base record, a tag 0x33 header at version 0, cornerRatio, and the tail fields;
// loading reads them in the same order.
void CCRectBalloonItem::SerializeOwn(CArchive& ar)
{
    CCRectLineItemBase::SerializeOwn(ar);
    SerializeRecordHeader(ar, kRectBalloonTag, 0);
    ar.Serialize(cornerRatio);
    SerializeTail(ar);
    if (ar.IsLoading())
        m_storedFor = StoredKey();
}

void CCRectBalloonItem::DescribeInfo(CIndentedJsonWriter& out) const
{
    // Writes the base description, then cornerRatio, then the tail fields.
    CCRectLineItemBase::DescribeInfo(out);
    out.Member("cornerRatio", cornerRatio);
    DescribeTail(out);
}
