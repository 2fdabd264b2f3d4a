#pragma once

#include "items/CCItem.h"
#include "lines/CCLineElement.h"

#include <QPainterPath>
#include <QPen>
#include <vector>

// One point of a line, in canvas units.
struct LinePoint
{
    float x = 0.0f;
    float y = 0.0f;
    bool selected = false;

    QPointF Pos() const { return QPointF(x, y); }
};

// One segment of a line: its shape between two consecutive points.
struct LineSegment
{
    std::shared_ptr<CCLineElement> element;
    bool selected = false;
};

// A chain of points in canvas coordinates joined by segments of their own
// shape (straight, arc, Bezier); everything open lines and free polygons
// share: geometry, outline path, bounds, transformation, record. Segment i
// runs from point i to point i + 1; a closed item's last segment runs from
// the last point back to point 0, so it has as many segments as points, an
// open one has one fewer.
class CCLineItemBase : public CCItem
{
public:
    std::vector<LinePoint> points;
    std::vector<LineSegment> segments;
    bool segmentMode = false;   // selection and commands work on segments
    // Sum of all rotations applied, [-18000, 18000]; not stored.
    float rotation = 0.0f;

    bool IsClosed() const { return m_closed; }
    // Start and end point of segment i (the closing segment ends at point 0).
    QPointF SegmentStart(size_t i) const { return points[i].Pos(); }
    QPointF SegmentEnd(size_t i) const { return points[(i + 1) % points.size()].Pos(); }
    // Appends a point with a segment of the shape `element` (straight when
    // null): on an open line every point but the first brings the segment
    // that reaches it; on a closed item every point brings the segment that
    // leaves it, the last one closing back to point 0.
    void AppendPoint(const QPointF& p, std::shared_ptr<CCLineElement> element);

    int GetTypeId() const override { return CCTypeId::LineItemBase; }
    bool IsKindOf(int typeId) const override;
    bool IsLineFamily() const override { return true; }
    void DeepCopyParts() override;
    // Base record (tag 0xC8), then the subclass's style and closing records.
    void Serialize(CArchive& ar) override;
    // Drops coincident consecutive points (and a closed item's end points
    // that repeat the first point); null when fewer than two points remain.
    std::shared_ptr<CCItem> FinishPlacement(const std::shared_ptr<CCItem>& self) override;

    QRectF GetRedrawRect(const CCHandleContext& view,
                         const std::shared_ptr<CHitTestResultItem>& hot) const override;
    bool IsInsideRect(const QRectF& rect) const override;
    // Union of the segments' tight bounds, without the stroke width.
    QRectF GetBounds() const override;
    void ClearSubSelection() override;

    void MoveBy(double dx, double dy) override;
    QPointF GetPosition() const override;
    void SetPosition(const QPointF& p) override;
    // Mean of the points.
    QPointF GetCenter() const override;
    bool GetRotation(float& out) const override;
    void RotateAbout(const QPointF& pivot, float angle) override;
    void ScaleAbout(const QPointF& pivot, double factor) override;
    int GetContextMenu() const override { return CCMenu::LinePoints; }
    void DescribeInfo(QJsonObject& out) const override;

    // ---- added by the line family -------------------------------------------
    // The item's pen (style, width, join) in canvas units.
    virtual QPen CreatePen() const = 0;
    // Widens a redraw rectangle by the arrowheads at the last and first point.
    virtual void AddArrowBounds(QRectF& rect, const QPointF& lastPoint,
                                const QPointF& firstPoint) const;
    // Keeps a fill's direction when the item is mirrored left-right / top-bottom.
    virtual void FlipFillHorizontally();
    virtual void FlipFillVertically();

    // ---- derived geometry (cached) ------------------------------------------
    // The outline: every segment in order, closed for a closed item; winding fill.
    const QPainterPath& GetOutlinePath() const;
    // Box of every point and every segment handle.
    QRectF GetHandleBounds() const;
    // Box of the outline stroked with the item's pen (without dashes).
    QRectF GetStrokeBounds() const;
    // Times the outline was rebuilt. Derived caches use it as the version of
    // the geometry they were built from.
    int GeometryGeneration() const;

protected:
    explicit CCLineItemBase(bool closed) : m_closed(closed) {}
    CCLineItemBase(const CCLineItemBase&) = default;
    CCLineItemBase& operator=(const CCLineItemBase&) = default;

    // The subclass's style record and closing record.
    virtual void SerializeOwn(CArchive& ar) = 0;
    // The outline as page script: a new path through every segment, closed
    // for a closed item.
    void EmitHtmlPath(CHtmlGenContext& writer) const;
    // At least one segment between two points: something to draw.
    bool HasGeometry() const { return points.size() >= 2 && !segments.empty(); }

private:
    struct OutlineCache
    {
        bool valid = false;
        std::vector<QPointF> points;
        std::vector<std::shared_ptr<const CCLineElement>> elements;
        QPainterPath path;
        QRectF handleBounds;
    };
    struct StrokeCache
    {
        bool valid = false;
        int generation = -1;
        qreal width = 0.0;
        Qt::PenJoinStyle join = Qt::MiterJoin;
        qreal miterLimit = 0.0;
        Qt::PenCapStyle cap = Qt::FlatCap;
        QRectF bounds;
    };

    bool OutlineIsCurrent() const;
    void RebuildOutline() const;

    bool m_closed;
    mutable OutlineCache m_outline;
    mutable StrokeCache m_stroke;
    mutable int m_generation = 0;
};
