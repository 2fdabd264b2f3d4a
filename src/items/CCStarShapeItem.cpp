/*
 * Builds a star outline from n outer points at radius OuterRadius(i) and n inner points at radius
 * innerRatio, placed alternately. The star's own coordinates have y pointing down. They are mapped
 * into the frame's unit square through the bounding box of the outer points, which OuterBox
 * computes. BuildOutline, GetNaturalAspect, DragControlPoint and SetPointCount all depend on that
 * box. The point-count commands go through OnCommand, then ExecuteCommand, then SetPointCount;
 * SetPointCount refits the frame from the box before and after the change. Stored lists are
 * rebuilt only when the frame size, n or k change.
 */
#include "CCStarShapeItem.h"

#include "archive/CArchive.h"
#include "items/CCCompoundShapeSupport.h"
#include "items/CCGeometry.h"
#include "items/CCmdMsgResultItem.h"
#include "platform/CIndentedJsonWriter.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr quint8 kStarTag = 0x3E;

// Outer point 0 lies at -90°, straight up because y points down; inner point i lies halfway
// between outer points i and i + 1.
double OuterAngle(int i, int n) { return i * 2.0 * M_PI / n - M_PI / 2.0; }
double InnerAngle(int i, int n) { return (i + 0.5) * 2.0 * M_PI / n - M_PI / 2.0; }
} // namespace

double CCStarShapeItem::OuterRadius(int) const { return 1.0; }

bool CCStarShapeItem::OuterBox(CBox& box) const
{
    const int n = pointCount;
    if (n < kMinPoints || n > kMaxPoints)
        return false;
    for (int i = 0; i < n; ++i) {
        const double r = OuterRadius(i);
        const double a = OuterAngle(i, n);
        const double px = r * std::cos(a), py = r * std::sin(a);
        // The first point seeds the box so that min and max start from a real value.
        if (i == 0) {
            box = CBox{px, px, py, py};
            continue;
        }
        box.minX = std::min(box.minX, px);
        box.maxX = std::max(box.maxX, px);
        box.minY = std::min(box.minY, py);
        box.maxY = std::max(box.maxY, py);
    }
    const double w = box.maxX - box.minX, h = box.maxY - box.minY;
    // An empty or non-finite box is rejected, because ToUnit and the aspect divide by its width
    // and height.
    return std::isfinite(w) && std::isfinite(h) && w > 0.0 && h > 0.0;
}

CCUnitPoint CCStarShapeItem::ToUnit(const CBox& box, double sx, double sy)
{
    // Maps box corners to 0 and 1; points outside the box, such as inner points with a large k,
    // fall outside 0..1.
    return {static_cast<float>((sx - box.minX) / (box.maxX - box.minX)),
            static_cast<float>((sy - box.minY) / (box.maxY - box.minY))};
}

bool CCStarShapeItem::BuildPoints(const QRectF&, const CBox& box, COutline& out) const
{
    const int n = pointCount;
    const double k = innerRatio;
    out.points.clear();
    out.points.reserve(2 * n);
    // Points alternate outer, inner, outer, …, giving 2n points, each joined by a linear element;
    // the frame argument is not used here.
    for (int i = 0; i < n; ++i) {
        const double r = OuterRadius(i);
        const double a = OuterAngle(i, n), b = InnerAngle(i, n);
        out.points.append(ToUnit(box, r * std::cos(a), r * std::sin(a)));
        out.points.append(ToUnit(box, k * std::cos(b), k * std::sin(b)));
    }
    out.elements = QVector<CCOutlineElement>(2 * n, CCOutlineElement::MakeLinear());
    return true;
}

bool CCStarShapeItem::BuildOutline(const QRectF& frame, COutline& out) const
{
    CBox box;
    if (!std::isfinite(innerRatio) || !OuterBox(box) || !BuildPoints(frame, box, out))
        return false;
    // The single control point lies straight up at distance k from the star's centre, so its
    // height alone encodes k.
    out.controlPoints = {ToUnit(box, 0.0, -double(innerRatio))};
    return true;
}

double CCStarShapeItem::GetNaturalAspect() const
{
    CBox box;
    if (!OuterBox(box))
        return 1.0;
    // For n = 3 the outer points are (0, -1) and (±0.866, 0.5), so the box is 1.732 wide and 1.5
    // high and the aspect is about 0.866; for n = 4 it is 1.
    return (box.maxY - box.minY) / (box.maxX - box.minX);
}

QVector<float> CCStarShapeItem::StoredKey() const
{
    return {width, height, float(pointCount), innerRatio};
}

void CCStarShapeItem::SyncStoredOutline()
{
    CCCompoundShape::SyncStoredLists(*this, m_storedFor, StoredKey());
}

CCRectLineItemBase::CParameterList CCStarShapeItem::OutlineParameters() const
{
    return {float(pointCount), innerRatio};
}

void CCStarShapeItem::SerializeOwn(CArchive& ar)
{
    CCRectLineItemBase::SerializeOwn(ar);
    SerializeRecordHeader(ar, kStarTag, 0);
    ar.Serialize(pointCount);
    ar.Serialize(innerRatio);
    // Marking the key as current after a load keeps the lists read from the file.
    if (ar.IsLoading())
        m_storedFor = StoredKey();
}

bool CCStarShapeItem::DragControlPoint(int index, const QPointF& p, int, bool apply)
{
    CBox box;
    if (index != 0 || height == 0.0f || !OuterBox(box))
        return false;
    // Only the height counts: the handle stays on the vertical axis.
    const double k = -((p.y() - y) / height * (box.maxY - box.minY) + box.minY);
    // The pointer's height in the frame is mapped back through the box to star y, and k is its
    // negative clamped to 0..2; for n = 5 (minY = -1), a pointer on the frame's top edge gives k =
    // 1.
    const float next = static_cast<float>(std::clamp(k, 0.0, 2.0));
    if (next == innerRatio)
        return false;
    if (apply)
        innerRatio = next;
    return true;
}

// ---- point count ------------------------------------------------------------------

int CCStarShapeItem::PointCountForCommand(int command)
{
    // Maps 32897..32906 to 3..12, 32907..32912 to 14, 16, …, 24 and 32914..32919 to 26, 28, …, 36;
    // for example 32910 gives 20, and 32913 gives 0.
    if (command >= 32897 && command <= 32906)
        return command - 32897 + 3;
    if (command >= 32907 && command <= 32912)
        return 14 + 2 * (command - 32907);
    if (command >= 32914 && command <= 32919)
        return 26 + 2 * (command - 32914);
    return 0;
}

void CCStarShapeItem::SetPointCount(int count)
{
    if (count < kMinPoints || count > kMaxPoints)
        return;
    CBox before;
    const bool fitted = OuterBox(before);
    // The old box is taken before n changes, because the scale and the star centre come from it;
    // if either box fails, n still changes but the frame is kept.
    pointCount = count;
    PointCountChanged();
    CBox after;
    if (!fitted || !OuterBox(after))
        return;
    // Pixels per unit of the star's own coordinates, and where its centre is.
    const double sx = width / (before.maxX - before.minX);
    const double sy = height / (before.maxY - before.minY);
    const QPointF origin(x - before.minX * sx, y - before.minY * sy);
    QRectF next(origin.x() + after.minX * sx, origin.y() + after.minY * sy,
                (after.maxX - after.minX) * sx, (after.maxY - after.minY) * sy);
    if (rotation != 0.0f) {
        // The frame turns about its own centre: shift it so that the star's
        // centre stays where it is on the canvas.
        const QPointF m = next.center();
        // Moves the new frame so that its centre lands where the old frame's rotation about its
        // own centre places it; with the star centre kept in the same place within the frame, it
        // stays put on the canvas.
        next.translate(CCGeometry::RotatePoint(m, GetCenter(), rotation / 100.0) - m);
    }
    SetFrame(next);
}

std::shared_ptr<CCmdMsgResultItem> CCStarShapeItem::OnCommand(int command)
{
    const int count = PointCountForCommand(command);
    // A command for the count already in use returns null, so no undo step is opened.
    if (count != 0)
        return count != pointCount ? CCmdMsgResultItem::Execute() : nullptr;
    return CCRectLineItemBase::OnCommand(command);
}

void CCStarShapeItem::ExecuteCommand(int command)
{
    const int count = PointCountForCommand(command);
    if (count != 0) {
        SetPointCount(count);
        return;
    }
    CCRectLineItemBase::ExecuteCommand(command);
}

bool CCStarShapeItem::UpdateCommandUI(int command, CCmdUI& ui) const
{
    const int count = PointCountForCommand(command);
    if (count != 0) {
        ui.Enable(true);
        // The entry for the current count is shown checked, and every count entry stays enabled.
        ui.SetCheck(count == pointCount ? 1 : 0);
        return true;
    }
    return CCRectLineItemBase::UpdateCommandUI(command, ui);
}

void CCStarShapeItem::DescribeInfo(CIndentedJsonWriter& out) const
{
    CCRectLineItemBase::DescribeInfo(out);
    out.Member("points", pointCount);
    out.Member("innerRatio", innerRatio);
}
