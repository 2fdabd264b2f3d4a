#pragma once

#include "items/CCColorSpec.h"
#include "items/CCItem.h"
#include "items/CCItemList.h"

#include <QList>
#include <QRectF>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CArchive;
class CCSavedViewState;
class CUpdatePropertyResult_Canvas;

// A hit on one of the eight resize handles of the canvas border. A handle hit
// has distance 0 so that it wins over any item hit.
struct CCanvasHandleHit
{
    int handle = 0;          // CCData::CanvasHandle
    double distance = 0.0;
};

// The canvas rectangle an edge or corner drag of the canvas border proposes,
// in the current canvas coordinates (whole canvas pixels).
struct CCanvasEdges
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    // As GetCanvasRect gives a canvas: pixel centres at whole numbers.
    QRectF CanvasRect() const
    {
        return QRectF(left - 0.5, top - 0.5, static_cast<double>(right) - left, static_cast<double>(bottom) - top);
    }
};

// One complete drawing: canvas settings, items bottom first, the selection as
// item indices in selection order, and the bookkeeping undo snapshots need.
// Copies are shallow: they share item objects, which are cloned before change.
// The item list and the selection come from CCItemList.
class CCData : public CCItemList
{
public:
    static constexpr quint8 kTag = 0x44;
    // Version 3 adds the glue of line ends, version 4 the labels of items;
    // a drawing without either is written as version 2, one with glue but
    // no label as version 3, as before each existed.
    static constexpr quint16 kVersion = 4;
    static constexpr quint16 kVersionWithGlue = 3;
    static constexpr quint16 kVersionWithoutGlue = 2;
    // No canvas drag makes the canvas narrower or lower than this.
    static constexpr int kMinResizeExtent = 8;

    // Handle codes on the canvas border.
    enum CanvasHandle : int {
        HandleLeft = 1, HandleTopLeft = 2, HandleTop = 3, HandleTopRight = 4,
        HandleRight = 5, HandleBottomRight = 6, HandleBottom = 7, HandleBottomLeft = 8,
    };

    int width = 1000;
    int height = 1000;
    CCColorSpec background = CCColorSpec::SolidColor(0xFFFFFFFFu);

    std::vector<std::pair<int, std::shared_ptr<CCItemEditingState>>> itemStates;
    std::vector<std::shared_ptr<CCSavedViewState>> viewStates;
    bool wholeCanvas = false;

    // The canvas record (tag 0x44): size, background, items, selection, the
    // whole-canvas flag and (version 3) the glue of line ends as item
    // indices. Versions 0 and 1 store the background as an int colour;
    // version 0 lacks the flag. Loading replaces this drawing's contents only
    // when the whole record was read; glue that names nothing usable is
    // dropped, and glued ends are put on their points.
    void Serialize(CArchive& ar);

    std::shared_ptr<CCItem> CreatePolygonItem(const CCPolygonOutline& outline,
                                              const CCClosedShapeProperty& style,
                                              float rotation) const override;

    // A shallow copy: the same item objects, editing states and view states;
    // own lists.
    std::shared_ptr<CCData> ShallowCopy() const { return std::make_shared<CCData>(*this); }

    // ---- canvas geometry --------------------------------------------------
    // (x, y, w, h) of the canvas in canvas coordinates: the proposed
    // rectangle while a resize drag runs, else (-0.5, -0.5, width, height).
    QRectF GetCanvasRect() const;
    // The resize handle at p (canvas coordinates) at this zoom (percent).
    // Handles exist only while nothing is selected.
    std::optional<CCanvasHandleHit> HitTestCanvasHandles(const QPointF& p, double zoom) const;
    // Where the handle sits on the current canvas rectangle.
    QPointF CanvasHandlePoint(int handle) const;
    // Where the handle sits on canvas rectangle r.
    static QPointF HandlePointOn(const QRectF& r, int handle);

    // ---- canvas resize by dragging a handle -------------------------------
    // The rectangle a drag of `handle` by dx, dy (the pointer's travel since
    // the press, in canvas units) proposes; no side gets shorter than
    // kMinResizeExtent.
    CCanvasEdges ResizedEdges(int handle, double dx, double dy) const;
    // True when that travel would move any edge of the canvas.
    bool WouldResizeChange(int handle, double dx, double dy) const;
    // Makes the proposed rectangle the canvas. When the top-left corner moved,
    // every item is moved along so the drawing keeps its place; the items are
    // cloned first unless `continuing` (they were cloned when the step began).
    std::shared_ptr<CUpdatePropertyResult_Canvas> ApplyResize(const CCanvasEdges& edges, bool continuing);

    // Applies a CIPUP_Canvas update (width, height, background); null for
    // any other kind of update.
    std::shared_ptr<CUpdatePropertyResult_Canvas> ApplyPropertyUpdate(const CIPUP& update);

    // ---- selection --------------------------------------------------------
    void SetFlagsFromSelection();
    // Clears the selection, then selects every flagged item in index order.
    void SetSelectionFromFlags();
    // Ends each selected item's sub-selection (in selection order), then
    // empties the list.
    void ClearSelection();
    void SelectAll();
    bool HasSelection() const { return !selection.empty(); }
    // Selected items in selection order; indices out of range are skipped.
    std::vector<std::shared_ptr<CCItem>> GetSelectedItems() const;
    // Replaces every selected item by its clone so a change to it never
    // reaches older snapshots that share it.
    void CloneSelectedItems();

    // ---- structural edits (inside a change) -------------------------------
    void DeleteSelected();
    void BringToFront();
    void SendToBack();
    // Puts a copy of every selected item (CCItem::Duplicate), moved by
    // `offset` canvas units, on top in z-order; the copies become the
    // selection. Nothing happens without a selection.
    // Copied lines stay glued among the copies; their other ends come free.
    void DuplicateSelected(QPointF offset);

    // ---- saving and background --------------------------------------------
    // Drops items that draw nothing, degenerate items and items wholly
    // outside the canvas; selected survivors stay selected, with their
    // points and segments unselected. Run on a copy: items shared with other
    // drawings are cloned before anything on them changes.
    void SaveCleanup();
    // True when the background covers everything below it / paints nothing.
    bool IsBackgroundOpaque() const;
    bool IsBackgroundTransparent() const;

    // ---- undo bookkeeping --------------------------------------------------
    // Asks every item for its editing state and keeps the non-empty ones.
    void StoreItemStates();
    // Hands the kept states back to the items at their indices.
    void RestoreItemStates() const;
    // Picture and render-cache ids in use by the items.
    QList<qint64> CollectPictureIds() const;
};
