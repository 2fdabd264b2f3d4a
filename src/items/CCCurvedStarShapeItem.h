#pragma once

#include "items/CCStarShapeItem.h"

// A star of concave curves: the outline runs through the outer points only,
// each side a cubic pulled towards the centre by control points at k times
// its end points. The curves are built for the frame's proportions.
class CCCurvedStarShapeItem : public CCStarShapeItem
{
public:
    CCCurvedStarShapeItem() : CCStarShapeItem(12, 0.7f) {}

    int GetTypeId() const override { return kTypeId; }
    PLEXA_ITEM_KIND(CCTypeId::CurvedStarShapeItem, CCStarShapeItem)
    std::shared_ptr<CCItem> Clone() const override { return CloneAs(*this); }
    bool InitForTool(int toolIndex) override { return toolIndex == CCTool::CurvedStar; }

protected:
    // False for a frame without width or height.
    bool BuildPoints(const QRectF& frame, const CBox& box, COutline& out) const override;
};
