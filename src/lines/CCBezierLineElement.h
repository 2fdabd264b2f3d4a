#pragma once

#include "lines/CCLineElement.h"
#include "platform/COnDemand.h"

#include <QPainterPath>
#include <QPolygonF>

// A cubic Bezier segment whose two control points are kept in chord
// coordinates (along, across): absolute = P0 + along * d + across * (dy, -dx)
// with d = (dx, dy) = P1 - P0. A positive `across` lies to the left of the
// direction of travel on screen.
class CCBezierLineElement : public CCLineElement
{
public:
    struct ChordPoint
    {
        float along = 0.0f;
        float across = 0.0f;
    };

    CCBezierLineElement() = default;
    CCBezierLineElement(ChordPoint c1, ChordPoint c2) : control1(c1), control2(c2) {}

    ChordPoint control1{0.5f, 0.5f};
    ChordPoint control2{0.5f, -0.5f};

    // Absolute control points between p0 and p1 (cached with the curve path).
    void GetControlPoints(const QPointF& p0, const QPointF& p1, QPointF& c1, QPointF& c2) const;
    // Point of the curve at t (Bernstein form, double precision).
    static QPointF CurvePoint(const QPointF& p0, const QPointF& c1, const QPointF& c2,
                              const QPointF& p1, double t);
    // Times the curve cache (controls, path, quick bounds) was built.
    int GeometryBuildCount() const { return m_builds; }

    std::shared_ptr<CCLineElement> Clone() const override;
    bool IsSameAs(const CCLineElement& other) const override;
    // Tag 0xC8 version 0, then control1 and control2 (along, across each).
    void Serialize(CArchive& ar) override;
    int GetKind() const override { return CCLineElementKind::Bezier; }
    void AddTo(CCPathSink& sink, const QPointF& p0, const QPointF& p1) const override;
    void AddControlLines(QPainterPath& path, const QPointF& p0, const QPointF& p1) const override;
    void GetHandlePoints(const QPointF& p0, const QPointF& p1, QVector<QPointF>& out) const override;
    bool HitDistance(const QPointF& p0, const QPointF& p1, const QPointF& point, double lineWidth,
                     double tolerance, double& distance) const override;
    bool DragHandle(int handleIndex, const QPointF& p0, const QPointF& p1, const QPointF& point,
                    bool apply) override;
    QRectF GetQuickBounds(const QPointF& p0, const QPointF& p1) const override;
    bool GetArrowPlacement(const QPointF& p0, const QPointF& p1, double arrowLength, bool atEnd,
                           QPointF& tip, double& angle) const override;
    // Bounds of 17 samples of the curve (the ends and t = 1/16 .. 15/16).
    QRectF GetBounds(const QPointF& p0, const QPointF& p1) const override;
    void Mirror() override;
    void Reverse() override;
    bool IsCurved() const override;
    std::shared_ptr<CCLineElement> EditByDialog(CCLineElementEditor& editor, QPointF& p0,
                                                QPointF& p1) const override;

private:
    // Inputs a cache entry was computed from.
    struct Key
    {
        QPointF p0, p1;
        ChordPoint c1, c2;
        bool Matches(const QPointF& a, const QPointF& b, const ChordPoint& k1,
                     const ChordPoint& k2) const;
    };
    struct CurveCache
    {
        bool valid = false;
        Key key;
        QPointF c1, c2;
        QPainterPath path;       // the curve alone
        mutable QPolygonF polyline;   // the curve flattened, for distance tests
        mutable bool polylineValid = false;
        QRectF quickBounds;
    };
    struct SampledCache
    {
        bool valid = false;
        Key key;
        QRectF bounds;
    };
    struct ArrowCache
    {
        bool valid = false;
        Key key;
        double length = 0.0;
        bool placed = false;
        QPointF tip;
        double angle = 0.0;
    };

    // Built on first use: a drawing loaded only to be listed or converted
    // never needs them, and the element stays a few dozen bytes.
    struct Caches
    {
        CurveCache curve;
        SampledCache sampled;
        ArrowCache arrow[2];   // start, end
    };

    const CurveCache& Curve(const QPointF& p0, const QPointF& p1) const;

    COnDemand<Caches> m_caches;
    mutable int m_builds = 0;
};
