#pragma once

#include "items/CCRectLineItemBase.h"

// A triangle on the bottom edge of its frame with its apex on the top edge.
// The apex position lives only in the stored outline and control point, so
// the stored lists carry it.
class CCTriangleItem : public CCRectLineItemBase
{
public:
    CCTriangleItem();

    int GetTypeId() const override { return kTypeId; }
    PLEXA_ITEM_KIND(CCTypeId::TriangleItem, CCRectLineItemBase)
    std::shared_ptr<CCItem> Clone() const override { return CloneAs(*this); }
    bool InitForTool(int toolIndex) override { return toolIndex == CCTool::Triangle; }
    void DescribeInfo(CIndentedJsonWriter& out) const override;

    // Apex position u on the top edge (0..1).
    float Apex() const;
    void SetApex(float a);

    void GetLocationInfo(CCLocationInfo& info) const override;
    void SetLocationInfo(const CCLocationInfo& info, const CCLocationInfo& before) override;

protected:
    bool DragControlPoint(int index, const QPointF& p, int keys, bool apply) override;
};
