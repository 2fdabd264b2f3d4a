/*
 * Keeps a triangle's apex u in control point 0 and outline point 1. SetApex writes it to both, and
 * a drag sets it from the pointer's grid-snapped x position.
 */
#include "CCTriangleItem.h"

#include "items/CGridSettings.h"
#include "platform/CIndentedJsonWriter.h"

#include <algorithm>

CCTriangleItem::CCTriangleItem()
{
    outlinePoints = {{0.0f, 1.0f}, {0.5f, 0.0f}, {1.0f, 1.0f}};
    outlineElements = QVector<CCOutlineElement>(3, CCOutlineElement::MakeLinear());
    controlPoints = {{0.5f, 0.0f}};
}

float CCTriangleItem::Apex() const
{
    // 0.5 is the constructor's apex and is used only when no control point is stored.
    return controlPoints.isEmpty() ? 0.5f : controlPoints[0].u;
}

void CCTriangleItem::SetApex(float a)
{
    if (!controlPoints.isEmpty())
        controlPoints[0].u = a;
    if (outlinePoints.size() > 1)
        outlinePoints[1].u = a;
}

bool CCTriangleItem::DragControlPoint(int index, const QPointF& p, int, bool apply)
{
    if (index != 0 || width == 0.0f)
        return false;
    // With x = 50 and width 100, a snapped x of 75 gives an apex of 0.25, clamped to 0..1.
    const double snapped = CGridSettings::Application().SnapPoint(p).x();
    const float a = static_cast<float>(std::clamp((snapped - x) / width, 0.0, 1.0));
    // A mismatch between the outline point and the control point also counts as a change, which
    // lets the drag restore the mismatched lists.
    const bool changes = a != Apex() || (outlinePoints.size() > 1 && outlinePoints[1].u != a);
    if (changes && apply)
        SetApex(a);
    return changes;
}

void CCTriangleItem::DescribeInfo(CIndentedJsonWriter& out) const
{
    CCRectLineItemBase::DescribeInfo(out);
    out.Member("apex", Apex());
}
