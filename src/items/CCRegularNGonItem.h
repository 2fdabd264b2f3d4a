#pragma once

#include "items/CCRectLineItemBase.h"

// A regular polygon stretched over its frame. The placement tool chooses the
// corner count; the outline is built then and lives in the stored lists, so
// the polygon keeps its shape through a save. The polygon's natural aspect
// (height/width of its box) is stored with it for the aspect command.
class CCRegularNGonItem : public CCRectLineItemBase
{
public:
    qint32 cornerCount = 0;        // 0 until a tool sets it
    float naturalAspect = 1.0f;    // height / width of the polygon's box

    static constexpr int kMinCorners = 3;
    // The palette offers up to 12; larger counts still build.
    static constexpr int kMaxCorners = 360;

    CCRegularNGonItem() = default;

    int GetTypeId() const override { return kTypeId; }
    PLEXA_ITEM_KIND(CCTypeId::RegularNGonItem, CCRectLineItemBase)
    std::shared_ptr<CCItem> Clone() const override { return CloneAs(*this); }
    // Tool 5 gives a triangle, tools 7-14 give 5 to 12 corners.
    bool InitForTool(int toolIndex) override;
    void DescribeInfo(CIndentedJsonWriter& out) const override;
    // The stored aspect, or 1 when a damaged file gave none usable.
    double GetNaturalAspect() const override;

    // Builds the outline for `count` corners (kMinCorners..kMaxCorners): corner
    // i at angle (i + 0.5) * 360 / n + 90 degrees, so a triangle stands on a
    // flat bottom edge and a square is axis-aligned. False for other counts.
    bool SetCornerCount(int count);

protected:
    // The 0x1F outline record, then tag 0xF9: corner count, natural aspect.
    void SerializeOwn(CArchive& ar) override;
};
