#pragma once

#include "lines/CCLinearLineElement.h"

// A circular arc through P0, P1 and the arc midpoint
// M = (P0 + P1)/2 + bulge * (-dy, dx) with (dx, dy) = P1 - P0: the bulge is the
// signed sagitta as a fraction of the chord. Negative bulges sweep clockwise
// on screen, positive ones anticlockwise; zero is the straight chord.
class CCArcLineElement : public CCLinearLineElement
{
public:
    static constexpr float kDefaultBulge = -0.25f;

    // Circle and sweep of the arc for given end points (bulge != 0). Angles
    // are degrees, clockwise on the y-down canvas from east.
    struct ArcGeometry
    {
        QPointF centre;
        double radius = 0.0;
        double startAngle = 0.0;
        double sweep = 0.0;
        QRectF bounds;      // tight rectangle of the arc
    };

    CCArcLineElement() = default;
    explicit CCArcLineElement(float bulgeValue) : bulge(bulgeValue) {}

    float bulge = kDefaultBulge;

    // The arc geometry of the element between p0 and p1 (cached).
    const ArcGeometry& GetArcGeometry(const QPointF& p0, const QPointF& p1) const;
    // Sweep in degrees for the dialog: 0 for a flat arc.
    double SweepDegrees(const QPointF& p0, const QPointF& p1) const;
    // The bulge that gives a sweep of `angleDegrees` (positive clockwise).
    static float BulgeForAngle(double angleDegrees);
    // Times the geometry was computed (not copied by Clone).
    int GeometryBuildCount() const { return m_builds; }

    std::shared_ptr<CCLineElement> Clone() const override;
    bool IsSameAs(const CCLineElement& other) const override;
    // Straight record (0xCC), then tag 0xCF version 0 with the bulge.
    void Serialize(CArchive& ar) override;
    int GetKind() const override { return CCLineElementKind::Arc; }
    void AddTo(CCPathSink& sink, const QPointF& p0, const QPointF& p1) const override;
    void GetHandlePoints(const QPointF& p0, const QPointF& p1, QVector<QPointF>& out) const override;
    bool HitDistance(const QPointF& p0, const QPointF& p1, const QPointF& point, double lineWidth,
                     double tolerance, double& distance) const override;
    bool DragHandle(int handleIndex, const QPointF& p0, const QPointF& p1, const QPointF& point,
                    bool apply) override;
    QRectF GetQuickBounds(const QPointF& p0, const QPointF& p1) const override;
    bool GetArrowPlacement(const QPointF& p0, const QPointF& p1, double arrowLength, bool atEnd,
                           QPointF& tip, double& angle) const override;
    QRectF GetBounds(const QPointF& p0, const QPointF& p1) const override;
    void Mirror() override;
    void Reverse() override;
    bool IsCurved() const override;
    std::shared_ptr<CCLineElement> EditByDialog(CCLineElementEditor& editor, QPointF& p0,
                                                QPointF& p1) const override;

private:
    mutable ArcGeometry m_geometry;
    mutable bool m_geometryValid = false;
    mutable QPointF m_keyP0;
    mutable QPointF m_keyP1;
    mutable float m_keyBulge = 0.0f;
    mutable int m_builds = 0;
};
