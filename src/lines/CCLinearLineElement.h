#pragma once

#include "lines/CCLineElement.h"

// A straight segment from P0 to P1. Also the base of the arc, which behaves
// as a straight segment while its bulge is zero.
class CCLinearLineElement : public CCLineElement
{
public:
    CCLinearLineElement() = default;

    std::shared_ptr<CCLineElement> Clone() const override;
    bool IsSameAs(const CCLineElement& other) const override;
    // Record tag 0xCC, version 0, no data.
    void Serialize(CArchive& ar) override;
    int GetKind() const override { return CCLineElementKind::Straight; }
    void AddTo(CCPathSink& sink, const QPointF& p0, const QPointF& p1) const override;
    bool HitDistance(const QPointF& p0, const QPointF& p1, const QPointF& point, double lineWidth,
                     double tolerance, double& distance) const override;
    QRectF GetQuickBounds(const QPointF& p0, const QPointF& p1) const override;
    bool GetArrowPlacement(const QPointF& p0, const QPointF& p1, double arrowLength, bool atEnd,
                           QPointF& tip, double& angle) const override;
    QRectF GetBounds(const QPointF& p0, const QPointF& p1) const override;
    std::shared_ptr<CCLineElement> EditByDialog(CCLineElementEditor& editor, QPointF& p0,
                                                QPointF& p1) const override;

protected:
    // The straight-segment answers, shared with the flat arc.
    static bool LineHitDistance(const QPointF& p0, const QPointF& p1, const QPointF& point,
                                double lineWidth, double tolerance, double& distance);
    static bool LineArrowPlacement(const QPointF& p0, const QPointF& p1, double arrowLength,
                                   bool atEnd, QPointF& tip, double& angle);
};
