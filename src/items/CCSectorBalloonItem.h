#pragma once

#include "items/CCCompoundShapeSupport.h"
#include "items/CCSectorItem.h"

// An elliptical speech balloon: the frame's ellipse without the gap between
// the directions tau - beta and tau + beta, closed through a tip instead of
// the centre. The tip lies in direction tau + delta at distance d (tipDistance)
// from the centre, in unit coordinates of the frame. The sector angles follow
// from tau and beta and are kept up to date with them.
class CCSectorBalloonItem : public CCSectorItem, public CCBalloonTail
{
public:
    static constexpr const char* kPlainDragText = "ドラッグ中";

    CCSectorBalloonItem();

    int GetTypeId() const override { return kTypeId; }
    PLEXA_ITEM_KIND(CCTypeId::SectorBalloonItem, CCSectorItem)
    std::shared_ptr<CCItem> Clone() const override { return CloneAs(*this); }
    bool InitForTool(int toolIndex) override { return toolIndex == CCTool::EllipseBalloon; }
    void DescribeInfo(CIndentedJsonWriter& out) const override;

    // The sector outline with the tip in place of the centre; control points
    // on the ellipse at tau and tau + beta, and the tip.
    bool BuildOutline(const QRectF& frame, COutline& out) const override;
    // The tail's control points (1 and 2) use the secondary brush.
    QBrush GetControlPointBrush(int index) const override;

    // Start = fold(tau + beta), end = fold(tau - beta).
    void UpdateSectorAngles();

    void GetLocationInfo(CCLocationInfo& info) const override;
    void SetLocationInfo(const CCLocationInfo& info, const CCLocationInfo& before) override;

protected:
    // The sector's records (0x1F, 0x66), then tag 0xCF: tau, beta, delta, d.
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
    CCUnitPoint Tip() const;
    QVector<float> StoredKey() const;
    QVector<float> m_storedFor;
};
