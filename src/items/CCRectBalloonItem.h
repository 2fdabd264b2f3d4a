#pragma once

#include "items/CCCompoundShapeSupport.h"
#include "items/CCRectLineItemBase.h"

// A speech balloon: a rounded rectangle with a tail. The tail leaves the body
// between the directions tau - beta and tau + beta (directions from the frame
// centre measured on the frame's ellipse) and ends in a tip in direction
// tau + delta, at 2t (t: tipDistance) times the body's distance in that
// direction. The outline is rebuilt for every frame: straight runs are linear
// segments, corner pieces circular arcs.
class CCRectBalloonItem : public CCRectLineItemBase, public CCBalloonTail
{
public:
    float cornerRatio = 0.1f;          // corner radius / frame width

    static constexpr const char* kTailAngleDragText = "ドラッグ中  Shift:水平/垂直";
    static constexpr const char* kPlainDragText = "ドラッグ中";

    CCRectBalloonItem() = default;

    int GetTypeId() const override { return kTypeId; }
    PLEXA_ITEM_KIND(CCTypeId::RectBalloonItem, CCRectLineItemBase)
    std::shared_ptr<CCItem> Clone() const override { return CloneAs(*this); }
    bool InitForTool(int toolIndex) override { return toolIndex == 19; }
    void DescribeInfo(CIndentedJsonWriter& out) const override;

    // Tip, cut at tau + beta, the body clockwise to the cut at tau - beta.
    // Control points: corner handle, body at tau, body at tau + beta, tip.
    // False for a frame without width or height or non-finite parameters.
    bool BuildOutline(const QRectF& frame, COutline& out) const override;
    // The tail's control points (2 and 3) use the secondary brush.
    QBrush GetControlPointBrush(int index) const override;

    // Corner radius of the body for `frame` (canvas pixels).
    double CornerRadius(const QRectF& frame) const;
    // Canvas point where the ray from the frame centre in direction
    // `hundredths` leaves the rounded body.
    QPointF BodyPoint(const QRectF& frame, double hundredths) const;

    void GetLocationInfo(CCLocationInfo& info) const override;
    void SetLocationInfo(const CCLocationInfo& info, const CCLocationInfo& before) override;

protected:
    // The 0x1F outline record, then tag 0x33: c, tau, beta, delta, t.
    void SerializeOwn(CArchive& ar) override;
    void SyncStoredOutline() override;
    CParameterList OutlineParameters() const override;
    bool OutlineStaysInFrame() const override { return false; }
    QString ControlPointStatusText(int index) const override;
    bool DragControlPoint(int index, const QPointF& p, int keys, bool apply) override;

private:
    // Tip offset (delta) and distance (d) that put the tip at unrotated
    // canvas point `p` for `frame`, measured from the tail direction tau.
    void TipAt(const QRectF& frame, const QPointF& p, double tau, float& delta, float& d) const;
    QVector<float> StoredKey() const;
    QVector<float> m_storedFor;
};
