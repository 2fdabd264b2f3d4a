#pragma once

#include "items/CCClosedShapeProperty.h"
#include "items/CCItem.h"
#include "items/CCOutlineElement.h"
#include "platform/COnDemand.h"

#include <QBrush>
#include <QPainterPath>
#include <QPen>

class CCPathSink;
class CHitTestResultRectItemBase;

// Base of the items drawn inside a (possibly rotated) frame: the frame record
// and everything that only needs the frame: drawing with culling, the
// selection frame and its eight handles, hit testing, frame-handle drags and
// placement. The outline and fill come from the embedded CCClosedShapeProperty.
//
// Geometry work happens in the unrotated frame: points from the canvas are
// first turned about the frame centre by -rotation.
class CCRectItemBase : public CCItem, public CCClosedShapeProperty
{
public:
    // Frame of the unrotated item; rotation turns it about its centre.
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float rotation = 0.0f;          // [-18000, 18000]
    float defaultWidth = 128.0f;    // size of an item placed by a click
    float defaultHeight = 128.0f;

    // Extra handles (control points, radius handle) are offered only on frames
    // at least this wide and high.
    static constexpr float kExtraHandleMinimum = 2.0f;

    static constexpr const char* kCornerDragText =
        "ドラッグ中  Shift:縦横比維持  Ctrl:中心を固定  Alt:グリッド";
    static constexpr const char* kEdgeDragText = "ドラッグ中  Ctrl:中心を固定  Alt:グリッド";
    static constexpr const char* kPlacementText =
        "ドラッグ中  Shift:縦横比調整  Ctrl:ドラッグ開始点を中心に配置  Alt:グリッド";

    QRectF GetFrame() const { return QRectF(x, y, width, height); }
    void SetFrame(const QRectF& frame);

    PLEXA_ITEM_KIND(CCTypeId::RectItemBase, CCItem)
    bool HasProperty(QStringView className) const override;
    CCItemProperty* GetProperty() override;

    // Closed-shape record, frame record (tag 0x88), then SerializeOwn.
    void Serialize(CArchive& ar) override;
    std::shared_ptr<CCItem> FinishPlacement(const std::shared_ptr<CCItem>& self) override;
    bool IsInvisible() const override;

    // Fills and strokes the shape under the item's rotation; skipped when the
    // frame (widened by half the outline) misses the painter's clip.
    void Draw(QPainter& g, const CCDrawContext& ctx) const override;
    // Dashed selection frame, the eight handles (single selection only) and
    // the class's extra handles; `g` paints in window pixels.
    std::shared_ptr<CDrawSelResultItem> DrawHandles(
        QPainter& g, const CCHandleContext& view,
        const std::shared_ptr<CHitTestResultItem>& hot) const override;

    // withHandles: extra handles, frame handles, then the frame border (for
    // the selected item); without: the class's body test.
    std::shared_ptr<CHitTestResultItem> HitTest(const CHitTestParam& param,
                                                bool withHandles) const override;
    QRectF GetRedrawRect(const CCHandleContext& view,
                         const std::shared_ptr<CHitTestResultItem>& hot) const override;
    QRectF GetBounds() const override;
    bool GetConnectionFrame(CCConnectionFrame& out) const override;
    // The frame, turned with the item.
    bool GetLabelFrame(CCLabelFrame& out) const override;
    // The shape's own outline, turned.
    QPainterPath GetConnectionOutline() const override;

    std::shared_ptr<COnMouseSelectResultItem> OnMouseSelect(
        CPlexaDoc* doc, const CHitTestParam& param, int keys,
        const std::shared_ptr<CHitTestResultItem>& hit) override;
    bool WouldHandleDragChange(const QPointF& p, int keys,
                               const std::shared_ptr<CHitTestResultItem>& hit) const override;
    std::shared_ptr<COnDragResultItem> TrackHandleDrag(
        const QPointF& p, int keys, const std::shared_ptr<CHitTestResultItem>& hit) override;
    std::shared_ptr<COnDragResultItem> ApplyHandleDrag(
        const std::shared_ptr<CHitTestResultItem>& hit) override;

    void MoveBy(double dx, double dy) override;
    QPointF GetPosition() const override;
    void SetPosition(const QPointF& p) override;
    QPointF GetCenter() const override;
    bool GetRotation(float& out) const override;
    void RotateAbout(const QPointF& pivot, float angle) override;
    void ScaleAbout(const QPointF& pivot, double factor) override;

    std::shared_ptr<CUpdatePropertyResult> ApplyPropertyUpdate(const CIPUP& update) override;
    std::shared_ptr<CCmdMsgResultItem> OnCommand(int command) override;
    void ExecuteCommand(int command) override;
    bool UpdateCommandUI(int command, CCmdUI& ui) const override;
    // The frame and the shape's own numbers through GetLocationInfo and
    // SetLocationInfo; a confirmed record with a non-finite number or without
    // a positive width and height changes nothing.
    std::shared_ptr<CCItem> EditLocation(CCLocationEditor& editor) const override;
    // The coordinate dialog's record of this shape (frame, and what the
    // shape's kind adds).
    virtual void GetLocationInfo(CCLocationInfo& info) const;
    // Takes a confirmed record: afterwards GetLocationInfo shows the typed
    // numbers (up to float rounding). `before` is the record the dialog
    // opened with, so that parameters whose shown values did not change
    // keep their stored bits.
    virtual void SetLocationInfo(const CCLocationInfo& info, const CCLocationInfo& before);
    int GetContextMenu() const override;
    void DescribeInfo(CIndentedJsonWriter& out) const override;

    std::shared_ptr<CAllocationModeData> BeginPlacement(const QPointF& p) override;
    bool WouldPlacementChange(const std::shared_ptr<CAllocationModeData>& placement,
                              const QPointF& p, int keys) const override;
    std::shared_ptr<COnDragResultItem> TrackPlacement(
        const std::shared_ptr<CAllocationModeData>& placement, const QPointF& p,
        int keys) override;
    void EndPlacement(const std::shared_ptr<CAllocationModeData>& placement) override;

    // Style, path, fill and stroke, turned about the frame centre when rotated.
    void EmitHtml(CHtmlGenContext& writer) const override;
    // Registers a gradient fill with the writer's table.
    void PrepareHtml(CHtmlGenContext& writer) const override;

    // Height/width ratio of the undistorted shape.
    virtual double GetNaturalAspect() const;
    // Style flag passed to the writer's line-style emitter.
    virtual int EmitHtmlStyleFlag() const;
    // Writes "x.beginPath();" and the outline's path calls.
    void EmitHtmlPath(CHtmlGenContext& writer) const;
    // The shape's closed outline for `frame` (unrotated canvas coordinates),
    // fed to `sink`. The painter path and the page's path are both built from
    // it. By default the frame's rectangle.
    virtual void AddOutline(CCPathSink& sink, const QRectF& frame) const;

    // The outline as free-polygon points and segments on the canvas, the
    // item's rotation applied (command "自由多角形に変換").
    CCPolygonOutline GetPolygonOutline() const;

    // Frame-border test: outside `r` the distance to it, inside the distance to
    // the nearest side; a hit when that is at most `tolerance`.
    static CCItem::HITTESTRECTFRAMERESULT HitTestRectFrame(const QRectF& r, const QPointF& p,
                                                            double tolerance);

    // The edges a frame-handle drag to canvas point `p` gives (handles 1-8,
    // Shift and Ctrl from `keys`, grid snapping applied).
    QRectF DraggedFrame(const CHitTestResultRectItemBase& hit, const QPointF& p, int keys) const;

protected:
    CCRectItemBase();
    CCRectItemBase(const CCRectItemBase&) = default;
    CCRectItemBase& operator=(const CCRectItemBase&) = default;

    // The subclass's own records after the frame record.
    virtual void SerializeOwn(CArchive& ar);
    // The frame a pending handle drag in `hot` proposes, or the current one.
    virtual QRectF PendingFrame(const std::shared_ptr<CHitTestResultItem>& hot) const;
    // True when the aspect command would change the frame.
    bool AspectDiffers() const;

    // Unrotated box that drawing and repainting must cover for `frame`: the
    // frame itself, or more for shapes whose outline or handles reach beyond
    // it (balloon tips, star points).
    virtual QRectF ExtentFor(const QRectF& frame) const;
    // A fresh hit record of the class's kind.
    virtual std::shared_ptr<CHitTestResultRectItemBase> NewHitResult() const;
    // Painter path of the shape for `frame`, unrotated canvas coordinates:
    // by default AddOutline's.
    virtual QPainterPath ShapePath(const QRectF& frame) const;
    // Fills and strokes the shape in `frame` (the painter is already rotated).
    virtual void PaintShape(QPainter& g, const QRectF& frame) const;
    // Body test of the class at unrotated point `p`: true on a hit, with the
    // distance in canvas pixels.
    virtual bool HitTestBody(const QPointF& p, double tolerance, double& distance) const;
    // The straight-edged band test shared by rectangles and round rectangles.
    bool HitTestRectBand(const QPointF& p, double tolerance, double& distance) const;
    // Class handles tested before the frame handles (the radius handle,
    // control points); `half` is half a handle in canvas pixels.
    virtual bool HitTestExtraHandles(const QPointF& p, double half,
                                     CHitTestResultRectItemBase& result) const;
    // Draws the class's extra handles; `toWindow` maps unrotated canvas
    // coordinates to the painter's (rotated) window coordinates.
    virtual void DrawExtraHandles(QPainter& g, const QTransform& toWindow) const;
    // Press on an extra handle: the answer, or null when `hit` holds none.
    virtual std::shared_ptr<COnMouseSelectResultItem> OnMouseSelectExtra(
        const CHitTestResultRectItemBase& hit);
    // Drag of an extra handle to unrotated point `p`: applies it when `apply`
    // and answers whether it changes anything. False when `hit` holds none.
    virtual bool DragExtraHandle(const QPointF& p, int keys, const CHitTestResultRectItemBase& hit,
                                 bool apply);
    // The polygon outline before rotation, in canvas coordinates.
    virtual CCPolygonOutline UnrotatedPolygonOutline() const;

    // Canvas point turned into the unrotated frame (about the frame centre).
    QPointF ToUnrotated(const QPointF& p) const;
    // The item's rotation about its frame centre as a transform (exact at
    // right angles), and the box of ShapePath(frame) under it.
    QTransform RotationTransform() const;
    QRectF RotatedPathBounds() const;
    // Draws a handle-sized square centred on `windowPoint`.
    static void AddHandleSquare(QPainterPath& path, const QPointF& windowPoint);

    // Cached pen of the property, rebuilt when colour, width, dash or join
    // change, and the fill brush for a frame.
    const QPen& CachedPen() const;
    QBrush CachedFillBrush(const QRectF& frame) const;

private:
    struct CPenCache
    {
        bool valid = false;
        quint32 color = 0;
        float width = 0.0f;
        qint32 dash = 0;
        bool roundJoins = false;
        QPen pen;
    };
    struct CBrushCache
    {
        bool valid = false;
        CCColorSpec spec;
        QRectF frame;
        float rotation = 0.0f;
        QBrush brush;
    };
    struct CRotationCache
    {
        bool valid = false;
        float rotation = 0.0f;
        double sine = 0.0;
        double cosine = 1.0;
    };
    // Made when first drawn.
    COnDemand<CPenCache> m_penCache;
    COnDemand<CBrushCache> m_brushCache;
    mutable CRotationCache m_rotationCache;

    void RotationSinCos(double& sine, double& cosine) const;
};
