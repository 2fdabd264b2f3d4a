#pragma once

#include "items/CCRectLineItemBase.h"

// A rhombus touching the middles of the frame's edges.
class CCRhombusItem : public CCRectLineItemBase
{
public:
    CCRhombusItem();

    int GetTypeId() const override { return kTypeId; }
    PLEXA_ITEM_KIND(CCTypeId::RhombusItem, CCRectLineItemBase)
    std::shared_ptr<CCItem> Clone() const override { return CloneAs(*this); }
    bool InitForTool(int toolIndex) override { return toolIndex == CCTool::Rhombus; }
};
