#pragma once

#include "items/CCConnection.h"
#include "items/CCItem.h"
#include "lines/CCLineElement.h"
#include "platform/COnDemand.h"

#include <QPainterPath>
#include <QPen>
#include <vector>

class CCItemList;
class CHitTestResultLineItemBase;
class CAllocationModeData_LineItemBase;

// The coordinate dialogs of a line's context menu: the segment dialogs of
// CCLineElementEditor and the point dialog.
class CCLineCoordinateEditor : public CCLineElementEditor
{
public:
    // x and y of one point and whether the whole line moves with it; true
    // when the user pressed OK.
    virtual bool EditPoint(QPointF& p, bool& moveWholeLine) = 0;
};

// One point of a line, in canvas units. The glue travels with the point
// through every edit of the line (reversing, cutting, joining, deleting
// points); it counts only while the point is the first or last one of an
// open line.
struct LinePoint
{
    float x = 0.0f;
    float y = 0.0f;
    bool selected = false;
    CCGlue glue;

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

    int GetTypeId() const override { return kTypeId; }
    PLEXA_ITEM_KIND(CCTypeId::LineItemBase, CCItem)
    bool IsLineFamily() const override { return true; }
    void DeepCopyParts() override;
    // Base record (tag 0xC8), then the subclass's style and closing records.
    void Serialize(CArchive& ar) override;
    // Drops coincident consecutive points (and a closed item's end points
    // that repeat the first point); null when fewer than two points remain.
    std::shared_ptr<CCItem> FinishPlacement(const std::shared_ptr<CCItem>& self) override;

    QRectF GetRedrawRect(const CCHandleContext& view,
                         const std::shared_ptr<CHitTestResultItem>& hot) const override;
    // The outline's control points widened by the farthest the pen reaches
    // past them, and the arrowheads: no stroke is built.
    QRectF GetPaintBounds() const override;
    bool IsInsideRect(const QRectF& rect) const override;
    // Union of the segments' tight bounds, without the stroke width.
    QRectF GetBounds() const override;
    // A closed item's label fills its bounds; an open line's sits on the
    // middle of its length, in a box kLabelWidth wide and of no height (so
    // it is centred there and wraps only when long).
    static constexpr double kLabelWidth = 240.0;
    bool GetLabelFrame(CCLabelFrame& out) const override;
    void ClearSubSelection() override;

    // ---- selection, dragging and placement (canvas side) ---------------------
    // Dashed outline, selected segments, point squares and segment handles in
    // window pixels.
    std::shared_ptr<CDrawSelResultItem> DrawHandles(
        QPainter& g, const CCHandleContext& view,
        const std::shared_ptr<CHitTestResultItem>& hot) const override;
    // withHandles: point and segment handles of the only selected item;
    // without: the stroke (widened by the tolerance) and the nearest segment.
    std::shared_ptr<CHitTestResultItem> HitTest(const CHitTestParam& param,
                                                bool withHandles) const override;
    // Press on a point, a segment handle or a segment: updates the point or
    // segment selection and says whether a handle drag starts.
    std::shared_ptr<COnMouseSelectResultItem> OnMouseSelect(
        CPlexaDoc* doc, const CHitTestParam& param, int keys,
        const std::shared_ptr<CHitTestResultItem>& hit) override;
    bool WouldHandleDragChange(const QPointF& p, int keys,
                               const std::shared_ptr<CHitTestResultItem>& hit) const override;
    // Moves the selected points (or the dragged end) or a segment handle to
    // follow canvas point p; the geometry changes at once.
    std::shared_ptr<COnDragResultItem> TrackHandleDrag(
        const QPointF& p, int keys, const std::shared_ptr<CHitTestResultItem>& hit) override;
    bool OnDragKeyStateChanged(int keys, const std::shared_ptr<CHitTestResultItem>& hit) override;
    // Ctrl during an end-point drag adds a corner; during a corner drag with
    // Shift it steps the reference point.
    bool WantsDragKey(const CCKeyInput& key,
                      const std::shared_ptr<CHitTestResultItem>& hit) const override;
    std::shared_ptr<COnDragResultItem> OnDragKey(
        const CCKeyInput& key, const std::shared_ptr<CHitTestResultItem>& hit) override;
    std::shared_ptr<COnDragResultItem> ApplyHandleDrag(
        const std::shared_ptr<CHitTestResultItem>& hit) override;

    std::shared_ptr<CAllocationModeData> BeginPlacement(const QPointF& p) override;
    bool WouldPlacementChange(const std::shared_ptr<CAllocationModeData>& placement,
                              const QPointF& p, int keys) const override;
    std::shared_ptr<COnDragResultItem> TrackPlacement(
        const std::shared_ptr<CAllocationModeData>& placement, const QPointF& p,
        int keys) override;
    // Ctrl while placing fixes the current end as a corner and goes on with a
    // new straight segment.
    bool OnPlacementKey(const std::shared_ptr<CAllocationModeData>& placement,
                        const CCKeyInput& key) override;
    // A click without a drag gives a 200 x 200 diagonal (and a polygon its
    // third corner); the new item leaves placement in segment mode.
    void EndPlacement(const std::shared_ptr<CAllocationModeData>& placement) override;

    // ---- point and segment commands (context menu 361) -----------------------
    std::shared_ptr<CCmdMsgResultItem> OnCommand(int command) override;
    void ExecuteCommand(int command) override;
    bool UpdateCommandUI(int command, CCmdUI& ui) const override;
    // UpdateCommandUI knowing the drawing the item is in: joining a line end
    // also needs another open line in it (or a line that can close itself).
    bool UpdateCommandUI(int command, CCmdUI& ui, const CCItemList& data) const;
    int GetContextSubMenu() const override;

    // The point or segment coordinates edited through `editor`; a changed
    // copy of the item, or null when the dialog was cancelled or nothing
    // changed (or the selection does not name one point or one segment).
    std::shared_ptr<CCItem> EditCoordinates(CCLineCoordinateEditor& editor) const;
    // EditCoordinates, for an editor that also offers the line dialogs.
    std::shared_ptr<CCItem> EditLocation(CCLocationEditor& editor) const override;

    // Action of "線を切る": replaces the line at `index` by the pieces between
    // its selected points. False (nothing changed) when it cannot be cut.
    static bool CutAtSelectedPoints(CCItemList& data, int index);
    // Action of "最寄りの線の端とつなぐ": joins the selected end of the open line
    // at `index` to the nearest end of another open line, or closes the line
    // onto itself. False (nothing changed) when there is nothing to join.
    static bool JoinToNearestEnd(CCItemList& data, int index);

    void MoveBy(double dx, double dy) override;
    QPointF GetPosition() const override;
    void SetPosition(const QPointF& p) override;
    // Mean of the points.
    QPointF GetCenter() const override;
    bool GetRotation(float& out) const override;
    void RotateAbout(const QPointF& pivot, float angle) override;
    void ScaleAbout(const QPointF& pivot, double factor) override;
    int GetContextMenu() const override { return CCMenu::LinePoints; }
    void DescribeInfo(CIndentedJsonWriter& out) const override;

    // ---- added by the line family -------------------------------------------
    // The item's pen (style, width, join) in canvas units.
    virtual QPen CreatePen() const = 0;
    // Widens a redraw rectangle by the arrowheads at the last and first point.
    virtual void AddArrowBounds(QRectF& rect, const QPointF& lastPoint,
                                const QPointF& firstPoint) const;
    // Keeps a fill's direction when the item is mirrored left-right / top-bottom.
    virtual void FlipFillHorizontally();
    virtual void FlipFillVertically();

    // ---- point editing helpers -------------------------------------------------
    int SelectedPointCount() const;
    int SelectedSegmentCount() const;
    // Index of the only selected point / segment, or -1.
    int SingleSelectedPoint() const;
    int SingleSelectedSegment() const;
    // Deletes the selected points; refused as a whole (false, nothing
    // changed) when the item would be left invalid.
    bool DeleteSelectedPoints();
    // Deletes the selected segments with their end points.
    bool CanDeleteSelectedSegments() const;
    void DeleteSelectedSegments();
    // Reverses the point order (a closed item keeps point 0 first).
    void ReversePoints();
    // Makes point `index` of a closed item point 0.
    void MakeStartPoint(int index);
    // The turn (degrees) that makes the only selected segment horizontal or
    // vertical, and which of the two it is; false without one selected segment.
    bool SegmentAlignment(double& degrees, bool& vertical) const;
    // Mirrors left-right (horizontal) or top-bottom about the points' mean.
    void Flip(bool horizontal);
    // Open line whose selected end can be joined to its own other end.
    bool CanCloseOntoItself() const;

    // ---- glued ends (open lines) ----------------------------------------------
    // What the last point (atEnd) or the first point is glued to; free for a
    // closed item.
    CCGlue GetGlue(bool atEnd) const;
    // Glues (or with a free CCGlue frees) an end of an open line.
    void SetGlue(bool atEnd, const CCGlue& glue);
    // Some end of an open line is glued.
    bool HasGlue() const;
    // Frees every point that carries glue without being an end of an open
    // line (a former end that became a corner); true when one did.
    bool DropInnerGlue();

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
    // The outline fed to `sink`: one figure through every segment, closed
    // for a closed item. The painter path and the page's path come from it.
    void AddOutline(CCPathSink& sink) const;
    // "x.beginPath();" and the outline as page script.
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

    // The outline stroked with a pen of `width` (flat caps), kept while the
    // geometry and the pen stay the same: hit tests run on every pointer move.
    struct HitOutlineCache
    {
        int generation = -1;
        qreal width = -1.0;
        Qt::PenJoinStyle join = Qt::MiterJoin;
        qreal miterLimit = 0.0;
        QPainterPath outline;
    };
    bool OnStrokedOutline(HitOutlineCache& cache, const QPointF& p, qreal width,
                          Qt::PenJoinStyle join, qreal miterLimit) const;

    bool OutlineIsCurrent() const;
    void RebuildOutline() const;

    bool m_closed;
    // Made when first drawn or hit-tested.
    COnDemand<OutlineCache> m_outline;
    COnDemand<StrokeCache> m_stroke;
    COnDemand<HitOutlineCache> m_hitWide;   // widened by the hit tolerance
    COnDemand<HitOutlineCache> m_hitOwn;    // the item's own pen
    mutable int m_generation = 0;
};
