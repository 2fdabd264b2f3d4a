#pragma once

// Items as the placement tools make them, put where a test wants them.

#include "items/CCRectItemBase.h"
#include "lines/CCLineItemBase.h"
#include "model/CCItemFactory.h"

#include <memory>

namespace plexa::test {

// A shape of placement tool `tool` in `frame`, turned by `rotation`
// (hundredths of a degree).
inline std::shared_ptr<CCRectItemBase> MakeShape(int tool, const QRectF& frame, float rotation = 0.0f)
{
    auto shape = std::static_pointer_cast<CCRectItemBase>(CCItemFactory::CreateItemForTool(tool));
    shape->SetFrame(frame);
    shape->rotation = rotation;
    return shape;
}

// A line of placement tool `tool` (straight line, arrow, connector ...) from
// `from` to `to`, no point selected.
inline std::shared_ptr<CCLineItemBase> MakeLineItem(const QPointF& from, const QPointF& to,
                                                    int tool = CCTool::StraightLine)
{
    auto line = std::static_pointer_cast<CCLineItemBase>(CCItemFactory::CreateItemForTool(tool));
    line->points.front().x = float(from.x());
    line->points.front().y = float(from.y());
    line->points.back().x = float(to.x());
    line->points.back().y = float(to.y());
    for (LinePoint& point : line->points)
        point.selected = false;
    return line;
}

} // namespace plexa::test
