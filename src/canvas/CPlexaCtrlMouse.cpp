// The mouse side of the canvas window: Qt's mouse events go to the canvas
// editor (CCanvasEditor), which runs the gestures; this file answers what the
// editor asks of the window (hit tests at window points, repaints, cursors,
// menus).

#include "CPlexaCtrl.h"

#include "canvas/CCanvasContextMenus.h"
#include "canvas/CLabelInput.h"
#include "canvas/CLineEndGlue.h"
#include "canvas/CMoveGesture.h"
#include "canvas/CRubberBandGesture.h"
#include "items/CCItemLabel.h"
#include "document/CPlexaDoc.h"
#include "items/CDrawResources.h"
#include "items/CGridSettings.h"
#include "items/CHitTestResultItem.h"
#include "model/CCData.h"

#include <QMouseEvent>
#include <QTransform>
#include <algorithm>
#include <unordered_set>

namespace {

namespace Flags = CCanvasMouseFlags;

// Searches the selection list of item indices from start to end; an index not in it, including -1,
// gives false.
bool IsSelected(const CCData& data, int index)
{
    return std::find(data.selection.begin(), data.selection.end(), index) != data.selection.end();
}

// The bounds check that guards every items[] access in this file; a negative index such as the -1
// "none" value fails it.
bool ValidItem(const CCData& data, int index)
{
    return index >= 0 && index < static_cast<int>(data.items.size());
}

} // namespace

// ---- Qt events --------------------------------------------------------------------

void CPlexaCtrl::mousePressEvent(QMouseEvent* event)
{
    // The event is accepted even when it is ignored below, so a press of another button, or one
    // with no drawing loaded, does not reach the parent widget.
    event->accept();
    if ((event->button() != Qt::LeftButton && event->button() != Qt::RightButton) || !Data())
        return;
    // The last argument false marks a single press; the double-click handler passes true through
    // the same editor entry point.
    m_editor.Press(event->position().toPoint(), Flags::From(event->buttons(), event->modifiers()), false);
}

void CPlexaCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if ((event->button() != Qt::LeftButton && event->button() != Qt::RightButton) || !Data())
        return;
    // The second press of a double click goes through the editor first, so the gesture it starts
    // is known before the label check below; a right-button double click ends after that.
    m_editor.Press(event->position().toPoint(), Flags::From(event->buttons(), event->modifiers()), true);
    if (event->button() != Qt::LeftButton)
        return;
    // A double-click on a shape (not on one of its handles) puts a caret
    // into its label there; inside a shape without fill, where a click
    // reaches nothing, too.
    const QPointF at = m_view.WindowToCanvas(event->position());
    // index and item start as the single selected item, if there is one; SingleSelected fills
    // index.
    int index = -1;
    std::shared_ptr<CCItem> item = SingleSelected(&index);
    // A rubber-band gesture here means the press hit no item. The loop then checks items from the
    // highest index down for one that takes a label and whose label frame contains the point; the
    // first found wins.
    if (Gesture().As<CRubberBandGesture>()) {
        const CCData& data = *Data();
        for (int i = int(data.items.size()) - 1; i >= 0; --i) {
            const CCItem& candidate = *data.items[size_t(i)];
            CCLabelFrame frame;
            if (!TakesLabel(candidate) || !candidate.GetLabelFrame(frame))
                continue;
            // The point is rotated about the frame's pivot by the negative of the frame's angle,
            // so the unrotated box can be tested directly; e.g. pivot (0,0), 90 degrees, point
            // (0,10) maps to (10,0).
            const QPointF local = QTransform().translate(frame.pivot.x(), frame.pivot.y())
                                      .rotate(-frame.degrees)
                                      .translate(-frame.pivot.x(), -frame.pivot.y())
                                      .map(at);
            if (!frame.box.contains(local))
                continue;
            // The rubber band is dropped and the found item becomes the only selection; the
            // document and every view are told before label editing starts.
            m_editor.Cancel();
            CCData& drawing = *m_doc.GetData();
            drawing.selection = {i};
            drawing.SetFlagsFromSelection();
            SelectionChanged();
            m_doc.UpdateAllViews(CPlexaDoc::HintSelection);
            index = i;
            item = data.items[size_t(i)];
            break;
        }
        // No label frame held the point, so the double click does nothing more.
        if (!item)
            return;
    } else if (!Gesture().As<CMoveGesture>()) {
        return;
    }
    // An item already editing its label is left alone, so a double click inside an active label
    // does not restart editing.
    if (item && !item->IsEditingLabel() && TakesLabel(*item))
        StartLabelEditing(index, nullptr, at);
}

void CPlexaCtrl::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    // When StartDragOutIfLeft takes the move (it gets the global position), the editor does not
    // see it.
    if (!Data() || StartDragOutIfLeft(event->globalPosition().toPoint()))
        return;
    m_editor.Move(event->position().toPoint(), Flags::From(event->buttons(), event->modifiers()));
}

void CPlexaCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!Data())
        return;
    // A release of the other button while one is held is not the gesture's.
    const CCanvasGesture& g = m_editor.Gesture();
    // While a gesture is active, only the release of the button that started it counts; with no
    // gesture, any left or right release goes on.
    const Qt::MouseButton held = g.rightButton ? Qt::RightButton : Qt::LeftButton;
    if (g.IsActive() ? event->button() != held
                     : event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    // The released button is no longer in buttons(); the items see it as
    // the button of the gesture.
    int flags = Flags::From(event->buttons(), event->modifiers());
    // E.g. releasing left while right is still held gives buttons() with only RButton; LButton is
    // added back here, so the flags carry both.
    flags |= event->button() == Qt::RightButton ? Flags::RButton : Flags::LButton;
    m_editor.Release(event->position().toPoint(), flags, false);
}

// ---- what the editor and its gestures ask of the window -----------------------------

CHitTestParam CPlexaCtrl::MakeHitParam(const QPointF& canvasPoint) const
{
    const CCData* data = Data();
    CHitTestParam param;
    // Set only when more than one item is selected; no drawing counts as none.
    param.moreThanOneSelected = data && data->selection.size() > 1;
    // Set true for every hit test made from here; a caller that needs an item's own state
    // overrides it after the call, as UpdateTextDropTarget does.
    param.selected = true;
    param.x = canvasPoint.x();
    param.y = canvasPoint.y();
    // The tolerance is in window pixels, so it is divided by the view scale to give canvas units;
    // e.g. 4 pixels at scale 2 become 2 units.
    param.tolerance = kHitTolerance / m_view.Scale();
    param.zoom = m_view.zoom;
    // The method is const but the parameter holds a non-const painter pointer, hence the cast.
    param.measuring = const_cast<QPainter*>(&m_measuring);
    return param;
}

std::shared_ptr<CHitTestResultItem> CPlexaCtrl::DragHitFor(int index) const
{
    // Only the item whose handle is being dragged gets the drag's hit result, so its redraw rect
    // can allow for that handle; every other index, and negative ones, get null.
    const CCanvasHitRecord* hit = m_editor.Gesture().DraggedHandle();
    return hit && hit->index == index && index >= 0 ? hit->result : nullptr;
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
    const CCItem& item = *data->items[size_t(index)];
    // The label bounds are united in, so the recorded area covers the label as well as the item.
    RecordCanvasRect(item.GetRedrawRect(view, DragHitFor(index)).united(item.LabelBounds()));
}

void CPlexaCtrl::RecordItemsRect(const std::vector<std::shared_ptr<CCItem>>& items)
{
    CCHandleContext view;
    view.zoom = m_view.zoom;
    // Unlike RecordItemRect, this takes the count and the m_selected flags of the passed items,
    // not the drawing's selection, and passes no drag hit.
    view.multipleSelected = items.size() > 1;
    for (const std::shared_ptr<CCItem>& item : items) {
        view.selected = item->m_selected;
        RecordCanvasRect(item->GetRedrawRect(view, nullptr).united(item->LabelBounds()));
    }
}

void CPlexaCtrl::UncacheItems(const std::vector<std::shared_ptr<CCItem>>& items)
{
    const CCData* data = Data();
    if (!data || !m_cacheActive || items.empty())
        return;
    // The changed items are gathered by address, so lookups below compare item identity, not
    // contents.
    std::unordered_set<const CCItem*> changed;
    for (const std::shared_ptr<CCItem>& item : items)
        changed.insert(item.get());
    // Items below m_cacheSplit are the cached ones. The first changed item among them lowers the
    // split to its index; at index 0 nothing is left to cache. E.g. split 5, item 2 changed: split
    // 2, cache still active but invalid.
    for (int i = 0; i < m_cacheSplit && i < static_cast<int>(data->items.size()); ++i) {
        if (changed.count(data->items[size_t(i)].get())) {
            m_cacheSplit = i;
            m_cacheActive = i >= 1;
            m_cacheValid = false;
            return;
        }
    }
}

void CPlexaCtrl::RecordCanvasRect(const QRectF& rect)
{
    // Invalid rects, with no positive width or height, are skipped; the first valid one starts the
    // dirty area and later ones are united into it.
    if (rect.isValid())
        m_gestureDirty = m_gestureDirty.isValid() ? m_gestureDirty.united(rect) : rect;
}

void CPlexaCtrl::AnnounceChange(int hint)
{
    // The canvas repaints the gesture itself (FlushRepaint).
    m_doc.UpdateAllViews(hint | kHintPaintedByCanvas);
}

void CPlexaCtrl::FlushRepaint(bool whole)
{
    // The dirty area is taken and reset first, so it is cleared even when there is no drawing.
    const QRectF dirty = std::exchange(m_gestureDirty, QRectF());
    if (!Data())
        return;
    // A pending full-repaint flag or a whole request repaints the client rect and clears the flag;
    // otherwise only the recorded area is repainted, and an empty one nothing.
    if (m_fullRepaint || whole) {
        m_fullRepaint = false;
        RepaintWindowRect(ClientRect(), false, true);
    } else if (dirty.isValid() && !dirty.isEmpty()) {
        RepaintCanvasRect(dirty);
    }
}

void CPlexaCtrl::RepaintStatusNow()
{
    RepaintWindowRect(StatusStripRect(), false, false);
}

void CPlexaCtrl::TakeFocus()
{
    setFocus(Qt::MouseFocusReason);
}

void CPlexaCtrl::SetGestureCursor(int cursor)
{
    viewport()->setCursor(m_cursors.At(cursor));
}

void CPlexaCtrl::ShowConnectionPoints(const std::optional<CCGlueLinks::CConnectionTarget>& target)
{
    const CCData* data = Data();
    if (!data)
        return;
    // The old area of the marks is read before Show changes them. When Show reports no change
    // nothing is recorded; otherwise both the old and new areas are, so marks that went away are
    // erased too.
    const QRectF before = m_connectionMarks.CanvasRect(*data, m_view.zoom);
    if (!m_connectionMarks.Show(target))
        return;
    RecordCanvasRect(before);
    RecordCanvasRect(m_connectionMarks.CanvasRect(*data, m_view.zoom));
}

void CPlexaCtrl::ShowHoverCursor(const QPoint& p)
{
    const CCData* data = Data();
    if (!data)
        return;
    const int tool = m_doc.GetToolIndex();
    // With a line tool armed, the points a new line would glue to show.
    const std::shared_ptr<CCItem>& prototype = m_doc.GetPrototype();
    // Connection points show only for an armed tool whose prototype is a gluable line; every other
    // case passes nullopt.
    ShowConnectionPoints(tool >= 0 && prototype && CLineEndGlue::AsGluableLine(prototype.get())
                             ? CLineEndGlue::Hover(*data, WindowToCanvas(p), m_view.zoom)
                             : std::nullopt);
    // Repaints what ShowConnectionPoints recorded.
    FlushRepaint(false);
    // An armed tool gives its prototype's placement cursor, range select gives the arrow, and
    // otherwise the cursor comes from what is under the point, or the arrow over nothing.
    if (tool >= 0 && prototype) {
        SetGestureCursor(prototype->GetPlacementCursorIndex());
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
    // An index that is no item falls back to the single selected item, if any; with no item, or an
    // item whose menu has no entries, the default menu is used.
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
    // With no handler set, no menu is shown.
    if (m_contextMenuHandler)
        m_contextMenuHandler(ContextMenuFor(index), viewport()->mapToGlobal(windowPoint));
}

std::optional<bool> CPlexaCtrl::AskCopyOrMove(const QPoint& windowPoint)
{
    // Copy gives true and move gives false; any other result, such as a dismissed menu, gives
    // nullopt.
    const int chosen = CCanvasContextMenus::ExecDropMenu(this, viewport()->mapToGlobal(windowPoint), true, true);
    if (chosen == CCanvasContextMenus::IdCopyHere)
        return true;
    if (chosen == CCanvasContextMenus::IdMoveHere)
        return false;
    return std::nullopt;
}
