// The coordinate dialog's side of every closed shape and image item: which
// numbers an item shows, and how confirmed numbers become its geometry. Each
// shape keeps its own parameters relative to its frame; the dialog shows
// them in canvas pixels or degrees, so a parameter is converted back only
// when its shown value or the frame it is relative to changed, and an OK on
// untouched values leaves every stored bit as it was.

#include "items/CCLocationInfo.h"

#include "items/CCBlockArrowItem.h"
#include "items/CCCompoundShapeSupport.h"
#include "items/CCGridItem.h"
#include "items/CCImageItem.h"
#include "items/CCRectBalloonItem.h"
#include "items/CCRectItemBase.h"
#include "items/CCRoundRectItem.h"
#include "items/CCSectorBalloonItem.h"
#include "items/CCSectorItem.h"
#include "items/CCTriangleItem.h"

#include <cmath>

namespace {

bool AllFinite(const CCLocationInfo& i)
{
    for (const float v : {i.x, i.y, i.width, i.height, i.radius, i.apex, i.startAngle, i.endAngle,
                          i.headLength, i.shaftWidth, i.rootAngle, i.rootWidth, i.tipX, i.tipY}) {
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

// What every confirmed frame must satisfy before an item takes it; the
// dialogs refuse the same, this guards callers that skip them.
bool UsableFrame(const CCLocationInfo& info)
{
    return AllFinite(info) && info.width > 0.0f && info.height > 0.0f;
}

// `part / whole` as a stored float, or `kept` when that is not finite (a
// huge length over a tiny frame), so that no infinity is stored.
float Ratio(double part, double whole, float kept)
{
    const float ratio = static_cast<float>(part / whole);
    return std::isfinite(ratio) ? ratio : kept;
}

bool SameFrame(const CCLocationInfo& a, const CCLocationInfo& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

QRectF FrameOf(const CCLocationInfo& info)
{
    return QRectF(info.x, info.y, info.width, info.height);
}

// The tail tip of a balloon: its last control point on the frame.
QPointF TipOf(const CCRectLineItemBase& item)
{
    const QRectF frame = item.GetFrame();
    const CCRectLineItemBase::COutline outline = item.OutlineFor(frame);
    if (outline.controlPoints.isEmpty())
        return frame.center();
    return CCRectLineItemBase::MapUnit(frame, outline.controlPoints.back());
}

void GetTail(const CCBalloonTail& tail, const CCRectLineItemBase& item, CCLocationInfo& info)
{
    info.rootAngle = tail.tailAngle;
    info.rootWidth = tail.tailHalfWidth;
    const QPointF tip = TipOf(item);
    info.tipX = static_cast<float>(tip.x());
    info.tipY = static_cast<float>(tip.y());
}

// The root's direction is folded like every stored angle.
void SetTailRoot(CCBalloonTail& tail, const CCLocationInfo& info, const CCLocationInfo& before)
{
    if (info.rootAngle != before.rootAngle)
        tail.tailAngle = static_cast<float>(CCCompoundShape::FoldAngle(info.rootAngle));
    if (info.rootWidth != before.rootWidth)
        tail.tailHalfWidth = info.rootWidth;
}

// The tip follows its typed canvas point whenever that point, the frame or
// the tail direction it is measured from changed.
bool TipMoves(const CCLocationInfo& info, const CCLocationInfo& before)
{
    return info.tipX != before.tipX || info.tipY != before.tipY || !SameFrame(info, before)
        || info.rootAngle != before.rootAngle;
}

} // namespace

// ---- base ----------------------------------------------------------------------------

std::shared_ptr<CCItem> CCItem::EditLocation(CCLocationEditor&) const { return nullptr; }

std::shared_ptr<CCItem> CCRectItemBase::EditLocation(CCLocationEditor& editor) const
{
    CCLocationInfo before;
    GetLocationInfo(before);
    CCLocationInfo info = before;
    if (!editor.EditLocation(info) || info == before || !UsableFrame(info))
        return nullptr;
    auto copy = std::static_pointer_cast<CCRectItemBase>(Clone());
    copy->SetLocationInfo(info, before);
    return copy;
}

void CCRectItemBase::GetLocationInfo(CCLocationInfo& info) const
{
    info.kind = CCLocationInfo::Kind::Rect;
    info.x = x;
    info.y = y;
    info.width = width;
    info.height = height;
}

void CCRectItemBase::SetLocationInfo(const CCLocationInfo& info, const CCLocationInfo&)
{
    x = info.x;
    y = info.y;
    width = info.width;
    height = info.height;
}

// ---- shapes with one more number ------------------------------------------------------

void CCRoundRectItem::GetLocationInfo(CCLocationInfo& info) const
{
    CCRectItemBase::GetLocationInfo(info);
    info.kind = CCLocationInfo::Kind::RoundRect;
    info.radius = radius;
}

void CCRoundRectItem::SetLocationInfo(const CCLocationInfo& info, const CCLocationInfo& before)
{
    CCRectItemBase::SetLocationInfo(info, before);
    radius = info.radius;
}

void CCTriangleItem::GetLocationInfo(CCLocationInfo& info) const
{
    CCRectItemBase::GetLocationInfo(info);
    info.kind = CCLocationInfo::Kind::Triangle;
    info.apex = static_cast<float>(double(Apex()) * width);
}

void CCTriangleItem::SetLocationInfo(const CCLocationInfo& info, const CCLocationInfo& before)
{
    CCRectItemBase::SetLocationInfo(info, before);
    // The apex is stored as a fraction of the width.
    if (info.apex != before.apex || info.width != before.width)
        SetApex(Ratio(info.apex, info.width, Apex()));
}

void CCSectorItem::GetLocationInfo(CCLocationInfo& info) const
{
    CCRectItemBase::GetLocationInfo(info);
    info.kind = CCLocationInfo::Kind::Sector;
    info.startAngle = startAngle;
    info.endAngle = endAngle;
}

void CCSectorItem::SetLocationInfo(const CCLocationInfo& info, const CCLocationInfo& before)
{
    CCRectItemBase::SetLocationInfo(info, before);
    if (info.startAngle != before.startAngle)
        startAngle = static_cast<float>(CCCompoundShape::FoldAngle(info.startAngle));
    if (info.endAngle != before.endAngle)
        endAngle = static_cast<float>(CCCompoundShape::FoldAngle(info.endAngle));
}

// Head length and shaft width are stored relative to the cross size (the
// extent across the arrow); the dialog shows the head's length and the
// shaft's half width in pixels, so that the limits it checks (the extent
// along the arrow, half the cross size) are the ones the drag handles keep.
void CCBlockArrowItem::GetLocationInfo(CCLocationInfo& info) const
{
    CCRectItemBase::GetLocationInfo(info);
    info.kind = CCLocationInfo::Kind::BlockArrow;
    const double cross = vertical ? width : height;
    info.headLength = static_cast<float>(double(headLength) * cross);
    info.shaftWidth = static_cast<float>(double(shaftWidth) * cross / 2.0);
    info.arrowVertical = vertical;
    info.arrowDoubleHeaded = EffectiveMode() == HeadsAtBoth;
}

void CCBlockArrowItem::SetLocationInfo(const CCLocationInfo& info, const CCLocationInfo& before)
{
    CCRectItemBase::SetLocationInfo(info, before);
    const double cross = vertical ? info.width : info.height;
    const bool crossChanged = vertical ? info.width != before.width : info.height != before.height;
    if (info.headLength != before.headLength || crossChanged)
        headLength = Ratio(info.headLength, cross, headLength);
    if (info.shaftWidth != before.shaftWidth || crossChanged)
        shaftWidth = Ratio(2.0 * info.shaftWidth, cross, shaftWidth);
}

// ---- balloons ---------------------------------------------------------------------------

void CCSectorBalloonItem::GetLocationInfo(CCLocationInfo& info) const
{
    CCRectItemBase::GetLocationInfo(info);
    info.kind = CCLocationInfo::Kind::SectorBalloon;
    GetTail(*this, *this, info);
}

void CCSectorBalloonItem::SetLocationInfo(const CCLocationInfo& info, const CCLocationInfo& before)
{
    CCRectItemBase::SetLocationInfo(info, before);
    SetTailRoot(*this, info, before);
    if (TipMoves(info, before))
        TipAt(FrameOf(info), QPointF(info.tipX, info.tipY), tailAngle, tipAngleOffset, tipDistance);
    UpdateSectorAngles();
}

void CCRectBalloonItem::GetLocationInfo(CCLocationInfo& info) const
{
    CCRectItemBase::GetLocationInfo(info);
    info.kind = CCLocationInfo::Kind::RectBalloon;
    info.radius = static_cast<float>(double(cornerRatio) * width);
    GetTail(*this, *this, info);
}

void CCRectBalloonItem::SetLocationInfo(const CCLocationInfo& info, const CCLocationInfo& before)
{
    CCRectItemBase::SetLocationInfo(info, before);
    // The corner radius is stored as a fraction of the width.
    if (info.radius != before.radius || info.width != before.width)
        cornerRatio = Ratio(info.radius, info.width, cornerRatio);
    SetTailRoot(*this, info, before);
    if (TipMoves(info, before) || info.radius != before.radius)
        TipAt(FrameOf(info), QPointF(info.tipX, info.tipY), tailAngle, tipAngleOffset, tipDistance);
}

// ---- grid and images --------------------------------------------------------------------

void CCGridItem::GetLocationInfo(CCLocationInfo& info) const
{
    CCRectItemBase::GetLocationInfo(info);
    info.kind = CCLocationInfo::Kind::Grid;
    info.columns = columns;
    info.rows = rows;
}

void CCGridItem::SetLocationInfo(const CCLocationInfo& info, const CCLocationInfo& before)
{
    CCRectItemBase::SetLocationInfo(info, before);
    // Counts outside 1..64 keep the old ones (the dialog refuses them).
    SetCounts(info.columns, info.rows);
}

std::shared_ptr<CCItem> CCImageItem::EditLocation(CCLocationEditor& editor) const
{
    CCLocationInfo before;
    before.kind = CCLocationInfo::Kind::Image;
    before.x = x;
    before.y = y;
    before.width = width;
    before.height = height;
    const QSize source = GetImageSize();
    before.sourceWidth = static_cast<float>(source.width());
    before.sourceHeight = static_cast<float>(source.height());
    CCLocationInfo info = before;
    if (!editor.EditLocation(info) || SameFrame(info, before) || !UsableFrame(info))
        return nullptr;
    auto copy = std::static_pointer_cast<CCImageItem>(Clone());
    copy->x = info.x;
    copy->y = info.y;
    copy->width = info.width;
    copy->height = info.height;
    return copy;
}
