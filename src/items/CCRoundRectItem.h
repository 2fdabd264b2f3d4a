#pragma once

#include "items/CCRectItem.h"

// A rectangle with quarter-circle corners. The corner radius is limited to
// half the shorter side when drawn, hit-tested and written to HTML; a
// handle on the top edge drags it.
class CCRoundRectItem : public CCRectItem
{
public:
    float radius = 20.0f;                  // canvas pixels
    float radiusHandleMinimum = 2.0f;      // never stored

    CCRoundRectItem() = default;

    int GetTypeId() const override { return kTypeId; }
    PLEXA_ITEM_KIND(CCTypeId::RoundRectItem, CCRectItem)
    std::shared_ptr<CCItem> Clone() const override { return CloneAs(*this); }
    bool InitForTool(int toolIndex) override;
    int GetPlacementCursorIndex() const override { return CCCursor::PlaceRoundRect; }
    void DescribeInfo(CIndentedJsonWriter& out) const override;
    // Box of the rotated outline.
    QRectF GetBounds() const override;

    // Four corners rounded to the effective radius (a plain rectangle for 0),
    // in the normalised frame.
    void AddOutline(CCPathSink& sink, const QRectF& frame) const override;

    // min(|radius|, width / 2, height / 2) for `frame`.
    double EffectiveRadius(const QRectF& frame) const;

    static constexpr const char* kRadiusDragText = "ドラッグ中  Alt:グリッド";

    void GetLocationInfo(CCLocationInfo& info) const override;
    void SetLocationInfo(const CCLocationInfo& info, const CCLocationInfo& before) override;

protected:
    // Tag 0x39 (no data), then tag 0x3A with the radius.
    void SerializeOwn(CArchive& ar) override;
    std::shared_ptr<CHitTestResultRectItemBase> NewHitResult() const override;
    void PaintShape(QPainter& g, const QRectF& frame) const override;
    bool HitTestBody(const QPointF& p, double tolerance, double& distance) const override;
    bool HitTestExtraHandles(const QPointF& p, double half,
                             CHitTestResultRectItemBase& result) const override;
    void DrawExtraHandles(QPainter& g, const QTransform& toWindow) const override;
    std::shared_ptr<COnMouseSelectResultItem> OnMouseSelectExtra(
        const CHitTestResultRectItemBase& hit) override;
    bool DragExtraHandle(const QPointF& p, int keys, const CHitTestResultRectItemBase& hit,
                         bool apply) override;
    CCPolygonOutline UnrotatedPolygonOutline() const override;

private:
    bool OffersRadiusHandle() const;
};
