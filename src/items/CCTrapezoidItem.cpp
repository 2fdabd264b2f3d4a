/*
 * Keeps a trapezoid's top inset t in two places: control point 0 and outline points 1 and 2.
 * SetInset writes it to both. DragControlPoint derives t from the grid-snapped x position of the
 * pointer.
 */
#include "CCTrapezoidItem.h"

#include "items/CGridSettings.h"
#include "platform/CIndentedJsonWriter.h"

#include <algorithm>

CCTrapezoidItem::CCTrapezoidItem()
{
    outlinePoints = {{0.0f, 1.0f}, {0.1f, 0.0f}, {0.9f, 0.0f}, {1.0f, 1.0f}};
    outlineElements = QVector<CCOutlineElement>(4, CCOutlineElement::MakeLinear());
    controlPoints = {{0.1f, 0.0f}};
}

float CCTrapezoidItem::Inset() const
{
    // 0.1 is the constructor's inset and is used only when no control point is stored.
    return controlPoints.isEmpty() ? 0.1f : controlPoints[0].u;
}

void CCTrapezoidItem::SetInset(float t)
{
    if (!controlPoints.isEmpty())
        controlPoints[0].u = t;
    // The top corners mirror each other: t = 0.2 puts them at u = 0.2 and 0.8.
    if (outlinePoints.size() > 2) {
        outlinePoints[1].u = t;
        outlinePoints[2].u = 1.0f - t;
    }
}

bool CCTrapezoidItem::DragControlPoint(int index, const QPointF& p, int, bool apply)
{
    if (index != 0 || width == 0.0f)
        return false;
    // Only the snapped x position counts; with x = 100 and width 200, a pointer at 140 gives t =
    // 0.2.
    const double snapped = CGridSettings::Application().SnapPoint(p).x();
    const float t = static_cast<float>(std::clamp((snapped - x) / width, 0.0, 1.0));
    // Also reports a change when the outline points disagree with the control point, so a drag
    // brings them back into line.
    const bool changes = t != Inset()
        || (outlinePoints.size() > 2
            && (outlinePoints[1].u != t || outlinePoints[2].u != 1.0f - t));
    if (changes && apply)
        SetInset(t);
    return changes;
}

void CCTrapezoidItem::DescribeInfo(CIndentedJsonWriter& out) const
{
    CCRectLineItemBase::DescribeInfo(out);
    out.Member("inset", Inset());
}
