#pragma once

#include "items/CCRectLineItemBase.h"

// A thick arrow filling its frame, horizontal or vertical, with its head at
// the end, the start or both. The head's length is given relative to the
// frame's cross size, so the head keeps its shape when the arrow is made
// longer. Control point 0 sets the head length, control point 1 the shaft
// width.
class CCBlockArrowItem : public CCRectLineItemBase
{
public:
    enum HeadMode : qint32 { HeadAtEnd = 0, HeadAtStart = 1, HeadsAtBoth = 2 };

    float headLength = 0.7f;    // head length / cross size
    float shaftWidth = 0.5f;    // shaft width / cross size
    bool vertical = false;
    qint32 headMode = HeadAtEnd;

    CCBlockArrowItem() = default;

    int GetTypeId() const override { return kTypeId; }
    PLEXA_ITEM_KIND(CCTypeId::BlockArrowItem, CCRectLineItemBase)
    std::shared_ptr<CCItem> Clone() const override { return CloneAs(*this); }
    // Tools 23-25 horizontal, 26-28 vertical, each with the head at the end,
    // at the start, or at both ends.
    bool InitForTool(int toolIndex) override;
    void DescribeInfo(CIndentedJsonWriter& out) const override;

    // False for a frame without width or height.
    bool BuildOutline(const QRectF& frame, COutline& out) const override;

    void GetLocationInfo(CCLocationInfo& info) const override;
    void SetLocationInfo(const CCLocationInfo& info, const CCLocationInfo& before) override;

protected:
    // The 0x1F outline record, then tag 0x9A: head length, shaft width,
    // vertical, head mode.
    void SerializeOwn(CArchive& ar) override;
    void SyncStoredOutline() override;
    CParameterList OutlineParameters() const override;
    bool OutlineStaysInFrame() const override { return true; }
    bool DragControlPoint(int index, const QPointF& p, int keys, bool apply) override;

private:
    // Head mode as built: an unknown value from a file draws as HeadAtEnd.
    int EffectiveMode() const;
    QVector<float> StoredKey() const;
    QVector<float> m_storedFor;
};
