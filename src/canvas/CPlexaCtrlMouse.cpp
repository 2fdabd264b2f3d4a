// The mouse side of the canvas window: a press, the moves while the button is
// held and the release make one gesture — placing a new item, dragging a
// handle of an item or of the canvas frame, a rubber band, or moving and
// copying the selection. Items answer what a press or a drag step does to
// them; this file opens and closes the undoable change around it and repaints
// what the gesture touched.

#include "CPlexaCtrl.h"

#include "document/CPlexaDoc.h"
#include "items/CAllocationModeData.h"
#include "items/CCustomDragFncParam.h"
#include "items/CDrawResources.h"
#include "items/CGridSettings.h"
#include "items/CHitTestResultItem.h"
#include "items/CIPUP.h"
#include "items/COnDragResultItem.h"
#include "items/COnMouseSelectResultItem.h"
#include "model/CCData.h"
#include "platform/CAppMessage.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <algorithm>

namespace {

namespace Flags = CCanvasMouseFlags;

const QString kMoveStatus = QStringLiteral("ドラッグ中  Shift:水平/垂直移動  Ctrl:コピー  Alt:グリッド");
const QString kCanvasFrameStatus = QStringLiteral("Alt: グリッド");

constexpr int kVkShift = 0x10;
constexpr int kVkControl = 0x11;
constexpr int kVkMenu = 0x12;
constexpr int kAltBit = 0x20;     // in the modifier snapshot beside Shift and Ctrl

bool IsSelected(const CCData& data, int index)
{
    return std::find(data.selection.begin(), data.selection.end(), index) != data.selection.end();
}

bool ValidItem(const CCData& data, int index)
{
    return index >= 0 && index < static_cast<int>(data.items.size());
}

} // namespace

// ---- Qt events --------------------------------------------------------------------

void CPlexaCtrl::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    OnPress(event->position().toPoint(), Flags::From(event->buttons(), event->modifiers()), false);
}

void CPlexaCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    OnPress(event->position().toPoint(), Flags::From(event->buttons(), event->modifiers()), true);
}

void CPlexaCtrl::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (StartDragOutIfLeft(event->globalPosition().toPoint()))
        return;
    OnMove(event->position().toPoint(), Flags::From(event->buttons(), event->modifiers()));
}

void CPlexaCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // A release of the other button while one is held is not the gesture's.
    const Qt::MouseButton held = m_gesture.rightButton ? Qt::RightButton : Qt::LeftButton;
    if (m_gesture.buttonDown ? event->button() != held
                             : event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    // The released button is no longer in buttons(); the items see it as
    // the button of the gesture.
    int flags = Flags::From(event->buttons(), event->modifiers());
    flags |= event->button() == Qt::RightButton ? Flags::RButton : Flags::LButton;
    OnRelease(event->position().toPoint(), flags, false);
}

bool CPlexaCtrl::OnGestureKey(const CCKeyInput& key)
{
    CCanvasGesture& g = m_gesture;
    CCData* data = m_doc.GetData().get();
    if (!data || data->selection.size() != 1)
        return false;
    const bool hadSelection = data->HasSelection();
    if (g.placing) {
        if (!ValidItem(*data, m_placingIndex))
            return false;
        RecordItemRect(m_placingIndex);
        if (data->items[size_t(m_placingIndex)]->OnPlacementKey(g.allocationData, key))
            RecordItemRect(m_placingIndex);
        RepaintAfterGesture(hadSelection, false);
        return true;
    }
    const int index = g.hitRecord.index;
    if (!g.handleDrag || !g.undoOnFirstMove || !ValidItem(*data, index) || data->selection.front() != index)
        return false;
    if (!g.changeBegun) {
        if (!data->items[size_t(index)]->WantsDragKey(key, g.hitRecord.result))
            return false;
        m_doc.BeginChange(CCChangeKind::NewStep, this);
        m_doc.CloneSelectionForChange();
        g.changeBegun = true;
        g.dragStarted = true;
        data = m_doc.GetData().get();
    }
    RecordItemRect(index);
    const std::shared_ptr<COnDragResultItem> answer = data->items[size_t(index)]->OnDragKey(key, g.hitRecord.result);
    if (answer && (answer->changed || answer->displayChanged))
        RecordItemRect(index);
    RepaintAfterGesture(hadSelection, false);
    return true;
}

void CPlexaCtrl::InterruptGesture()
{
    if (m_gesture.buttonDown && !m_releasing)
        OnRelease(m_lastPoint, m_gesture.lastFlags, true);
}

void CPlexaCtrl::OnModifiersChanged(int virtualKey, bool down)
{
    int bit = 0;
    switch (virtualKey) {
    case kVkShift: bit = Flags::Shift; break;
    case kVkControl: bit = Flags::Ctrl; break;
    case kVkMenu: bit = kAltBit; break;
    default: return;
    }
    const int snapshot = down ? (m_modifierSnapshot | bit) : (m_modifierSnapshot & ~bit);
    if (snapshot == m_modifierSnapshot)
        return;
    m_modifierSnapshot = snapshot;
    if (!m_gesture.buttonDown || m_releasing)
        return;
    // The pointer did not move, but what Shift, Ctrl and Alt do did change.
    const int flags = (m_gesture.lastFlags & Flags::Buttons) | (snapshot & (Flags::Shift | Flags::Ctrl));
    OnMove(m_lastPoint, flags);
}

// ---- helpers ------------------------------------------------------------------------

CHitTestParam CPlexaCtrl::MakeHitParam(const QPointF& canvasPoint) const
{
    const CCData* data = Data();
    CHitTestParam param;
    param.moreThanOneSelected = data && data->selection.size() > 1;
    param.selected = true;
    param.x = canvasPoint.x();
    param.y = canvasPoint.y();
    param.tolerance = kHitTolerance / m_view.Scale();
    param.zoom = m_view.zoom;
    param.measuring = const_cast<QPainter*>(&m_measuring);
    return param;
}

std::shared_ptr<CHitTestResultItem> CPlexaCtrl::DragHitFor(int index) const
{
    if (m_gesture.buttonDown && m_gesture.handleDrag && m_gesture.hitRecord.index == index && index >= 0)
        return m_gesture.hitRecord.result;
    return nullptr;
}

void CPlexaCtrl::RecordItemRect(int index)
{
    const CCData* data = Data();
    if (!data || !ValidItem(*data, index))
        return;
    CCHandleContext view;
    view.zoom = m_view.zoom;
    view.multipleSelected = data->selection.size() > 1;
    view.selected = IsSelected(*data, index);
    m_gesture.Record(data->items[size_t(index)]->GetRedrawRect(view, DragHitFor(index)));
}

void CPlexaCtrl::RecordSelectedRects()
{
    const CCData* data = Data();
    if (!data)
        return;
    for (int index : data->selection)
        RecordItemRect(index);
}

void CPlexaCtrl::AnnounceSelectionChange()
{
    // The canvas repaints the gesture itself (RepaintAfterGesture).
    m_doc.UpdateAllViews(CPlexaDoc::HintSelection | kHintPaintedByCanvas);
    SelectionChanged();
}

void CPlexaCtrl::RepaintAfterGesture(bool hadSelection, bool statusChanged)
{
    const CCData* data = Data();
    const QRectF dirty = m_gesture.TakeDirty();
    if (!data)
        return;
    if (m_fullRepaint || hadSelection != data->HasSelection() || statusChanged) {
        m_fullRepaint = false;
        RepaintWindowRect(ClientRect(), false, true);
    } else if (dirty.isValid() && !dirty.isEmpty()) {
        RepaintCanvasRect(dirty);
    }
}

void CPlexaCtrl::SetGestureCursor(int cursor)
{
    viewport()->setCursor(m_cursors.At(cursor));
}

void CPlexaCtrl::ShowHoverCursor(const QPoint& p)
{
    const CCData* data = Data();
    if (!data)
        return;
    const int tool = m_doc.GetToolIndex();
    if (tool >= 0 && m_doc.GetPrototype()) {
        SetGestureCursor(m_doc.GetPrototype()->GetPlacementCursorIndex());
    } else if (tool == CCTool::RangeSelect) {
        SetGestureCursor(CCCursor::Arrow);
    } else {
        const CCanvasHitRecord hit = HitTestAt(p, false);
        SetGestureCursor(hit.index == CCanvasHitRecord::kNothing ? CCCursor::Arrow : hit.cursor);
    }
}

CCanvasMenu CPlexaCtrl::ContextMenuFor(int index) const
{
    const CCData* data = Data();
    if (data && !ValidItem(*data, index) && data->selection.size() == 1)
        index = data->selection.front();
    if (data && ValidItem(*data, index)) {
        const CCItem& item = *data->items[size_t(index)];
        CCanvasMenu menu = CCanvasContextMenus::Menu(item.GetContextMenu(), item.GetContextSubMenu());
        if (!menu.entries.isEmpty())
            return menu;
    }
    return CCanvasContextMenus::Menu(CCMenu::Default, 0);
}

void CPlexaCtrl::ShowContextMenu(int index, const QPoint& windowPoint)
{
    if (m_contextMenuHandler)
        m_contextMenuHandler(ContextMenuFor(index), viewport()->mapToGlobal(windowPoint));
}

// ---- press ---------------------------------------------------------------------------

void CPlexaCtrl::OnPress(const QPoint& p, int flags, bool doubleClick)
{
    CCanvasGesture& g = m_gesture;
    if (g.buttonDown || m_releasing || !Data())
        return;
    const int itemFlags = flags | (doubleClick ? Flags::DoubleClick : 0);
    g.Reset();
    m_fullRepaint = false;
    m_placingIndex = -1;
    g.pressFlags = flags;
    g.lastFlags = flags;
    g.pressPoint = p;
    m_lastPoint = p;
    g.pressCanvasPoint = WindowToCanvas(p);
    m_modifierSnapshot = (flags & (Flags::Shift | Flags::Ctrl))
                         | (CGridSettings::Application().altHeld ? kAltBit : 0);

    const bool hadSelection = Data()->HasSelection();
    bool selectionChanged = false;
    bool statusChanged = false;
    const int tool = m_doc.GetToolIndex();
    g.hitRecord = tool == CCTool::Select ? HitTestAt(p, false) : CCanvasHitRecord();

    COnMouseSelectResultItem::Action action;
    CCustomDragFncParam actionParam;

    if (tool >= 0 && m_doc.GetPrototype()) {
        // Placing the palette's item: it joins the drawing at once, in a
        // change that the release closes.
        std::shared_ptr<CCItem> item = m_doc.GetPrototype();
        m_doc.SetTool(tool, nullptr);
        m_doc.BeginChange(CCChangeKind::NewStep, this);
        CCData& data = *m_doc.GetData();
        RecordSelectedRects();
        data.ClearSelection();
        data.items.push_back(item);
        m_placingIndex = static_cast<int>(data.items.size()) - 1;
        data.selection = {m_placingIndex};
        data.SetFlagsFromSelection();
        g.allocationData = item->BeginPlacement(g.pressCanvasPoint);
        if (g.allocationData && !g.allocationData->statusText.isEmpty())
            statusChanged = SetStatusText(g.allocationData->statusText);
        RecordItemRect(m_placingIndex);
        g.placing = true;
        g.changeBegun = true;
        selectionChanged = true;
    } else if (g.hitRecord.index == CCanvasHitRecord::kCanvasFrame) {
        g.handleDrag = true;
        g.undoOnFirstMove = true;
        statusChanged = SetStatusText(kCanvasFrameStatus);
    } else if (g.hitRecord.index == CCanvasHitRecord::kNothing) {
        CCData& data = *m_doc.GetData();
        if (!(flags & (Flags::Shift | Flags::Ctrl)) && data.HasSelection()) {
            RecordSelectedRects();
            data.ClearSelection();
            selectionChanged = true;
        }
    } else {
        CCData& data = *m_doc.GetData();
        const int index = g.hitRecord.index;
        const std::shared_ptr<CCItem> item = data.items[size_t(index)];
        const bool onlyThis = data.selection.size() == 1 && data.selection.front() == index;
        if (!(onlyThis && item->IsLineFamily())) {
            if (!IsSelected(data, index)) {
                RecordSelectedRects();
                if (!(flags & Flags::Ctrl))
                    data.ClearSelection();
                data.selection.push_back(index);
                data.SetFlagsFromSelection();
                RecordItemRect(index);
                selectionChanged = true;
            } else if (!(flags & Flags::RButton)) {
                // Whether the click selects only this item or (with Ctrl)
                // drops it waits for the release: a drag moves them all.
                g.pendingClick = true;
                g.pendingHit = HitTestAt(p, false);
            }
        }
        QString status = kMoveStatus;
        if (data.selection.size() == 1 && data.selection.front() == index) {
            const CHitTestParam param = MakeHitParam(g.pressCanvasPoint);
            const std::shared_ptr<COnMouseSelectResultItem> answer =
                item->OnMouseSelect(&m_doc, param, itemFlags, g.hitRecord.result);
            if (answer && answer->action) {
                action = answer->action;
                actionParam.hitParam = param;
                actionParam.keys = itemFlags;
                actionParam.hit = g.hitRecord.result;
                actionParam.doc = &m_doc;
                actionParam.itemIndex = index;
                actionParam.dragOut = [this, index, p](QMimeData* payload) {
                    return DragTextOut(index, payload, p);
                };
            } else if (answer) {
                g.handleDrag = answer->handleDrag;
                g.undoOnFirstMove = answer->undoOnFirstMove;
                if (answer->repaint)
                    RecordItemRect(index);
                if (g.handleDrag)
                    status = answer->statusText;
            }
        }
        statusChanged = SetStatusText(status);
    }

    if (selectionChanged)
        AnnounceSelectionChange();
    setFocus(Qt::MouseFocusReason);

    if (action) {
        // The item acts at once; no gesture follows.
        const int index = actionParam.itemIndex;
        action(actionParam);
        g.Reset();
        SetStatusText(QString());
        RepaintAfterGesture(hadSelection, true);
        SyncCaret();
        if (actionParam.wantsContextMenu)
            ShowContextMenu(index, p);
        return;
    }

    g.buttonDown = true;
    g.rightButton = (flags & Flags::RButton) != 0;
    g.dragStarted = false;
    RepaintAfterGesture(hadSelection, statusChanged);
    SyncCaret();   // a press into a text moves its caret
}

// ---- move ----------------------------------------------------------------------------

void CPlexaCtrl::OnMove(const QPoint& p, int flags)
{
    CCanvasGesture& g = m_gesture;
    if (!g.buttonDown) {
        // Moving the pointer ends a run of arrow-key nudges: the next nudge
        // is a new undo step.
        if (p != m_lastHover && m_doc.GetChangeKind() == CCChangeKind::ArrowNudge && !m_doc.IsInChange())
            m_doc.SetChangeKind(CCChangeKind::NewStep);
        m_lastHover = p;
        ShowHoverCursor(p);
        return;
    }
    if (!Data() || m_releasing)
        return;
    const bool hadSelection = Data()->HasSelection();
    const QPointF c = WindowToCanvas(p);
    const bool moved = g.dragStarted || CCanvasBeyondThreshold(g.pressPoint, p);
    const int previousFlags = g.lastFlags;
    g.lastFlags = flags;
    m_lastPoint = p;

    if (g.placing)
        PlacementStep(c, flags, moved);
    else if (g.handleDrag)
        HandleDragStep(c, flags, previousFlags, moved);
    else if (g.hitRecord.index == CCanvasHitRecord::kNothing)
        RubberBandStep(c, moved);
    else if (g.hitRecord.index >= 0)
        MoveStep(c, flags, moved);
    RepaintAfterGesture(hadSelection, false);
}

void CPlexaCtrl::PlacementStep(const QPointF& c, int flags, bool moved)
{
    CCanvasGesture& g = m_gesture;
    CCData& data = *m_doc.GetData();
    if (!ValidItem(data, m_placingIndex))
        return;
    const std::shared_ptr<CCItem> item = data.items[size_t(m_placingIndex)];
    g.dragStarted = moved;
    if (g.dragStarted) {
        RecordItemRect(m_placingIndex);
        const std::shared_ptr<COnDragResultItem> answer = item->TrackPlacement(g.allocationData, c, flags);
        RecordItemRect(m_placingIndex);
        if (answer && answer->notify)
            m_doc.UpdateAllViews(answer->hint | kHintPaintedByCanvas);
    }
    SetGestureCursor(item->GetPlacementCursorIndex());
}

void CPlexaCtrl::HandleDragStep(const QPointF& c, int flags, int previousFlags, bool moved)
{
    CCanvasGesture& g = m_gesture;
    const int index = g.hitRecord.index;
    const bool frame = index == CCanvasHitRecord::kCanvasFrame;
    const QPointF travel = c - g.pressCanvasPoint;
    CCData* data = m_doc.GetData().get();
    if (!frame && !ValidItem(*data, index))
        return;

    if (!g.dragStarted && moved) {
        const bool wouldChange = frame
            ? data->WouldResizeChange(g.hitRecord.canvasHandle, travel.x(), travel.y())
            : data->items[size_t(index)]->WouldHandleDragChange(c, flags, g.hitRecord.result);
        if (wouldChange)
            g.dragStarted = true;
    }
    if (!g.dragStarted) {
        if (!frame && flags != previousFlags
            && data->items[size_t(index)]->OnDragKeyStateChanged(flags, g.hitRecord.result))
            RecordItemRect(index);
        return;
    }
    if (!g.changeBegun && g.undoOnFirstMove) {
        m_doc.BeginChange(CCChangeKind::NewStep, this);
        m_doc.CloneSelectionForChange();
        g.changeBegun = true;
        data = m_doc.GetData().get();
        if (frame)
            data->BeginResize();
    }

    if (frame) {
        // Only a started drag inside its own change moves the canvas edges.
        if (!data->resizeActive)
            return;
        data->UpdateResize(g.hitRecord.canvasHandle, travel.x(), travel.y());
        m_fullRepaint = true;
        SetGestureCursor(g.hitRecord.cursor);
        return;
    }
    RecordItemRect(index);
    const std::shared_ptr<COnDragResultItem> answer =
        data->items[size_t(index)]->TrackHandleDrag(c, flags, g.hitRecord.result);
    if (!answer)
        return;
    if (answer->changed || answer->displayChanged)
        RecordItemRect(index);
    if (answer->notify)
        m_doc.UpdateAllViews(answer->hint | kHintPaintedByCanvas);
    if (answer->cursorKind != 0)
        SetGestureCursor(answer->cursorKind);
}

void CPlexaCtrl::RubberBandStep(const QPointF& c, bool moved)
{
    CCanvasGesture& g = m_gesture;
    if (!(g.pressFlags & Flags::LButton))
        return;
    if (!g.dragStarted && moved)
        g.dragStarted = true;
    if (!g.dragStarted)
        return;
    CCData& data = *m_doc.GetData();
    if (!g.rubberBandActive) {
        g.savedSelection = data.selection;
        g.rubberBandActive = true;
    }
    g.rubberBandRect = CCanvasRubberBandRect(g.pressCanvasPoint, c);
    CCanvasApplyRubberBand(data, g.savedSelection, g.rubberBandRect);
    m_doc.UpdateAllViews(CPlexaDoc::HintReplaced | kHintPaintedByCanvas);
    SelectionChanged();
    m_fullRepaint = true;
}

void CPlexaCtrl::MoveStep(const QPointF& c, int flags, bool moved)
{
    CCanvasGesture& g = m_gesture;
    const CGridSettings& grid = CGridSettings::Application();
    const QPointF travel = c - g.pressCanvasPoint;
    const bool shift = (flags & Flags::Shift) != 0;
    if (!g.dragStarted && moved) {
        if (!g.move.RefsCollected())
            g.move.CollectRefs(*m_doc.GetData());
        if (g.move.WouldStart(travel, shift, grid))
            g.dragStarted = true;
    }
    if (!g.dragStarted)
        return;
    if (!g.changeBegun) {
        m_doc.BeginChange(CCChangeKind::NewStep, this);
        m_doc.CloneSelectionForChange();
        g.changeBegun = true;
        g.move.BuildVariants(*m_doc.GetData());
    }
    CCData& data = *m_doc.GetData();
    CCHandleContext view;
    view.zoom = m_view.zoom;
    view.multipleSelected = data.selection.size() > 1;
    g.move.MoveTo(g.move.Target(travel, shift, grid),
                  [&g, &view](const CCItem& item) { g.Record(item.GetRedrawRect(view, nullptr)); });

    const bool copy = (flags & Flags::Ctrl) != 0;
    if (g.move.SetCopyMode(data, copy)) {
        // The copies appear at the old places (or vanish again), and the
        // selection now points at other indices.
        view.selected = false;
        for (const std::shared_ptr<CCItem>& item : g.move.Copies())
            g.Record(item->GetRedrawRect(view, nullptr));
        m_doc.UpdateAllViews(CPlexaDoc::HintReplaced | kHintPaintedByCanvas);
        SelectionChanged();
    } else {
        m_doc.UpdateAllViews(CPlexaDoc::HintItems | kHintPaintedByCanvas);
    }
    SetGestureCursor(CCCursor::Move);
}

// ---- release -------------------------------------------------------------------------

void CPlexaCtrl::OnRelease(const QPoint& p, int flags, bool interrupted)
{
    CCanvasGesture& g = m_gesture;
    bool statusChanged = SetStatusText(QString());
    if (!g.buttonDown || m_releasing || !Data()) {
        if (statusChanged)
            RepaintWindowRect(StatusStripRect(), false, false);
        return;
    }
    m_releasing = true;
    const bool hadSelection = Data()->HasSelection();
    bool selectionChanged = false;
    bool noContextMenu = interrupted;
    bool takeBack = false;
    g.lastFlags = flags;

    if (g.placing) {
        CCData& data = *m_doc.GetData();
        if (ValidItem(data, m_placingIndex)) {
            const std::shared_ptr<CCItem> item = data.items[size_t(m_placingIndex)];
            RecordItemRect(m_placingIndex);
            item->EndPlacement(g.allocationData);
            RecordItemRect(m_placingIndex);
            // The item decides whether it is worth keeping (no area, no
            // points left); a discarded item leaves the selection too. An
            // item that keeps an editing state (a text box waiting for its
            // text) is judged later, when the drawing is saved.
            const std::shared_ptr<CCItem> kept = item->GetEditingState() ? item : item->FinishPlacement(item);
            if (!kept) {
                data.items.erase(data.items.begin() + m_placingIndex);
                data.selection.clear();
                selectionChanged = true;
            } else if (kept != item) {
                data.items[size_t(m_placingIndex)] = kept;
                kept->m_selected = true;
            }
        }
        g.allocationData.reset();
        g.placing = false;
        noContextMenu = true;
    } else if (g.handleDrag) {
        CCData& data = *m_doc.GetData();
        const int index = g.hitRecord.index;
        if (index == CCanvasHitRecord::kCanvasFrame) {
            if (data.resizeActive) {
                const auto result = data.ApplyResize(m_doc.IsContinuing());
                if (result && result->changed) {
                    UpdateScrollBars();
                    m_fullRepaint = true;
                }
            }
        } else if (ValidItem(data, index)) {
            RecordItemRect(index);
            const std::shared_ptr<COnDragResultItem> answer =
                data.items[size_t(index)]->ApplyHandleDrag(g.hitRecord.result);
            if (answer && (answer->changed || answer->displayChanged))
                RecordItemRect(index);
        }
    } else if (g.rightButton && g.changeBegun) {
        // A right-button drag of the selection ends with the choice of a
        // copy, a move, or taking the drag back.
        noContextMenu = true;
        const int chosen = interrupted ? 0
                                       : CCanvasContextMenus::ExecDropMenu(this, viewport()->mapToGlobal(p), true, true);
        CCData& data = *m_doc.GetData();
        bool variantChanged = false;
        if (chosen == CCanvasContextMenus::IdCopyHere)
            variantChanged = g.move.SetCopyMode(data, true);
        else if (chosen == CCanvasContextMenus::IdMoveHere)
            variantChanged = g.move.SetCopyMode(data, false);
        else
            takeBack = true;
        if (variantChanged) {
            CCHandleContext view;
            view.zoom = m_view.zoom;
            for (const std::shared_ptr<CCItem>& item : g.move.Copies())
                g.Record(item->GetRedrawRect(view, nullptr));
            SelectionChanged();
        }
    }

    if (g.changeBegun) {
        g.changeBegun = false;
        m_doc.EndChange(this, CPlexaDoc::HintItems);
    }
    if (takeBack) {
        // Undo runs once the release has finished, on the closed step.
        QMetaObject::invokeMethod(
            this, [this] { m_doc.OnCommand(CPlexaDoc::ID_EDIT_UNDO); }, Qt::QueuedConnection);
    }

    if (g.pendingClick && !g.dragStarted) {
        CCData& data = *m_doc.GetData();
        RecordSelectedRects();
        data.SetFlagsFromSelection();
        if (!(g.pressFlags & Flags::Ctrl)) {
            for (const std::shared_ptr<CCItem>& item : data.items)
                item->m_selected = false;
        }
        if (ValidItem(data, g.pendingHit.index)) {
            CCItem& item = *data.items[size_t(g.pendingHit.index)];
            item.m_selected = !item.m_selected;
        }
        data.SetSelectionFromFlags();
        RecordSelectedRects();
        selectionChanged = true;
    }
    if (g.rubberBandActive) {
        g.rubberBandActive = false;
        m_fullRepaint = true;
    }
    if (m_doc.GetToolIndex() != CCTool::Select)
        m_doc.SetTool(CCTool::Select, nullptr);

    const int pressedIndex = g.hitRecord.index;
    const bool rightClick = g.rightButton;
    g.buttonDown = false;
    if (selectionChanged)
        AnnounceSelectionChange();
    RepaintAfterGesture(hadSelection, statusChanged);
    g.Reset();
    m_placingIndex = -1;
    m_releasing = false;
    ShowHoverCursor(p);

    if (rightClick && !noContextMenu)
        ShowContextMenu(pressedIndex, p);
}
