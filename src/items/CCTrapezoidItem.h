#pragma once

#include "items/CCRectLineItemBase.h"

// A trapezoid standing on the bottom edge of its frame; its top edge runs from
// u = t to u = 1 - t. Values of t above 0.5 let the top edge cross over.
class CCTrapezoidItem : public CCRectLineItemBase
{
public:
    CCTrapezoidItem();

    int GetTypeId() const override { return kTypeId; }
    PLEXA_ITEM_KIND(CCTypeId::TrapezoidItem, CCRectLineItemBase)
    std::shared_ptr<CCItem> Clone() const override { return CloneAs(*this); }
    bool InitForTool(int toolIndex) override { return toolIndex == 3; }
    void DescribeInfo(CIndentedJsonWriter& out) const override;

    // Top inset t (0..1).
    float Inset() const;
    void SetInset(float t);

protected:
    bool DragControlPoint(int index, const QPointF& p, int keys, bool apply) override;
};
