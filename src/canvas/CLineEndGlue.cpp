/*
 * Decides which connection point a dragged or hovered line end takes. The reach is kept in window
 * pixels and turned into canvas units, and the application's Alt state turns the search off.
 * Update writes the glue onto the line before it places the line's glued ends.
 */
#include "CLineEndGlue.h"

#include "items/CGridSettings.h"
#include "lines/CCLineItemBase.h"
#include "lines/CHitTestResultLineItemBase.h"
#include "model/CCData.h"

namespace CLineEndGlue {

namespace {

double Tolerance(double zoom)
{
    // 8 window pixels at 200 % is 4 canvas units; a zoom of 0 or less counts as 100 %.
    return kReach / (zoom > 0.0 ? zoom / 100.0 : 1.0);
}

// Alt inverts the grid and suppresses gluing alike.
bool Suppressed()
{
    return CGridSettings::Application().altHeld;
}

} // namespace

CCLineItemBase* AsGluableLine(CCItem* item)
{
    auto* line = KindCast<CCLineItemBase>(item);
    // Closed lines, and lines with fewer than two points, have no free end to glue.
    return line && !line->IsClosed() && line->points.size() >= 2 ? line : nullptr;
}

std::optional<bool> DraggedEnd(const std::shared_ptr<CHitTestResultItem>& hit)
{
    const auto h = KindCast<CHitTestResultLineItemBase>(hit);
    if (!h || !h->endPointDrag)
        return std::nullopt;
    return h->dragsLastPoint;
}

std::optional<CCGlueLinks::CConnectionTarget> Update(CCData& data, CCLineItemBase& line, bool atEnd,
                                                     const QPointF& p, double zoom)
{
    std::optional<CCGlueLinks::CConnectionTarget> target;
    if (!Suppressed())
        target = CCGlueLinks::FindConnection(data, p, Tolerance(zoom), &line);
    // With no target, or a target without a glue, the end gets an empty CCGlue, which frees it.
    line.SetGlue(atEnd, target && target->glue ? *target->glue : CCGlue());
    CCGlueLinks::PlaceEnds(data, line);
    return target;
}

std::optional<CCGlueLinks::CConnectionTarget> Hover(const CCData& data, const QPointF& p, double zoom)
{
    if (Suppressed())
        return std::nullopt;
    return CCGlueLinks::FindConnection(data, p, Tolerance(zoom), nullptr);
}

} // namespace CLineEndGlue
