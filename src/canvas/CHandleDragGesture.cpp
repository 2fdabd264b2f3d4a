/*
 * Runs a drag that the single selected item answered for. Each call finds the item again by its
 * recorded index in the document's current data. Before the drag starts, only modifier changes
 * reach the item. Once it starts and the item wants undo, one edit clones the selection and the
 * clone is driven from then on. Release lets the item apply its result, hides connection points
 * and commits.
 */
#include "CHandleDragGesture.h"

#include "canvas/CCanvasGestureHost.h"
#include "canvas/CLabelInput.h"
#include "canvas/CLineEndGlue.h"
#include "document/CPlexaDoc.h"
#include "items/COnDragResultItem.h"
#include "lines/CCLineItemBase.h"
#include "model/CCData.h"
#include "text/CHitTestResultTextItem.h"

namespace {

// The dragged item: the single selected item the press was on, or the text
// of its label when the press went into the label.
std::shared_ptr<CCItem> DraggedItem(const CCData& data, int index, const std::shared_ptr<CHitTestResultItem>& hit)
{
    // The drag acts only while the selection is exactly that one item; under any other selection
    // each call does nothing.
    if (index < 0 || index >= static_cast<int>(data.items.size()) || data.selection.size() != 1
        || data.selection.front() != index)
        return nullptr;
    const std::shared_ptr<CCItem>& item = data.items[size_t(index)];
    // A press inside a label being edited drags within the label's text, not the item.
    if (item->IsEditingLabel() && KindCast<CHitTestResultTextItem>(hit))
        return LabelInputItem(item);
    return item;
}

} // namespace

bool CHandleDragGesture::OpenEdit(CCanvasGestureHost& host)
{
    if (m_edit.IsOpen())
        return true;
    if (!m_undoOnFirstMove)
        return false;
    m_edit = host.Document().OpenEdit(CCChangeKind::NewStep, CPlexaDoc::EditScope::Selection);
    return true;
}

void CHandleDragGesture::Step(CCanvasGestureHost& host, const QPointF& p, int flags, int previousFlags, bool moved)
{
    const int index = m_hit.index;
    std::shared_ptr<CCItem> item = DraggedItem(*host.Document().GetData(), index, m_hit.result);
    if (!item)
        return;
    // The first real move that the item says would change it starts the drag, and it stays
    // started.
    if (!m_started && moved && item->WouldHandleDragChange(p, flags, m_hit.result))
        m_started = true;
    if (!m_started) {
        // Until then, only a change of modifier flags reaches the item, which may ask for a
        // redraw.
        if (flags != previousFlags && item->OnDragKeyStateChanged(flags, m_hit.result))
            host.RecordItemRect(index);
        return;
    }
    if (OpenEdit(host))
        item = DraggedItem(m_edit.Data(), index, m_hit.result);   // the clone the edit made
    // The rectangle is recorded before and after the change, so both the old and the new areas
    // repaint.
    host.RecordItemRect(index);
    const std::shared_ptr<COnDragResultItem> answer = item->TrackHandleDrag(p, flags, m_hit.result);
    if (!answer)
        return;
    if (m_edit.IsOpen()) {
        // A dragged line end glues to the connection point under the
        // pointer; whatever moved, the lines glued to it follow.
        CCLineItemBase* line = CLineEndGlue::AsGluableLine(item.get());
        // Gluing applies only to an open line whose end is dragged alone.
        if (const std::optional<bool> end = CLineEndGlue::DraggedEnd(m_hit.result); line && end)
            host.ShowConnectionPoints(CLineEndGlue::Update(m_edit.Data(), *line, *end, p, host.Zoom()));
        m_edit.FollowGlue();
    }
    if (answer->changed || answer->displayChanged)
        host.RecordItemRect(index);
    if (answer->notify)
        host.AnnounceChange(answer->hint);
    if (answer->cursorKind != 0)
        host.SetGestureCursor(answer->cursorKind);
}

bool CHandleDragGesture::Key(CCanvasGestureHost& host, const CCKeyInput& key)
{
    const int index = m_hit.index;
    std::shared_ptr<CCItem> item = DraggedItem(*host.Document().GetData(), index, m_hit.result);
    // Keys are taken only by items that asked for an undo step. The first key the item wants opens
    // the edit and counts as the start.
    if (!item || !m_undoOnFirstMove)
        return false;
    if (!m_edit.IsOpen()) {
        if (!item->WantsDragKey(key, m_hit.result))
            return false;
        OpenEdit(host);
        m_started = true;
        item = DraggedItem(m_edit.Data(), index, m_hit.result);
    }
    host.RecordItemRect(index);
    const std::shared_ptr<COnDragResultItem> answer = item->OnDragKey(key, m_hit.result);
    if (answer && (answer->changed || answer->displayChanged))
        host.RecordItemRect(index);
    return true;
}

void CHandleDragGesture::Release(CCanvasGestureHost& host)
{
    const int index = m_hit.index;
    if (const std::shared_ptr<CCItem> item = DraggedItem(*host.Document().GetData(), index, m_hit.result)) {
        host.RecordItemRect(index);
        const std::shared_ptr<COnDragResultItem> answer = item->ApplyHandleDrag(m_hit.result);
        if (answer && (answer->changed || answer->displayChanged))
            host.RecordItemRect(index);
    }
    // Connection points are hidden whether or not the item was still found.
    host.ShowConnectionPoints(std::nullopt);
    m_edit.Commit();
}
