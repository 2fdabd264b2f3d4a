#pragma once

#include "items/CCRectLineItemBase.h"

// A rhombus touching the middles of the frame's edges.
class CCRhombusItem : public CCRectLineItemBase
{
public:
    CCRhombusItem();

    int GetTypeId() const override { return CCTypeId::RhombusItem; }
    bool IsKindOf(int typeId) const override;
    std::shared_ptr<CCItem> Clone() const override { return CloneAs(*this); }
    bool InitForTool(int toolIndex) override { return toolIndex == 4; }
};
