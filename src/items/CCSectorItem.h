#pragma once

#include "items/CCRectLineItemBase.h"

// A slice of the frame's ellipse from the start angle clockwise to the end
// angle, closed through the centre. Angles are hundredths of a degree,
// clockwise from east. Equal angles give the whole ellipse with one radius.
class CCSectorItem : public CCRectLineItemBase
{
public:
    float startAngle = 0.0f;
    float endAngle = -9000.0f;

    static constexpr const char* kAngleDragText = "ドラッグ中  Shift:水平/垂直";

    CCSectorItem();

    int GetTypeId() const override { return kTypeId; }
    PLEXA_ITEM_KIND(CCTypeId::SectorItem, CCRectLineItemBase)
    std::shared_ptr<CCItem> Clone() const override { return CloneAs(*this); }
    bool InitForTool(int toolIndex) override { return toolIndex == 17; }
    void DescribeInfo(CIndentedJsonWriter& out) const override;

    // False for a frame without width or height.
    bool BuildOutline(const QRectF& frame, COutline& out) const override;

    void GetLocationInfo(CCLocationInfo& info) const override;
    void SetLocationInfo(const CCLocationInfo& info, const CCLocationInfo& before) override;

protected:
    // The 0x1F outline record, then tag 0x66 with the two angles.
    void SerializeOwn(CArchive& ar) override;
    void SyncStoredOutline() override;
    CParameterList OutlineParameters() const override;
    bool OutlineStaysInFrame() const override { return true; }
    QString ControlPointStatusText(int index) const override;
    bool DragControlPoint(int index, const QPointF& p, int keys, bool apply) override;

private:
    // Frame size and angles the stored lists were built for or read with.
    QVector<float> m_storedFor;
    QVector<float> StoredKey() const;
};
