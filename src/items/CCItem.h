#pragma once

#include "items/CCItemTypes.h"
#include "items/CCKind.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringView>
#include <memory>
#include <utility>

class CIndentedJsonWriter;
class QPainterPath;
struct CCConnectionFrame;

// Abstract base of every drawing item. Items are always held by shared
// pointers: the drawing's item list, undo snapshots, clipboard copies and hit
// results share them, and an item is cloned before it is changed.
//
// Coordinates are canvas pixels (float, pixel centres on integers) unless a
// comment says otherwise; angles are hundredths of a degree, clockwise on the
// y-down canvas.
class CCItemLabel;
class CCLocationEditor;
struct CCLabelFrame;
struct CCLocationInfo;

class CCItem
{
public:
    virtual ~CCItem() = default;

    // Result of the frame-border test of rect-framed items.
    struct HITTESTRECTFRAMERESULT
    {
        bool hit = false;
        float distance = 0.0f;     // canvas pixels
    };

    // ---- identity -------------------------------------------------------
    // The type id written in front of the item's record.
    virtual int GetTypeId() const = 0;
    // True for the class's own id, every id on its path to CCItem, and 0.
    // Each class declares its id and base once with PLEXA_ITEM_KIND; callers
    // ask through IsKind and KindCast (items/CCKind.h).
    virtual bool IsKindOf(int typeId) const { return IsKindOfId(typeId); }
    static constexpr int kTypeId = 0;
    static constexpr bool IsKindOfId(int typeId) { return typeId == kTypeId; }
    // True when the item carries the named style mix-in
    // ("CCClosedShapeProperty", "CCLineProperty", "CCImageProperty").
    virtual bool HasProperty(QStringView className) const;
    // The mix-in HasProperty names, or null.
    virtual CCItemProperty* GetProperty();
    virtual bool IsLineFamily() const;

    // ---- copies ---------------------------------------------------------
    // New shared item with all fields copied; DeepCopyParts runs on the copy.
    virtual std::shared_ptr<CCItem> Clone() const = 0;
    // Replaces shared line or text elements by private copies.
    virtual void DeepCopyParts();
    // A copy for paste and duplicate; image items also drop the render-cache id.
    virtual std::shared_ptr<CCItem> Duplicate() const;

    // ---- making and storing --------------------------------------------
    // Configures a new item for a placement tool index; false cancels.
    virtual bool InitForTool(int toolIndex);
    // The item record (storing or loading).
    virtual void Serialize(CArchive& ar);
    // Called when a placement ends: the item to keep (usually self) or null
    // to discard it.
    virtual std::shared_ptr<CCItem> FinishPlacement(const std::shared_ptr<CCItem>& self);
    virtual bool IsInvisible() const;
    // Editing state kept across undo (text items only).
    virtual std::shared_ptr<CCItemEditingState> GetEditingState() const;
    virtual void RestoreEditingState(const std::shared_ptr<CCItemEditingState>& state);

    // ---- drawing --------------------------------------------------------
    // Paints the item in canvas coordinates (the painter's transform maps
    // canvas to device). During a handle drag it paints the pending geometry
    // held in ctx.dragHit. Drawing never changes model state.
    virtual void Draw(QPainter& g, const CCDrawContext& ctx) const;
    // Selection frame and handles, in window pixels (canvas scaled by zoom/100).
    virtual std::shared_ptr<CDrawSelResultItem> DrawHandles(
        QPainter& g, const CCHandleContext& view, const std::shared_ptr<CHitTestResultItem>& hot) const;

    // ---- hit testing and geometry --------------------------------------
    virtual std::shared_ptr<CHitTestResultItem> HitTest(const CHitTestParam& param,
                                                        bool withHandles) const;
    // Canvas rectangle to repaint for the item (and its handles at this zoom).
    virtual QRectF GetRedrawRect(const CCHandleContext& view,
                                 const std::shared_ptr<CHitTestResultItem>& hot) const = 0;
    // Canvas rectangle holding every pixel Draw paints (without handles),
    // for skipping the item when only part of the canvas is painted; it may
    // be larger than the ink, and is meant to be cheaper than the redraw
    // rectangle. The default is the redraw rectangle at 100 %.
    virtual QRectF GetPaintBounds() const;
    // True when the whole of GetBounds lies inside rect (edges included).
    virtual bool IsInsideRect(const QRectF& rect) const;
    // Axis-aligned box of the rotated outline; empty by default.
    virtual QRectF GetBounds() const;

    // ---- mouse ------------------------------------------------------------
    // Keys are mouse-message flags (CCKeys::Shift, CCKeys::Ctrl).
    virtual std::shared_ptr<COnMouseSelectResultItem> OnMouseSelect(
        CPlexaDoc* doc, const CHitTestParam& param, int keys,
        const std::shared_ptr<CHitTestResultItem>& hit);
    virtual void ClearSubSelection();
    virtual bool WouldHandleDragChange(const QPointF& p, int keys,
                                       const std::shared_ptr<CHitTestResultItem>& hit) const;
    virtual bool OnDragKeyStateChanged(int keys, const std::shared_ptr<CHitTestResultItem>& hit);
    virtual std::shared_ptr<COnDragResultItem> TrackHandleDrag(
        const QPointF& p, int keys, const std::shared_ptr<CHitTestResultItem>& hit);
    virtual bool WantsDragKey(const CCKeyInput& key,
                              const std::shared_ptr<CHitTestResultItem>& hit) const;
    virtual std::shared_ptr<COnDragResultItem> OnDragKey(
        const CCKeyInput& key, const std::shared_ptr<CHitTestResultItem>& hit);
    virtual std::shared_ptr<COnDragResultItem> ApplyHandleDrag(
        const std::shared_ptr<CHitTestResultItem>& hit);

    // ---- keyboard and typing (text items) ---------------------------------
    virtual std::shared_ptr<CKeyInputResultItem> ClassifyKey(CPlexaDoc* doc, const CCKeyInput& key);
    virtual void ApplyKey(const CCKeyInput& key);
    virtual std::shared_ptr<CKeyInputResultItem> ClassifyText(const QString& text);
    // False when the item refused the text (the window layer sounds the
    // error beep).
    virtual bool ApplyText(const QString& text);

    // ---- position, rotation, scale ----------------------------------------
    virtual void MoveBy(double dx, double dy) = 0;
    virtual QPointF GetPosition() const = 0;
    virtual void SetPosition(const QPointF& p) = 0;
    virtual QPointF GetCenter() const = 0;
    // Writes the rotation; true when the item can rotate.
    virtual bool GetRotation(float& rotation) const = 0;
    virtual void RotateAbout(const QPointF& pivot, float angle) = 0;
    // RotateAbout about GetCenter.
    virtual void Rotate(float angle);
    virtual void ScaleAbout(const QPointF& pivot, double factor);

    // ---- properties and commands --------------------------------------------
    virtual bool WillApplyPropertyUpdate(const CIPUP& update, bool wholeItem);
    virtual std::shared_ptr<CUpdatePropertyResult> ApplyPropertyUpdate(const CIPUP& update);
    virtual std::shared_ptr<CCmdMsgResultItem> OnCommand(int command);
    virtual void ExecuteCommand(int command);
    virtual bool UpdateCommandUI(int command, CCmdUI& ui) const;
    virtual int GetContextMenu() const;
    // Command 32938 "座標": shows the item's coordinate dialog through
    // `editor`. On OK with a change, a changed copy to put in the item's
    // place; null on cancel, on unchanged values and for items without one.
    virtual std::shared_ptr<CCItem> EditLocation(CCLocationEditor& editor) const;
    // Which pop-up of the GetContextMenu resource to show (0 unless the item
    // offers several, as the line items do).
    virtual int GetContextSubMenu() const;

    // ---- drag and drop onto the item (text items) ---------------------------
    // Whether data dragged over the item at the param's point would go into
    // the item (null: the item does not take it there).
    virtual std::shared_ptr<COleDropHitTestResultItem> QueryDrop(const QMimeData& data,
                                                                 const CHitTestParam& param) const;
    // Whether a drop with that answer is taken (the canvas has filled in
    // fromSelf). A refused place shows no drop and does nothing.
    virtual bool AcceptsDropAt(const std::shared_ptr<COleDropHitTestResultItem>& hit) const;
    // Takes the dropped data; false when nothing changed.
    virtual bool ApplyDrop(const QMimeData& data,
                           const std::shared_ptr<COleDropHitTestResultItem>& hit);
    // Shows where a drop would land, in window pixels as DrawHandles draws.
    virtual void DrawDropCaret(QPainter& g, const CCHandleContext& view,
                               const std::shared_ptr<COleDropHitTestResultItem>& hit) const;
    virtual QString GetReconversionText() const;

    // ---- placement ------------------------------------------------------------
    virtual int GetPlacementCursorIndex() const;
    virtual std::shared_ptr<CAllocationModeData> BeginPlacement(const QPointF& p);
    virtual bool WouldPlacementChange(const std::shared_ptr<CAllocationModeData>& placement,
                                      const QPointF& p, int keys) const;
    virtual std::shared_ptr<COnDragResultItem> TrackPlacement(
        const std::shared_ptr<CAllocationModeData>& placement, const QPointF& p, int keys);
    virtual bool OnPlacementKey(const std::shared_ptr<CAllocationModeData>& placement,
                                const CCKeyInput& key);
    virtual void EndPlacement(const std::shared_ptr<CAllocationModeData>& placement);

    // ---- pictures and output ---------------------------------------------------
    // Adds the picture and render-cache ids the item uses.
    virtual void CollectPictureIds(QList<qint64>& ids) const;
    virtual qint64 GetPixelCount() const;
    // JavaScript canvas output; PrepareHtml registers colours, fonts and
    // pictures with the writer beforehand.
    virtual void EmitHtml(CHtmlGenContext& writer) const;
    virtual void PrepareHtml(CHtmlGenContext& writer) const;

    // Adds the item's own fields to its entry in `plexa --info` output.
    virtual void DescribeInfo(CIndentedJsonWriter& out) const;

    // ---- connection points (items/CCConnection.h) ------------------------------
    // The frame whose points line ends glue to; false for items without one
    // (lines, free polygons).
    virtual bool GetConnectionFrame(CCConnectionFrame& out) const;
    // The outline an end glued to the item as a whole meets, on the canvas:
    // the turned frame unless the item has a shape of its own. Only asked of
    // items with a connection frame.
    virtual QPainterPath GetConnectionOutline() const;

    // ---- label (items/CCItemLabel.h) -------------------------------------------
    // Where a label of the item sits; false for items that hold none. The
    // default is none.
    virtual bool GetLabelFrame(CCLabelFrame& out) const;
    bool CanHoldLabel() const;
    // The item's label, or null. A label is private to its item (Clone
    // copies it), so change it only on an item the edit owns.
    const std::shared_ptr<CCItemLabel>& Label() const { return m_label; }
    void SetLabel(std::shared_ptr<CCItemLabel> label) { m_label = std::move(label); }
    // True while the label shows a caret.
    bool IsEditingLabel() const;
    // Places and draws (emits) the label, if the item has a non-empty one or
    // one being edited. Called after Draw (EmitHtml) by whoever draws items.
    void DrawLabel(QPainter& g, const CCDrawContext& ctx) const;
    void PrepareLabelHtml(CHtmlGenContext& writer) const;
    void EmitLabelHtml(CHtmlGenContext& writer) const;
    // Canvas box of the label's ink (text overflowing the item included),
    // empty without one: painting and repainting unite it with the item's.
    QRectF LabelBounds() const;

    // The item's identity, what glued line ends name. A clone keeps it (a
    // clone takes the item's place); a new item and a duplicate get one no
    // other item of this run of the program has. Never stored: files name
    // items by their place in the list.
    quint64 ItemId() const { return m_itemId; }
    // Gives the item a fresh identity (for copies that join a drawing beside
    // the item they were copied from).
    void RenewItemId();
    // Trades identities (a copy drag leaves the original's identity with
    // the item that stays).
    static void SwapItemIds(CCItem& a, CCItem& b) { std::swap(a.m_itemId, b.m_itemId); }

    // Selected flag mirroring the drawing's selection list (not stored).
    bool m_selected = false;
    // Free per-item word: copied by Clone, never stored.
    quint64 m_userWord = 0;

protected:
    CCItem();
    CCItem(const CCItem&) = default;
    CCItem& operator=(const CCItem&) = default;

    // Shared tail of every Clone: copies, then deep-copies private parts.
    template <typename T>
    static std::shared_ptr<CCItem> CloneAs(const T& self)
    {
        std::shared_ptr<T> copy = std::make_shared<T>(self);
        copy->DeepCopyParts();
        copy->CopyOwnLabel();
        return copy;
    }

    // Gives a copy its own label (Clone's copy shares the original's).
    void CopyOwnLabel();

private:
    quint64 m_itemId;
    std::shared_ptr<CCItemLabel> m_label;
};

using CCItemPtr = std::shared_ptr<CCItem>;
