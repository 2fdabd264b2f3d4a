#pragma once

#include "items/CCRectItemBase.h"

#include <QVarLengthArray>
#include <QVector>

// A point in unit coordinates of a frame: (u, v) lies at
// (x + u * width, y + v * height).
struct CCUnitPoint
{
    float u = 0.0f;
    float v = 0.0f;
    bool operator==(const CCUnitPoint&) const = default;
};

// Root of the shapes whose outline is a closed chain of segments kept in unit
// coordinates of the frame, so that the outline stretches with the frame.
// Control points are extra handles that carry the shape's parameters. The
// built path, pens and brushes are cached and rebuilt only when something
// they depend on changes.
class CCRectLineItemBase : public CCRectItemBase
{
public:
    static constexpr const char* kControlPointDragText = "ドラッグ中  Alt:グリッド";

    // The unit outline of a frame: element i joins point i to point i + 1,
    // the last one back to point 0.
    struct COutline
    {
        QVector<CCUnitPoint> points;
        QVector<CCOutlineElement> elements;
        QVector<CCUnitPoint> controlPoints;
        bool operator==(const COutline&) const = default;
    };

    QVector<CCUnitPoint> outlinePoints;
    QVector<CCOutlineElement> outlineElements;
    QVector<CCUnitPoint> controlPoints;
    // Control points are shown and hit only on frames at least this large.
    float controlPointMinimum = kExtraHandleMinimum;

    PLEXA_ITEM_KIND(CCTypeId::RectLineItemBase, CCRectItemBase)
    int GetPlacementCursorIndex() const override { return CCCursor::PlaceShape; }
    void DescribeInfo(CIndentedJsonWriter& out) const override;
    // The cached unit outline for `frame`: from the first point, each
    // segment's own call, then closed.
    void AddOutline(CCPathSink& sink, const QRectF& frame) const override;
    // Box of the rotated outline.
    QRectF GetBounds() const override;

    // Recomputes the unit outline for `frame` from the class parameters into
    // `out`; false when the frame gives no outline (zero width or height for
    // shapes that need both). By default the stored lists.
    virtual bool BuildOutline(const QRectF& frame, COutline& out) const;
    // Brush of the i-th control-point handle.
    virtual QBrush GetControlPointBrush(int index) const;

    // BuildOutline, or the diagonal (0, 0)-(1, 1) with no control points when
    // it answers false.
    COutline OutlineFor(const QRectF& frame) const;
    // Canvas position of a unit point in `frame`.
    static QPointF MapUnit(const QRectF& frame, const CCUnitPoint& p);

protected:
    CCRectLineItemBase() = default;
    CCRectLineItemBase(const CCRectLineItemBase&) = default;
    CCRectLineItemBase& operator=(const CCRectLineItemBase&) = default;

    // Tag 0x1F: points, elements (each with its kind), control points.
    void SerializeOwn(CArchive& ar) override;
    // Shapes whose stored lists follow from the frame and their parameters
    // bring them up to date before they are written.
    virtual void SyncStoredOutline();
    // Numbers besides the frame and the stored lists that BuildOutline reads;
    // part of the path cache's key.
    using CParameterList = QVarLengthArray<float, 8>;
    virtual CParameterList OutlineParameters() const;
    // True when the outline never leaves the frame, so that a point far from
    // the frame misses without the path being looked at. By default: every
    // stored point inside the unit square and every element straight.
    virtual bool OutlineStaysInFrame() const;
    // Status text of a control-point drag.
    virtual QString ControlPointStatusText(int index) const;
    // Moves control point `index` to unrotated point `p` (grab offset already
    // removed); applies it when `apply`. Answers whether anything changes.
    virtual bool DragControlPoint(int index, const QPointF& p, int keys, bool apply);

    std::shared_ptr<CHitTestResultRectItemBase> NewHitResult() const override;
    QPainterPath ShapePath(const QRectF& frame) const override;
    // The frame, widened to the outline and control points when they may
    // leave it.
    QRectF ExtentFor(const QRectF& frame) const override;
    bool HitTestBody(const QPointF& p, double tolerance, double& distance) const override;
    bool HitTestExtraHandles(const QPointF& p, double half,
                             CHitTestResultRectItemBase& result) const override;
    void DrawExtraHandles(QPainter& g, const QTransform& toWindow) const override;
    std::shared_ptr<COnMouseSelectResultItem> OnMouseSelectExtra(
        const CHitTestResultRectItemBase& hit) override;
    bool DragExtraHandle(const QPointF& p, int keys, const CHitTestResultRectItemBase& hit,
                         bool apply) override;
    CCPolygonOutline UnrotatedPolygonOutline() const override;

    bool OffersControlPoints() const;

private:
    struct CPathCache
    {
        bool valid = false;
        QRectF frame;
        QVector<CCUnitPoint> points;
        QVector<CCOutlineElement> elements;
        QVector<CCUnitPoint> controlPoints;
        CParameterList parameters;
        COutline outline;
        QPainterPath path;
        QRectF pathBounds;            // geometry only
        // Hit-test strokes, built on the first hit test after a change.
        bool wideValid = false;
        double wideTolerance = 0.0;
        float wideLineWidth = 0.0f;
        bool wideRoundJoins = false;
        QPainterPath wideStroke;
        bool ownValid = false;
        float ownLineWidth = 0.0f;
        qint32 ownDash = 0;
        bool ownRoundJoins = false;
        QPainterPath ownStroke;
    };
    COnDemand<CPathCache> m_pathCache;   // made when first drawn or hit-tested

    // Feeds unit outline `o` in `frame` to `sink` as one closed figure.
    static void AddUnitOutline(CCPathSink& sink, const QRectF& frame, const COutline& o);
    // The cache for `frame`, rebuilt when any input changed.
    const CPathCache& PathFor(const QRectF& frame) const;
    // The area the item's own pen covers along the cached path.
    const QPainterPath& OwnStroke() const;
};
