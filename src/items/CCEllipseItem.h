#pragma once

#include "items/CCRectLineItemBase.h"

// An ellipse filling its frame, drawn as four cubic Béziers through the
// middles of the frame's edges. The curves depend on the frame's proportions,
// so the outline is rebuilt whenever the frame changes.
class CCEllipseItem : public CCRectLineItemBase
{
public:
    CCEllipseItem();

    int GetTypeId() const override { return kTypeId; }
    PLEXA_ITEM_KIND(CCTypeId::EllipseItem, CCRectLineItemBase)
    std::shared_ptr<CCItem> Clone() const override { return CloneAs(*this); }
    bool InitForTool(int toolIndex) override { return toolIndex == CCTool::Ellipse; }

    // False for a frame without width or height.
    bool BuildOutline(const QRectF& frame, COutline& out) const override;

protected:
    void SerializeOwn(CArchive& ar) override;
    void SyncStoredOutline() override;
    bool OutlineStaysInFrame() const override { return true; }

private:
    // Frame size the stored lists were built for or read with; a loaded
    // outline is written back unchanged until the frame changes.
    float m_storedWidth = -1.0f;
    float m_storedHeight = -1.0f;
};
