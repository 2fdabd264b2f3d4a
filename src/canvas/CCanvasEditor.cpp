/*
 * Turns mouse and key input on the canvas into gestures held in m_gesture. Press picks the kind of
 * gesture: placing a palette item, resizing the canvas frame, a rubber band, dragging a handle, or
 * moving the selection. An item's own action can also run at once, with no gesture at all. Move
 * steps the active gesture and Release finishes it: it applies a click that was waiting, puts the
 * tool back to select, and may show a context menu. m_releasing shuts out re-entry while a release
 * runs. Every change to the view and the document goes through m_host.
 */
#include "CCanvasEditor.h"

#include "canvas/CCanvasEditorHost.h"
#include "document/CPlexaDoc.h"
#include "items/CCustomDragFncParam.h"
#include "items/CDrawResources.h"
#include "items/CGridSettings.h"
#include "items/CHitTestResultItem.h"
#include "items/COnMouseSelectResultItem.h"
#include "canvas/CLabelInput.h"
#include "model/CCData.h"

#include <algorithm>

namespace {

namespace Flags = CCanvasMouseFlags;

// This text is shown in the status strip while the canvas frame is being dragged.
const QString kCanvasFrameStatus = QStringLiteral("Alt: グリッド");

// ModifiersChanged compares the key codes it receives against these three values.
constexpr int kVkShift = 0x10;
constexpr int kVkControl = 0x11;
constexpr int kVkMenu = 0x12;
// Alt has no bit in the mouse flags, so the modifier snapshot keeps its own bit for it.
constexpr int kAltBit = 0x20;     // in the modifier snapshot beside Shift and Ctrl

// This is a linear search of the selection list; it does not look at the items' m_selected flags.
bool IsSelected(const CCData& data, int index)
{
    return std::find(data.selection.begin(), data.selection.end(), index) != data.selection.end();
}

} // namespace

const QString CCanvasEditor::kMoveStatus = QStringLiteral("ドラッグ中  Shift:水平/垂直移動  Ctrl:コピー  Alt:グリッド");

// ---- helpers ------------------------------------------------------------------------

void CCanvasEditor::RecordSelectedRects()
{
    // The rectangles are recorded for repainting. Callers record them both before and after a
    // change to the selection, so that old highlights and new ones are both redrawn.
    for (int index : m_host.Document().GetData()->selection)
        m_host.RecordItemRect(index);
}

void CCanvasEditor::AnnounceSelectionChange()
{
    // The document hint goes out first; only then is the host told that the selection changed.
    m_host.AnnounceChange(CPlexaDoc::HintSelection);
    m_host.SelectionChanged();
}

void CCanvasEditor::RepaintAfterGesture(bool hadSelection, bool statusChanged)
{
    // A fuller repaint is asked for when the selection went from empty to non-empty or back, or
    // when the status text changed.
    m_host.FlushRepaint(hadSelection != m_host.Document().GetData()->HasSelection() || statusChanged);
}

// ---- press ---------------------------------------------------------------------------

namespace {
// Ends the caret of an item's label (editing state only, as a text box's).
void LeaveLabelEditing(CCItem& item)
{
    // A label may have no body. Only a label whose input item is a text item has its editing state
    // ended here.
    if (const auto text = KindCast<CCTextItem>(LabelInputItem(item.Label() ? item.Label()->Body() : nullptr)))
        text->LeaveEditing();
}
} // namespace

void CCanvasEditor::Press(const QPoint& p, int flags, bool doubleClick)
{
    CCanvasGesture& g = m_gesture;
    // A press is ignored while a gesture is running or a release is in progress, for example when
    // a second button is pressed in the middle of a drag.
    if (g.IsActive() || m_releasing)
        return;
    CPlexaDoc& doc = m_host.Document();
    g.Reset();
    g.pressFlags = flags;
    g.lastFlags = flags;
    g.pressPoint = p;
    g.lastPoint = p;
    g.rightButton = (flags & Flags::RButton) != 0;
    g.pressCanvasPoint = m_host.WindowToCanvas(p);
    // Alt is taken from the grid settings, not from the mouse flags.
    m_modifierSnapshot = (flags & (Flags::Shift | Flags::Ctrl))
                         | (CGridSettings::Application().altHeld ? kAltBit : 0);

    const bool hadSelection = doc.GetData()->HasSelection();
    bool selectionChanged = false;
    bool statusChanged = false;
    const int tool = doc.GetToolIndex();
    // Only the select tool hit-tests the press; any other tool starts with an empty hit record.
    g.hitRecord = tool == CCTool::Select ? m_host.HitTestAt(p, false) : CCanvasHitRecord();
    // A press on the text of a label with a caret goes to that label, also
    // where its item has no fill; a press anywhere else ends the caret.
    const CCData& current = *doc.GetData();
    const auto validIndex = [&current](int i) { return i >= 0 && i < int(current.items.size()); };
    // When exactly one item is selected and its label has a caret, a hit on the label's text
    // replaces whatever the hit test found.
    if (tool == CCTool::Select && current.selection.size() == 1 && validIndex(current.selection.front())) {
        const int i = current.selection.front();
        const std::shared_ptr<CCItem>& selected = current.items[size_t(i)];
        if (selected->IsEditingLabel()) {
            if (auto textHit = LabelInputItem(selected)->HitTest(m_host.MakeHitParam(g.pressCanvasPoint), false)) {
                g.hitRecord.index = i;
                g.hitRecord.result = std::move(textHit);
            }
        }
    }
    // Labels of the other selected items stop editing. The label that was hit keeps its caret,
    // because its index equals hitRecord.index.
    for (int i : current.selection) {
        if (validIndex(i) && i != g.hitRecord.index && current.items[size_t(i)]->IsEditingLabel())
            LeaveLabelEditing(*current.items[size_t(i)]);
    }

    // A tool with a prototype places that item, whatever was hit, and this always counts as a
    // change of the selection.
    if (tool >= 0 && doc.GetPrototype()) {
        StartPlacement(doc.GetPrototype(), statusChanged);
        selectionChanged = true;
    } else if (g.hitRecord.index == CCanvasHitRecord::kCanvasFrame) {
        g.state = CCanvasResizeGesture(g.hitRecord.canvasHandle, g.hitRecord.cursor);
        statusChanged = m_host.SetStatusText(kCanvasFrameStatus);
    } else if (g.hitRecord.index == CCanvasHitRecord::kNothing) {
        CCData& data = *doc.GetData();
        // A press on empty canvas clears the selection only when neither Shift nor Ctrl is held;
        // with either one held, the selection is kept for the rubber band.
        if (!(flags & (Flags::Shift | Flags::Ctrl)) && data.HasSelection()) {
            RecordSelectedRects();
            data.ClearSelection();
            selectionChanged = true;
        }
        g.state = CRubberBandGesture();
    } else if (const std::optional<CItemAction> action =
                   PressItem(p, flags | (doubleClick ? Flags::DoubleClick : 0), selectionChanged, statusChanged)) {
        // The item acts at once; no gesture follows.
        g.Reset();
        if (selectionChanged)
            AnnounceSelectionChange();
        m_host.TakeFocus();
        // run receives a copy that it may change. Its wantsContextMenu field, set during the run,
        // asks for the context menu afterwards.
        CCustomDragFncParam param = action->param;
        action->run(param);
        m_host.SetStatusText(QString());
        RepaintAfterGesture(hadSelection, true);
        m_host.SyncCaret();
        if (param.wantsContextMenu)
            m_host.ShowContextMenu(param.itemIndex, p);
        return;
    }

    if (selectionChanged)
        AnnounceSelectionChange();
    m_host.TakeFocus();
    RepaintAfterGesture(hadSelection, statusChanged);
    m_host.SyncCaret();   // a press into a text moves its caret
}

void CCanvasEditor::StartPlacement(std::shared_ptr<CCItem> item, bool& statusChanged)
{
    // The palette's item joins the drawing at once, in an edit that the
    // release closes; the tool is used up by this placement.
    CPlexaDoc& doc = m_host.Document();
    // The tool slot is emptied before the gesture takes the item, so the next press does not place
    // the item again.
    doc.SetTool(doc.GetToolIndex(), nullptr);
    CPlacementGesture& placement = m_gesture.state.emplace<CPlacementGesture>(m_host, item, m_gesture.pressCanvasPoint);
    if (!placement.StatusText().isEmpty())
        statusChanged = m_host.SetStatusText(placement.StatusText());
}

std::optional<CCanvasEditor::CItemAction> CCanvasEditor::PressItem(const QPoint& p, int itemFlags,
                                                                   bool& selectionChanged, bool& statusChanged)
{
    CCanvasGesture& g = m_gesture;
    CPlexaDoc& doc = m_host.Document();
    CCData& data = *doc.GetData();
    const int index = g.hitRecord.index;
    // The hit index is used directly. The other branches of Press have already handled the canvas
    // frame and the case where nothing was hit.
    const std::shared_ptr<CCItem> item = data.items[size_t(index)];
    const bool onlyThis = data.selection.size() == 1 && data.selection.front() == index;
    // When this item is the only one selected and is a line, the selection is left alone and no
    // click is held back, so presses on its points and segments do not select it again.
    if (!(onlyThis && item->IsLineFamily())) {
        if (!IsSelected(data, index)) {
            RecordSelectedRects();
            // With Ctrl the item is added to the current selection; without it, the item replaces
            // the selection.
            if (!(itemFlags & Flags::Ctrl))
                data.ClearSelection();
            data.selection.push_back(index);
            // The items' m_selected flags are brought into line with the selection list.
            data.SetFlagsFromSelection();
            m_host.RecordItemRect(index);
            selectionChanged = true;
        } else if (!(itemFlags & Flags::RButton) && !(onlyThis && item->IsEditingLabel())) {
            // Whether the click selects only this item or (with Ctrl) drops
            // it waits for the release: a drag moves them all. (A click into
            // the label of the one selected item keeps it as it is.)
            g.pendingClick = m_host.HitTestAt(p, false);
        }
    }
    QString status = kMoveStatus;
    // Only an item that is selected alone is asked through OnMouseSelect; with several items
    // selected, the press always becomes a move.
    if (data.selection.size() == 1 && data.selection.front() == index) {
        const CHitTestParam param = m_host.MakeHitParam(g.pressCanvasPoint);
        // Inside a label that shows a caret the press goes to its text, as
        // into a text box: caret, selection by dragging, words by double-click.
        std::shared_ptr<CCItem> receiver = item;
        if (item->IsEditingLabel()) {
            const std::shared_ptr<CCItem> body = LabelInputItem(item);
            if (std::shared_ptr<CHitTestResultItem> textHit = body->HitTest(param, false)) {
                receiver = body;
                g.hitRecord.result = std::move(textHit);
            } else {
                LeaveLabelEditing(*item);
            }
        }
        const std::shared_ptr<COnMouseSelectResultItem> answer =
            receiver->OnMouseSelect(&doc, param, itemFlags, g.hitRecord.result);
        // An answer that carries an action stops the gesture. The parameter gets the hit, the
        // keys, the document and the index, so the action can work on its own.
        if (answer && answer->action) {
            CItemAction action{answer->action, CCustomDragFncParam()};
            action.param.hitParam = param;
            action.param.keys = itemFlags;
            action.param.hit = g.hitRecord.result;
            action.param.doc = &doc;
            action.param.itemIndex = index;
            CCanvasEditorHost& host = m_host;
            // The lambda keeps a reference to the host and a copy of the press point, so text
            // dragged out of the item starts from where the press was.
            action.param.dragOut = [&host, index, p](QMimeData* payload) { return host.DragTextOut(index, payload, p); };
            return action;
        }
        if (answer) {
            if (answer->repaint)
                m_host.RecordItemRect(index);
            if (answer->handleDrag) {
                status = answer->statusText;
                // A handle drag replaces the move gesture, and its status text is shown instead of
                // kMoveStatus.
                g.state = CHandleDragGesture(g.hitRecord, answer->undoOnFirstMove);
            }
        }
    }
    // Any press on an item that did not start a handle drag moves the selection; the right button
    // is remembered for the menu at the end of the drag.
    if (!g.As<CHandleDragGesture>())
        g.state = CMoveGesture(g.rightButton);
    statusChanged = m_host.SetStatusText(status);
    return std::nullopt;
}

// ---- move ----------------------------------------------------------------------------

void CCanvasEditor::Move(const QPoint& p, int flags)
{
    CCanvasGesture& g = m_gesture;
    CPlexaDoc& doc = m_host.Document();
    // With no gesture running, moving the pointer only updates the hover cursor.
    if (!g.IsActive()) {
        // Moving the pointer ends a run of arrow-key nudges: the next nudge
        // is a new undo step.
        if (p != m_lastHover && doc.GetChangeKind() == CCChangeKind::ArrowNudge && !doc.IsInChange())
            doc.SetChangeKind(CCChangeKind::NewStep);
        m_lastHover = p;
        m_host.ShowHoverCursor(p);
        return;
    }
    if (m_releasing)
        return;
    const bool hadSelection = doc.GetData()->HasSelection();
    // The gesture counts as moved once it has started or once the pointer has passed the threshold
    // from the press point, so small jitter during a click is ignored.
    const bool moved = g.Started() || CCanvasBeyondThreshold(g.pressPoint, p);
    const int previousFlags = g.lastFlags;
    g.lastFlags = flags;
    g.lastPoint = p;
    const QPointF c = m_host.WindowToCanvas(p);
    // For example, a press at canvas (10,10) with the pointer now at (25,4) gives a travel of
    // (15,-6).
    const QPointF travel = c - g.pressCanvasPoint;

    // The step is chosen by gesture type. A rubber band follows the pointer only when the left
    // button started it.
    if (auto* placement = g.As<CPlacementGesture>())
        placement->Step(m_host, c, flags, moved);
    else if (auto* handle = g.As<CHandleDragGesture>())
        handle->Step(m_host, c, flags, previousFlags, moved);
    else if (auto* resize = g.As<CCanvasResizeGesture>())
        resize->Step(m_host, travel, moved);
    else if (auto* band = g.As<CRubberBandGesture>(); band && (g.pressFlags & Flags::LButton))
        band->Step(m_host, g.pressCanvasPoint, c, moved);
    else if (auto* move = g.As<CMoveGesture>())
        move->Step(m_host, travel, flags, moved);
    RepaintAfterGesture(hadSelection, false);
}

bool CCanvasEditor::Key(const CCKeyInput& key)
{
    CCanvasGesture& g = m_gesture;
    const CCData& data = *m_host.Document().GetData();
    // Keys reach a gesture only when exactly one item is selected; otherwise the caller handles
    // them.
    if (data.selection.size() != 1)
        return false;
    const bool hadSelection = data.HasSelection();
    bool taken = false;
    if (auto* placement = g.As<CPlacementGesture>())
        taken = placement->Key(m_host, key);
    else if (auto* handle = g.As<CHandleDragGesture>())
        taken = handle->Key(m_host, key);
    if (taken)
        RepaintAfterGesture(hadSelection, false);
    return taken;
}

void CCanvasEditor::ModifiersChanged(int virtualKey, bool down)
{
    int bit = 0;
    switch (virtualKey) {
    case kVkShift: bit = Flags::Shift; break;
    case kVkControl: bit = Flags::Ctrl; break;
    case kVkMenu: bit = kAltBit; break;
    default: return;
    }
    // For example, if the snapshot holds Shift and Alt, pressing Ctrl adds the Ctrl bit and
    // letting go of Shift removes it. A repeated key that changes nothing returns at once and
    // replays no move.
    const int snapshot = down ? (m_modifierSnapshot | bit) : (m_modifierSnapshot & ~bit);
    if (snapshot == m_modifierSnapshot)
        return;
    m_modifierSnapshot = snapshot;
    if (!m_gesture.IsActive() || m_releasing)
        return;
    // The pointer did not move, but what Shift, Ctrl and Alt do did change.
    const int flags = (m_gesture.lastFlags & Flags::Buttons) | (snapshot & (Flags::Shift | Flags::Ctrl));
    Move(m_gesture.lastPoint, flags);
}

// ---- release -------------------------------------------------------------------------

void CCanvasEditor::Interrupt()
{
    // An interrupted release shows no context menu and asks no copy-or-move question.
    if (m_gesture.IsActive() && !m_releasing)
        Release(m_gesture.lastPoint, m_gesture.lastFlags, true);
}

bool CCanvasEditor::Cancel()
{
    CCanvasGesture& g = m_gesture;
    if (!g.IsActive() || m_releasing)
        return false;
    // A gesture that is already cancelled still counts as handled, but nothing is done a second
    // time.
    if (g.As<CCancelledGesture>())
        return true;
    CPlexaDoc& doc = m_host.Document();
    const bool hadSelection = doc.GetData()->HasSelection();
    if (auto* band = g.As<CRubberBandGesture>())
        band->Cancel(m_host);
    else if (auto* resize = g.As<CCanvasResizeGesture>())
        resize->Cancel(m_host);
    const bool placing = g.As<CPlacementGesture>() != nullptr;
    m_host.ShowConnectionPoints(std::nullopt);
    // Dropping the gesture takes back the edit it holds.
    g.state = CCancelledGesture();
    // A placement that is cancelled puts the tool back to select.
    if (placing)
        doc.SetTool(CCTool::Select, nullptr);
    m_host.SetStatusText(QString());
    m_host.SelectionChanged();
    m_host.RequestFullRepaint();
    RepaintAfterGesture(hadSelection, true);
    m_host.SyncCaret();
    return true;
}

void CCanvasEditor::Release(const QPoint& p, int flags, bool interrupted)
{
    CCanvasGesture& g = m_gesture;
    CPlexaDoc& doc = m_host.Document();
    // The status text is cleared even when no gesture is running; in that case it is painted at
    // once.
    bool statusChanged = m_host.SetStatusText(QString());
    if (!g.IsActive() || m_releasing) {
        if (statusChanged)
            m_host.RepaintStatusNow();
        return;
    }
    // While this is set, Press, Move, Cancel, Interrupt and any nested Release return early, for
    // example while the copy-or-move menu is open.
    m_releasing = true;
    const bool hadSelection = doc.GetData()->HasSelection();
    bool selectionChanged = false;
    // A context menu follows only a right-button gesture that was not interrupted. Placement, a
    // right-button drag and a cancelled gesture clear it below.
    bool contextMenu = g.rightButton && !interrupted;
    g.lastFlags = flags;

    if (auto* placement = g.As<CPlacementGesture>()) {
        selectionChanged = placement->Release(m_host);
        contextMenu = false;
    } else if (auto* handle = g.As<CHandleDragGesture>()) {
        handle->Release(m_host);
    } else if (auto* resize = g.As<CCanvasResizeGesture>()) {
        resize->Release(m_host);
    } else if (auto* band = g.As<CRubberBandGesture>()) {
        band->Release(m_host);
    } else if (auto* move = g.As<CMoveGesture>()) {
        if (move->RightButton() && move->Started()) {
            // A right-button drag ends with the choice of a copy, a move, or
            // taking the drag back; the strip no longer says "dragging".
            contextMenu = false;
            std::optional<bool> copy;
            if (!interrupted) {
                m_host.RepaintStatusNow();
                // The choice stays empty when the release was interrupted, and Finish receives it
                // as it is.
                copy = m_host.AskCopyOrMove(p);
            }
            move->Finish(m_host, copy);
        } else {
            move->Release();
        }
    } else if (g.As<CCancelledGesture>()) {
        contextMenu = false;
    }
    // The click that was held back applies only if the pointer never passed the threshold and the
    // gesture was not cancelled.
    if (g.pendingClick && !g.Started() && !g.As<CCancelledGesture>())
        selectionChanged = ApplyPendingClick();
    // Every release puts the tool back to select.
    if (doc.GetToolIndex() != CCTool::Select)
        doc.SetTool(CCTool::Select, nullptr);

    // The pressed index is saved before Reset clears the hit record, because the context menu
    // needs it.
    const int pressedIndex = g.hitRecord.index;
    g.Reset();
    if (selectionChanged)
        AnnounceSelectionChange();
    RepaintAfterGesture(hadSelection, statusChanged);
    // The flag is cleared before the context menu opens, so commands run from the menu find no
    // release in progress.
    m_releasing = false;
    m_host.ShowHoverCursor(p);

    if (contextMenu)
        m_host.ShowContextMenu(pressedIndex, p);
}

bool CCanvasEditor::ApplyPendingClick()
{
    // A click on an item of the selection: it alone stays selected, or with
    // Ctrl it leaves the selection.
    CCData& data = *m_host.Document().GetData();
    RecordSelectedRects();
    // The flags are first set from the list, so the toggle below starts from the current
    // selection.
    data.SetFlagsFromSelection();
    // Without Ctrl, every flag is cleared and the clicked item is then toggled on, so it ends up
    // selected alone. With Ctrl, a selected item toggles off and leaves the selection.
    if (!(m_gesture.pressFlags & Flags::Ctrl)) {
        for (const std::shared_ptr<CCItem>& item : data.items)
            item->m_selected = false;
    }
    const int index = m_gesture.pendingClick->index;
    if (index >= 0 && index < static_cast<int>(data.items.size())) {
        CCItem& item = *data.items[size_t(index)];
        item.m_selected = !item.m_selected;
    }
    data.SetSelectionFromFlags();
    RecordSelectedRects();
    // This always reports a change, even when the index was out of range and nothing was toggled.
    return true;
}

// ---- dragging out ---------------------------------------------------------------------

bool CCanvasEditor::CanDragOut() const
{
    const CCanvasGesture& g = m_gesture;
    // A drag out needs a left-button move of items that was pressed on an item, not on the frame
    // or on empty canvas, while a selection exists.
    return !m_releasing && !g.rightButton && g.As<CMoveGesture>() && g.hitRecord.index >= 0
           && m_host.Document().GetData()->HasSelection();
}

CCanvasEditor::CDragOutStart CCanvasEditor::BeginDragOut()
{
    // The items leave as a copy: the move inside the drawing so far is taken
    // back whole, leaving no undo step.
    const CDragOutStart start{m_gesture.pressCanvasPoint, m_gesture.lastFlags};
    // The start is read before Reset, because Reset clears the press point and the flags.
    m_gesture.Reset();
    m_host.SetStatusText(QString());
    m_host.SelectionChanged();
    return start;
}
