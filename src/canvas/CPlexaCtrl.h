#pragma once

#include "canvas/CCanvasContextMenus.h"
#include "canvas/CCanvasCursors.h"
#include "canvas/CCanvasDropData.h"
#include "canvas/CCanvasEditor.h"
#include "canvas/CCanvasEditorHost.h"
#include "canvas/CCanvasHitTest.h"
#include "canvas/CCanvasKeys.h"
#include "canvas/CCanvasTextDrop.h"
#include "canvas/CCanvasLayers.h"
#include "canvas/CCanvasViewTransform.h"
#include "canvas/CConnectionMarks.h"
#include "canvas/CSelectionSeries.h"
#include "items/CCItemTypes.h"

#include <QAbstractScrollArea>
#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <array>
#include <functional>
#include <memory>

class CCData;
class CCanvasViewLink;
class CHitTestParam;
class CCheckerBackground;
class CCItem;
class CCmdMsgResultItem;
class CKeyInputResultItem;
class CLocationInfoDialog;
class CPlexaDoc;
class QDrag;
class QDropEvent;
class QTimer;

// The window in which the drawing is shown: it maps window pixels to canvas
// coordinates (zoom and scrolling), composes each frame from three off-screen
// layers (items, a cache of the items below the selection, and the composed
// frame with selection frames, handles, caret and status strip), scrolls by
// shifting those layers, zooms with Ctrl and the wheel, and keeps the caret
// and the input method in step with the text being edited.
//
// It never holds items: every operation looks up the document's current
// drawing afresh, because an edit or an undo may replace it.
class CPlexaCtrl : public QAbstractScrollArea, private CCanvasEditorHost
{
    Q_OBJECT

public:
    static constexpr int kCaretTimerId = 1000;
    static constexpr int kQuickDrawTimerId = 1001;
    static constexpr int kCaretIntervalMs = 500;
    static constexpr int kQuickDrawIntervalMs = 500;
    // How long the window waits after an edit before it draws ahead the rows
    // above and below the client area (so a drag does not pay for them on
    // every step); after a scroll it draws them as soon as it is idle.
    static constexpr int kDrawAheadDelayMs = 250;
    static constexpr int kHitTolerance = 4;        // window pixels
    static constexpr int kCheckerCell = 16;        // window pixels

    CPlexaCtrl(CPlexaDoc& doc, std::shared_ptr<CCheckerBackground> background, QWidget* parent = nullptr);
    ~CPlexaCtrl() override;

    CPlexaDoc& Document() const override { return m_doc; }
    void SetViewLink(CCanvasViewLink* link) { m_link = link; }

    // ---- view transform ----------------------------------------------------
    const CCanvasViewTransform& Transform() const { return m_view; }
    double Zoom() const override { return m_view.zoom; }
    QPoint ScrollPos() const { return m_view.scrollPos; }
    QPointF WindowToCanvas(const QPointF& w) const override { return m_view.WindowToCanvas(w); }
    QPointF CanvasToWindow(const QPointF& c) const { return m_view.CanvasToWindow(c); }
    QRect CanvasRectToWindow(const QRectF& r) const { return m_view.CanvasRectToWindow(r); }

    // Zooms so that the canvas point under window point p stays there, with
    // quick drawing until timer 1001 ends it.
    void SetZoomAt(double zoom, const QPointF& p);
    // Restores a saved zoom and scroll position (quick drawing as SetZoomAt).
    void SetZoomAndScroll(double zoom, const QPoint& scroll);
    // Zoom commands of the View menu, the view bar and their keys: the whole
    // canvas or the selection's bounds fitted into the window (within the
    // zoom limits) and centred; 100 %; one spin step in or out about the
    // window's centre. The view bar is told the new zoom.
    void FitCanvas();
    bool FitSelection();
    void ZoomStep(int steps);
    // The centre of the part of the canvas the window shows (the canvas's
    // centre when none of it is shown), canvas coordinates.
    QPointF VisibleCanvasCentre() const;
    // Scrolls to pos (each axis may lie outside 0 … scrollMax by up to the
    // overscroll), shifting the layers and repainting the uncovered bands.
    void ScrollTo(const QPoint& pos);
    // Extent and range from the current canvas and client size.
    void UpdateScrollBars();

    // ---- painting -----------------------------------------------------------
    // Composes the frame within clip (window pixels) into the compose layer:
    // items (from the cache where it holds them) when redrawItems or where
    // the items layer does not hold them yet, then the overlays.
    // invalidateCache drops the cache of the items below the selection first.
    void PaintCanvas(const QRect& clip, bool invalidateCache, bool redrawItems);
    // PaintCanvas, then shows the result at once.
    void RepaintWindowRect(const QRect& rect, bool invalidateCache, bool redrawItems);
    // Redraws the window pixels a canvas rectangle covers (items kept in the
    // cache stay as they are).
    void RepaintCanvasRect(const QRectF& canvasRect);
    // Items that change in place outside a gesture (a property series): the
    // window pixels they cover are recorded before and after the change, then
    // repainted together.
    void RecordItemsRect(const std::vector<std::shared_ptr<CCItem>>& items);
    // Items of the drawing changed in place of others: the cache of the items
    // below the selection stops below the lowest of them, so that they are
    // drawn as they are now (lines glued to a dragged item lie anywhere in
    // the z-order).
    void UncacheItems(const std::vector<std::shared_ptr<CCItem>>& items);
    void RepaintRecorded() { FlushRepaint(false); }
    // Everything is drawn afresh at the next paint.
    void InvalidateAll();
    // The checker tile from the chosen preset.
    void RebuildCheckerBrush();

    // ---- selection, hit test, status -----------------------------------------
    // After every selection change: the cache split, a new undo step for the
    // next change, and the view bars.
    void SelectionChanged() override;
    // The pixel budget of pictures dropped onto the canvas ("BitmapPasteMaxPixels").
    void SetPasteMaxPixels(qint64 pixels) { m_pasteMaxPixels = pixels; }
    // What lies under a window point: all items, or the selected ones first.
    CCanvasHitRecord HitTestAt(const QPoint& windowPoint, bool allItems) override;
    // Sets the status strip text; true when the strip must be repainted
    // (text or edge differ from what was last drawn).
    bool SetStatusText(const QString& text) override;
    const QString& StatusText() const { return m_statusText; }
    // The text the strip last drew (what the screen shows).
    const QString& ShownStatusText() const { return m_lastStatusText; }
    bool StatusAtTop() const { return m_statusAtTop; }
    float StatusHeight() const { return m_statusHeight; }
    // The strip's window rectangle at its current edge.
    QRect StatusStripRect() const;

    // ---- caret and input method -----------------------------------------------
    // The caret of the text being edited: four corners in zoomed pixels
    // relative to the canvas origin; none hides it.
    void SetCaret(const std::optional<std::array<QPointF, 4>>& quad);
    bool IsCaretShown() const { return m_caretQuad.has_value(); }
    bool CaretPhase() const { return m_caretPhase; }
    bool IsComposing() const { return m_composing; }
    void RedrawCaret();
    // The window pixels a caret quad covers (empty when it lies nowhere).
    QRect CaretWindowRect(const std::array<QPointF, 4>& quad) const;
    // Where the input method composes (the caret's first corner), in which
    // font, and the text it reconverts (the single selected item's).
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // ---- state shown by tests and the view ---------------------------------
    bool IsPointerOverApp() const { return m_pointerOverApp; }
    bool IsFastDraw() const { return m_fastDraw; }
    bool IsCacheActive() const { return m_cacheActive; }
    int CacheSplit() const { return m_cacheSplit; }
    qint64 LayerMemoryBytes() const { return m_layers.MemoryBytes(); }
    const CCanvasCursors& Cursors() const { return m_cursors; }
    // The client area as the window last showed it (the composed frame).
    // Device pixels at the screen's ratio, carrying that ratio.
    QImage ShownFrame() const
    {
        QImage frame = m_layers.compose.copy(m_layers.ToDevice(ClientRect()));
        frame.setDevicePixelRatio(m_layers.Ratio());
        return frame;
    }
    // Device pixels per window pixel of the layers (the screen's ratio).
    double DeviceRatio() const { return m_layers.Ratio(); }
    // Items drawn since the last call (every layer), for measuring repaints.
    int TakeItemsDrawnCount();

    // ---- mouse editing (CPlexaCtrlMouse.cpp) -------------------------------------
    // A view hint bit: the canvas window has already painted what the change
    // touched, so the views leave their repaint to it.
    static constexpr int kHintPaintedByCanvas = 0x20000;
    // The running gesture; idle (no button down) between gestures.
    const CCanvasGesture& Gesture() const { return m_editor.Gesture(); }
    // Shows a context menu at a global point. The main window supplies it, so
    // that the entries are its command route's actions; without one no
    // context menu opens (a window on its own has no route to run them).
    using ContextMenuHandler = std::function<void(const CCanvasMenu& menu, const QPoint& globalPos)>;
    void SetContextMenuHandler(ContextMenuHandler handler) { m_contextMenuHandler = std::move(handler); }
    // Runs the system drag that a drag of the selection becomes once it
    // leaves the window (CPlexaCtrlDragOut.cpp), offering `actions`; without
    // one, QDrag::exec.
    using DragOutRunner = std::function<Qt::DropAction(QDrag& drag, Qt::DropActions actions)>;
    void SetDragOutRunner(DragOutRunner runner) { m_dragOutRunner = std::move(runner); }
    // The menu a right-button press on item `index` (or on nothing, -2)
    // opens: the item's own, or menu 360's first pop-up.
    CCanvasMenu ContextMenuFor(int index) const;

    // ---- text dragged out of and dropped into text boxes (CPlexaCtrlTextDrop.cpp) ----
    // Replaces the system's drag loop (tests deliver the drop events
    // themselves); an empty runner restores QDrag::exec.
    void SetDragRunner(CCanvasDragRunner runner) { m_dragRunner = std::move(runner); }
    // The text item that would take the running drag, if any.
    const CCanvasTextDropTarget& TextDropTarget() const { return m_textDropTarget; }
    // The item whose connection points show, and the point that would take
    // a line end (none while no points show).
    const std::optional<CCGlueLinks::CConnectionTarget>& ShownConnectionTarget() const
    {
        return m_connectionMarks.Target();
    }

    // ---- command route (CPlexaCtrlCommands.cpp) -------------------------------------
    // The canvas window's stop on the command route: a single selected item
    // is offered each command and each enabling query first; what it does
    // not take goes on along the route.
    // Command 32938 "座標" shows the item's coordinate dialog
    // (CPlexaCtrlLocation.cpp).
    bool OnCommand(int id);
    bool UpdateCommandUI(int id, CCmdUI& ui) const;
    // Runs the coordinate dialogs in place of exec() (tests type into them).
    using LocationDialogRunner = std::function<int(CLocationInfoDialog& dialog)>;
    void SetLocationDialogRunner(LocationDialogRunner runner) { m_locationRunner = std::move(runner); }

    // Rotates the selection by `step` (hundredths of a degree) or scales it
    // by `factor`. The first step of a series opens one undo step (kind 2
    // or 3) and fixes the pivot; `last` closes the series.
    void RotateSelection(float step, bool last);
    void ScaleSelection(float factor, bool last);
    bool IsRotationSeriesOpen() const { return m_series.IsRotationOpen(); }
    bool IsScalingSeriesOpen() const { return m_series.IsScalingOpen(); }

    // ---- keys and typing (CPlexaCtrlKeys.cpp) ----------------------------------------
    // Puts the caret (and the input method) where the single selected text
    // item that is being edited has it; hides it otherwise.
    void SyncCaret() override;
    // The composition the input method shows at the caret; empty when none.
    const QString& PreeditText() const { return m_preedit; }

protected:
    bool event(QEvent* event) override;
    // The pointer leaving the canvas takes the connection points it showed.
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Drop target (CPlexaCtrlDrop.cpp).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // ---- what the canvas editor asks of the window (CPlexaCtrlMouse.cpp) ----
    CHitTestParam MakeHitParam(const QPointF& canvasPoint) const override;
    void RecordItemRect(int index) override;
    void RecordCanvasRect(const QRectF& rect) override;
    void RequestFullRepaint() override { m_fullRepaint = true; }
    void SetGestureCursor(int cursor) override;
    void AnnounceChange(int hint) override;
    void CanvasSizeChanged() override { UpdateScrollBars(); }
    void ShowConnectionPoints(const std::optional<CCGlueLinks::CConnectionTarget>& target) override;
    void FlushRepaint(bool whole) override;
    void RepaintStatusNow() override;
    void TakeFocus() override;
    void ShowHoverCursor(const QPoint& p) override;
    void ShowContextMenu(int index, const QPoint& windowPoint) override;
    std::optional<bool> AskCopyOrMove(const QPoint& windowPoint) override;
    // The hit result handed to the item under a running handle drag.
    std::shared_ptr<CHitTestResultItem> DragHitFor(int index) const;
    // A move of the selection whose pointer (`global`, screen pixels) left
    // the top-level window ends here and a system drag carrying a copy of
    // the selection starts; true when it did (CPlexaCtrlDragOut.cpp).
    bool StartDragOutIfLeft(const QPoint& global);
    // A drop of that drag back onto this canvas: the move it began as; false
    // when the drop is not that drag's.
    bool DropOwnDragOut(QDropEvent* event);

    // ---- commands, keys and typing ----
    // The single selected item and its index; null unless exactly one valid
    // item is selected.
    std::shared_ptr<CCItem> SingleSelected(int* index = nullptr) const;
    // Carries out an item's answer to command `id` (steps 1–7 of the route).
    void RunItemCommand(int id, int index, const CCmdMsgResultItem& answer);
    // Carries out an item's answer to a key (`key`) or to typed text (`text`).
    void RunKeyAnswer(int index, const CKeyInputResultItem& answer, const CCKeyInput* key, const QString* text);
    // Typed or committed text for the single selected item; false when no
    // item took it.
    bool TypeText(const QString& text);
    // Shows a caret in the label of item `index` (making an empty label when
    // it has none) at the end of its text, or under canvas point `at`; with
    // `text` it types it there as the first step of typing. False when the
    // item holds no label.
    bool StartLabelEditing(int index, const QString* text, const std::optional<QPointF>& at = std::nullopt);
    // Ends the caret of the single selected item's label; false when none
    // was shown.
    bool EndLabelEditing();
    void NudgeSelection(const QPointF& offset);
    // Selects the run of the caret's line (offsets relative to the caret, in
    // UTF-16 units) that the input method's next commit replaces.
    void SelectForReplacement(int start, int length);
    // The input method's composition at the caret (window pixels, the
    // painter's origin at the canvas origin).
    void DrawPreedit(QPainter& g) const;

    // ---- text drag and drop ----
    // Drags the text in `data` (taken over) out of text item `index`, pressed
    // at window point `press`; after a move that landed elsewhere the dragged
    // selection leaves the item (an emptied item leaves the drawing).
    CDragOutOutcome DragTextOut(int index, QMimeData* data, const QPoint& press) override;
    void RemoveDraggedText(int index, int changeKind);
    // Finds the text item under `windowPoint` that takes `data`; repaints
    // when the drop caret moves.
    void UpdateTextDropTarget(const QMimeData& data, const QPointF& windowPoint);
    void ClearTextDropTarget();
    // Drops `data` into the target text item as one undo step; false when
    // the item took nothing.
    bool DropIntoText(const QMimeData& data, bool move);
    // A drop event over a text drop target (CPlexaCtrlDrop.cpp).
    void DropOntoText(QDropEvent* event);

private:
    const CCData* Data() const;
    QRect ClientRect() const { return QRect(QPoint(0, 0), m_view.clientSize); }
    // The client area and the rows the items layer holds above and below
    // it, in window pixels.
    QRect ItemsArea() const
    {
        return ClientRect().adjusted(0, -CCanvasLayers::kDrawAhead, 0, CCanvasLayers::kDrawAhead);
    }
    // The canvas rectangle the window shows: the drawing's, or the one a
    // running drag of the canvas border proposes (canvas units).
    QRectF ShownCanvasRect() const;
    // Zooms to `zoom` with canvas point `centre` at the window's centre
    // (scrolled before the canvas's start when it is smaller than the
    // window, as arrow steps may), and tells the view bar.
    void ShowCentred(double zoom, const QPointF& centre);
    bool HandleZoomCommand(int id);
    // SetZoomAndScroll; with mayOverscroll the position may lie up to the
    // overscroll beyond the range.
    void ApplyZoomAndScroll(double zoom, const QPoint& scroll, bool mayOverscroll);
    // Follows the screen's device pixel ratio: true when it changed (the
    // layers then hold nothing).
    bool SyncDeviceRatio();
    // Draws what the items layer lacks of the rows beyond the client area.
    void DrawAhead();
    void RenderItems(QImage& layer, const QRect& clip, int first, int end);
    // Draws the items layer within clip (window pixels), over a copy of the
    // cache when the cache is valid, and marks clip as current.
    void DrawItemsLayer(const QRect& clip);
    void DrawOverlays(const QRect& clip);
    void OnScrollAction(Qt::Orientation axis, int action);
    void OnScrollValue(Qt::Orientation axis, int value);
    void ScrollAxis(Qt::Orientation axis, int pos, bool setBar);
    void ScrollLayers(int dx, int dy);
    void SetBars();
    void UpdateInputMethod();
    void OnCaretTimer();
    void OnQuickDrawTimer();
    QTimer* MakeTimer(int id, int intervalMs);
    // Command 32938 for the single selected item: its coordinate dialog, and
    // on OK with a change the changed copy in its place as one undo step.
    bool EditSelectedLocation();
    bool CanEditSelectedLocation(CCmdUI& ui) const;

    CPlexaDoc& m_doc;
    LocationDialogRunner m_locationRunner;
    std::shared_ptr<CCheckerBackground> m_background;
    CCanvasViewLink* m_link = nullptr;
    CCanvasViewTransform m_view;
    CCanvasLayers m_layers;
    CCanvasCursors m_cursors;
    QImage m_measuringSurface;
    QPainter m_measuring;

    QBrush m_checkerBrush;
    bool m_cacheActive = false;
    int m_cacheSplit = 0;
    bool m_cacheValid = false;
    bool m_fastDraw = false;
    bool m_fastDrawDegraded = false;
    bool m_pointerOverApp = false;
    QRegion m_composed;            // composed and waiting to be shown
    // Where the items layer holds the drawing as it is now (window pixels,
    // within ItemsArea). A repaint of the overlays alone (pointer over the
    // program, caret, status strip) may come before the first paint of a
    // region, e.g. while the window is mapped, and a scroll may uncover rows
    // not drawn ahead: the items are drawn there first rather than composing
    // an empty layer.
    QRegion m_itemsCurrent;
    int m_itemsDrawn = 0;
    bool m_settingBars = false;

    QString m_statusText;
    QString m_lastStatusText;
    bool m_statusAtTop = false;
    bool m_lastStatusAtTop = false;
    float m_statusHeight = 10.0f;

    std::optional<std::array<QPointF, 4>> m_caretQuad;
    bool m_caretPhase = false;
    bool m_composing = false;
    bool m_focused = false;

    QTimer* m_caretTimer = nullptr;
    QTimer* m_quickDrawTimer = nullptr;
    QTimer* m_drawAheadTimer = nullptr;

    CCanvasEditor m_editor{*this};
    QRectF m_gestureDirty;         // canvas units touched since the last repaint
    bool m_fullRepaint = false;    // the gesture's step needs the whole frame
    ContextMenuHandler m_contextMenuHandler;
    DragOutRunner m_dragOutRunner;
    // The system drag of items this window runs, while it runs.
    struct COwnDragOut
    {
        const QMimeData* mime = nullptr;
        QPointF pressCanvasPoint;
    };
    std::optional<COwnDragOut> m_ownDragOut;

    CKeyDownState m_keyDown;
    CTypedTextCollector m_typed;
    QString m_preedit;
    CSelectionSeries m_series{m_doc};

    CCanvasTextDragSource m_textDrag;
    CCanvasTextDropTarget m_textDropTarget;
    CConnectionMarks m_connectionMarks;
    CCanvasDragRunner m_dragRunner;
    CCanvasDropOffer m_dropOffer;  // what the running drag offers
    bool m_dropRightButton = false;
    qint64 m_pasteMaxPixels = 256000000;
};
