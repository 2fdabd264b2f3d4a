/*
 * Turns a sector into a speech balloon by replacing its first outline point with a tail tip and
 * adding three control points. The tail is held as a direction, a half width, a tip angle offset
 * and a tip distance. The sector's start and end angles are derived from these, so
 * UpdateSectorAngles must run after any of them changes. The stored lists are kept current through
 * a key of the frame size and every angle, which is set again after loading.
 */
#include "CCSectorBalloonItem.h"

#include "archive/CArchive.h"
#include "items/CCCompoundShapeSupport.h"
#include "items/CDrawResources.h"
#include "items/CGridSettings.h"
#include "platform/CIndentedJsonWriter.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr quint8 kSectorBalloonTag = 0xCF;

// Angles are hundredths of a degree: 9000 gives (0.5, 1.0) on the ellipse inscribed in the unit
// square.
CCUnitPoint OnEllipse(double hundredths)
{
    const double r = hundredths / 100.0 * M_PI / 180.0;
    return {static_cast<float>(0.5 + 0.5 * std::cos(r)),
            static_cast<float>(0.5 + 0.5 * std::sin(r))};
}
} // namespace

CCSectorBalloonItem::CCSectorBalloonItem()
{
    UpdateSectorAngles();
    // The unit-frame outline seeds the stored lists, so that they match the default parameters
    // from the start.
    const COutline unit = OutlineFor(QRectF(0, 0, 1, 1));
    outlinePoints = unit.points;
    outlineElements = unit.elements;
    controlPoints = unit.controlPoints;
}

void CCSectorBalloonItem::UpdateSectorAngles()
{
    // The sector spans the tail direction plus and minus its half width, with each end passed
    // through FoldAngle.
    startAngle = static_cast<float>(
        CCCompoundShape::FoldAngle(double(tailAngle) + double(tailHalfWidth)));
    endAngle = static_cast<float>(
        CCCompoundShape::FoldAngle(double(tailAngle) - double(tailHalfWidth)));
}

CCUnitPoint CCSectorBalloonItem::Tip() const
{
    const double a = (double(tailAngle) + double(tipAngleOffset)) / 100.0 * M_PI / 180.0;
    // The distance is in unit-square units from the centre, so 0.5 straight along an axis lands on
    // the ellipse.
    return {static_cast<float>(0.5 + tipDistance * std::cos(a)),
            static_cast<float>(0.5 + tipDistance * std::sin(a))};
}

bool CCSectorBalloonItem::BuildOutline(const QRectF& frame, COutline& out) const
{
    // Any non-finite parameter, or a sector that gives no outline, makes OutlineFor fall back to
    // its diagonal.
    if (!std::isfinite(tailAngle) || !std::isfinite(tailHalfWidth)
        || !std::isfinite(tipAngleOffset) || !std::isfinite(tipDistance)
        || !CCSectorItem::BuildOutline(frame, out) || out.points.isEmpty())
        return false;
    const CCUnitPoint tip = Tip();
    out.points[0] = tip;
    // Control point 0 sits at the tail direction on the ellipse, control point 1 at the tail's
    // edge and control point 2 at the tip.
    out.controlPoints = {OnEllipse(tailAngle), OnEllipse(double(tailAngle) + tailHalfWidth), tip};
    return true;
}

QBrush CCSectorBalloonItem::GetControlPointBrush(int index) const
{
    if (index == 1 || index == 2)
        return CDrawResources::Get().secondaryControlPointBrush;
    return CCSectorItem::GetControlPointBrush(index);
}

QString CCSectorBalloonItem::ControlPointStatusText(int index) const
{
    // Only the tip gets the grid text, since only its drag snaps the pointer to the grid.
    return QString::fromUtf8(index == 2 ? kControlPointDragText : kPlainDragText);
}

void CCSectorBalloonItem::TipAt(const QRectF& frame, const QPointF& p, double tau, float& delta,
                                float& d) const
{
    delta = static_cast<float>(
        CCCompoundShape::FoldAngle(CCCompoundShape::DirectionOf(frame, p) - tau));
    // In a 200 x 100 frame, a point at (x + 150, y + 50) gives u = 0.25 and v = 0, so d = 0.25.
    const double u = (p.x() - frame.x()) / frame.width() - 0.5;
    const double v = (p.y() - frame.y()) / frame.height() - 0.5;
    d = static_cast<float>(std::hypot(u, v));
}

bool CCSectorBalloonItem::DragControlPoint(int index, const QPointF& pointer, int, bool apply)
{
    const QRectF frame = GetFrame().normalized();
    // A zero-size frame is refused because TipAt divides by its width and height.
    if (index < 0 || index > 2 || frame.width() == 0.0 || frame.height() == 0.0)
        return false;
    float tau = tailAngle, beta = tailHalfWidth, delta = tipAngleOffset, d = tipDistance;
    switch (index) {
    case 0:
        // Only the direction changes here, so the tip keeps its offset and distance and swings
        // round with the tail.
        tau = static_cast<float>(CCCompoundShape::DirectionOf(frame, pointer));
        break;
    case 1: {
        const double diff =
            CCCompoundShape::FoldAngle(CCCompoundShape::DirectionOf(frame, pointer) - tailAngle);
        // The half width stays within 0 to maxHalfWidth; a negative maximum pins it to 0.
        beta = static_cast<float>(std::clamp(diff, 0.0, std::max(0.0, double(maxHalfWidth))));
        break;
    }
    default: {
        TipAt(frame, CGridSettings::Application().SnapPoint(pointer), tailAngle, delta, d);
        break;
    }
    }
    // All four values are compared, so a drag that changes nothing answers false.
    if (tau == tailAngle && beta == tailHalfWidth && delta == tipAngleOffset && d == tipDistance)
        return false;
    if (apply) {
        tailAngle = tau;
        tailHalfWidth = beta;
        tipAngleOffset = delta;
        tipDistance = d;
        // Start and end angles feed OutlineParameters and StoredKey, so they must follow the new
        // tail.
        UpdateSectorAngles();
    }
    return true;
}

QVector<float> CCSectorBalloonItem::StoredKey() const
{
    // The width and height are included because the stored unit lists are built for one frame
    // size.
    return {width,     height,        startAngle,     endAngle,
            tailAngle, tailHalfWidth, tipAngleOffset, tipDistance};
}

void CCSectorBalloonItem::SyncStoredOutline()
{
    CCCompoundShape::SyncStoredLists(*this, m_storedFor, StoredKey());
}

CCRectLineItemBase::CParameterList CCSectorBalloonItem::OutlineParameters() const
{
    return {startAngle, endAngle, tailAngle, tailHalfWidth, tipAngleOffset, tipDistance};
}

void CCSectorBalloonItem::SerializeOwn(CArchive& ar)
{
    CCSectorItem::SerializeOwn(ar);
    SerializeRecordHeader(ar, kSectorBalloonTag, 0);
    SerializeTail(ar);
    if (ar.IsLoading())
        m_storedFor = StoredKey();
}

void CCSectorBalloonItem::DescribeInfo(CIndentedJsonWriter& out) const
{
    CCSectorItem::DescribeInfo(out);
    DescribeTail(out);
}
