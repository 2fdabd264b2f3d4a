#include "CCRectItemBase.h"

#include "document/CArchive.h"
#include "items/CCGeometry.h"
#include "items/CDrawResources.h"
#include "items/CCmdMsgResultItem.h"
#include "items/CIPUP.h"

#include <cmath>

namespace {
constexpr quint8 kFrameTag = 0x88;
} // namespace

CCRectItemBase::CCRectItemBase() = default;

void CCRectItemBase::SetFrame(const QRectF& frame)
{
    x = static_cast<float>(frame.x());
    y = static_cast<float>(frame.y());
    width = static_cast<float>(frame.width());
    height = static_cast<float>(frame.height());
}

bool CCRectItemBase::IsKindOf(int typeId) const
{
    return typeId == CCTypeId::RectItemBase || CCItem::IsKindOf(typeId);
}

bool CCRectItemBase::HasProperty(QStringView className) const
{
    return className == u"CCClosedShapeProperty";
}

CCItemProperty* CCRectItemBase::GetProperty()
{
    return static_cast<CCClosedShapeProperty*>(this);
}

void CCRectItemBase::Serialize(CArchive& ar)
{
    SerializeProperty(ar);
    SerializeRecordHeader(ar, kFrameTag, 0);
    ar.Serialize(x);
    ar.Serialize(y);
    ar.Serialize(width);
    ar.Serialize(height);
    ar.Serialize(rotation);
    SerializeOwn(ar);
}

void CCRectItemBase::SerializeOwn(CArchive&) {}

std::shared_ptr<CCItem> CCRectItemBase::FinishPlacement(const std::shared_ptr<CCItem>& self)
{
    if (width <= 0.0f || height <= 0.0f)
        return nullptr;
    return self;
}

bool CCRectItemBase::IsInvisible() const { return !lineOn && !fillOn; }

QRectF CCRectItemBase::PendingFrame(const std::shared_ptr<CHitTestResultItem>&) const
{
    return GetFrame();
}

QRectF CCRectItemBase::GetRedrawRect(const CCHandleContext& view,
                                     const std::shared_ptr<CHitTestResultItem>& hot) const
{
    const CDrawResources& resources = CDrawResources::Get();
    const double handleHalf = (resources.handleSize + resources.handleOutlineAllowance)
        / (view.zoom / 100.0) / 2.0;
    const double margin = std::max(lineWidth / 2.0, handleHalf) + 1.0;
    const QRectF frame = PendingFrame(hot).adjusted(-margin, -margin, margin, margin);
    return CCGeometry::RotatedBounds(frame, rotation / 100.0);
}

QRectF CCRectItemBase::GetBounds() const
{
    return CCGeometry::RotatedBounds(GetFrame(), rotation / 100.0);
}

void CCRectItemBase::MoveBy(double dx, double dy)
{
    x = static_cast<float>(x + dx);
    y = static_cast<float>(y + dy);
}

QPointF CCRectItemBase::GetPosition() const { return QPointF(x, y); }

void CCRectItemBase::SetPosition(const QPointF& p)
{
    x = static_cast<float>(p.x());
    y = static_cast<float>(p.y());
}

QPointF CCRectItemBase::GetCenter() const
{
    return QPointF(x + width / 2.0, y + height / 2.0);
}

bool CCRectItemBase::GetRotation(float& out) const
{
    out = rotation;
    return true;
}

void CCRectItemBase::RotateAbout(const QPointF& pivot, float angle)
{
    const QPointF c = CCGeometry::RotatePoint(GetCenter(), pivot, angle / 100.0);
    x = static_cast<float>(c.x() - width / 2.0);
    y = static_cast<float>(c.y() - height / 2.0);
    rotation = CCGeometry::AddRotation(rotation, angle);
    if (fill.kind == CCColorSpec::LinearGradient)
        fill.angle = CCGeometry::AddRotation(fill.angle, angle);
}

void CCRectItemBase::ScaleAbout(const QPointF& pivot, double f)
{
    x = static_cast<float>((x - pivot.x()) * f + pivot.x());
    y = static_cast<float>((y - pivot.y()) * f + pivot.y());
    width = static_cast<float>(width * f);
    height = static_cast<float>(height * f);
    lineWidth = static_cast<float>(lineWidth * f);
}

std::shared_ptr<CUpdatePropertyResult> CCRectItemBase::ApplyPropertyUpdate(const CIPUP& update)
{
    return CCClosedShapeProperty::ApplyPropertyUpdate(update);
}

double CCRectItemBase::GetNaturalAspect() const { return 1.0; }
int CCRectItemBase::EmitHtmlStyleFlag() const { return 0; }
void CCRectItemBase::EmitHtmlPath(CHtmlGenContext&) const {}

bool CCRectItemBase::AspectDiffers() const
{
    const double r = GetNaturalAspect();
    if (width == 0.0f || r == 0.0)
        return false;
    return std::fabs(height / width / r - 1.0) >= 1e-5;
}

std::shared_ptr<CCmdMsgResultItem> CCRectItemBase::OnCommand(int command)
{
    if (command == CCCommand::AdjustAspect)
        return AspectDiffers() ? CCmdMsgResultItem::Execute() : nullptr;
    return nullptr;
}

void CCRectItemBase::ExecuteCommand(int command)
{
    if (command != CCCommand::AdjustAspect)
        return;
    const double r = GetNaturalAspect();
    if (height > r * width)
        height = static_cast<float>(r * width);
    else if (height < r * width)
        width = static_cast<float>(height / r);
}

bool CCRectItemBase::UpdateCommandUI(int command, CCmdUI& ui) const
{
    switch (command) {
    case CCCommand::AdjustAspect:
        ui.Enable(AspectDiffers());
        return true;
    case CCCommand::Coordinates:
        ui.Enable(true);
        return true;
    default:
        return false;
    }
}

int CCRectItemBase::GetContextMenu() const { return CCMenu::RectFramed; }

void CCRectItemBase::DescribeInfo(QJsonObject& out) const
{
    out.insert(QStringLiteral("x"), x);
    out.insert(QStringLiteral("y"), y);
    out.insert(QStringLiteral("width"), width);
    out.insert(QStringLiteral("height"), height);
    out.insert(QStringLiteral("rotation"), rotation);
}
