/*
 * Declares the plain rectangle item, which adds to CCRectItemBase only its tool check, placement
 * cursor, empty record, hit result type and direct painting.
 */
#pragma once

#include "items/CCRectItemBase.h"

// A rectangle filling its frame.
class CCRectItem : public CCRectItemBase
{
public:
    CCRectItem() = default;

    int GetTypeId() const override { return kTypeId; }
    PLEXA_ITEM_KIND(CCTypeId::RectItem, CCRectItemBase)
    std::shared_ptr<CCItem> Clone() const override { return CloneAs(*this); }
    bool InitForTool(int toolIndex) override;
    int GetPlacementCursorIndex() const override { return CCCursor::PlaceShape; }

protected:
    // Record tag 0x39, version 0, no data.
    void SerializeOwn(CArchive& ar) override;
    std::shared_ptr<CHitTestResultRectItemBase> NewHitResult() const override;
    void PaintShape(QPainter& g, const QRectF& frame) const override;
};
