#include "CPlacementGesture.h"

#include "canvas/CCanvasGestureHost.h"
#include "canvas/CLineEndGlue.h"
#include "document/CPlexaDoc.h"
#include "items/CAllocationModeData.h"
#include "items/COnDragResultItem.h"
#include "lines/CCLineItemBase.h"
#include "model/CCData.h"
#include "model/CCGlueLinks.h"

namespace {

const QString kNoStatus;

} // namespace

CPlacementGesture::CPlacementGesture(CCanvasGestureHost& host, std::shared_ptr<CCItem> item, const QPointF& press)
{
    m_edit = host.Document().OpenEdit(CCChangeKind::NewStep);
    CCData& data = m_edit.Data();
    for (int index : data.selection)
        host.RecordItemRect(index);
    data.ClearSelection();
    data.items.push_back(item);
    m_index = static_cast<int>(data.items.size()) - 1;
    data.selection = {m_index};
    data.SetFlagsFromSelection();
    m_allocation = item->BeginPlacement(press);
    // A line starts glued when it starts on a connection point.
    if (CCLineItemBase* line = CLineEndGlue::AsGluableLine(item.get()))
        host.ShowConnectionPoints(CLineEndGlue::Update(data, *line, false, press, host.Zoom()));
    host.RecordItemRect(m_index);
}

const QString& CPlacementGesture::StatusText() const
{
    return m_allocation ? m_allocation->statusText : kNoStatus;
}

std::shared_ptr<CCItem> CPlacementGesture::Item() const
{
    // The edit ends early only when the document was reset under the drag.
    if (!m_edit.IsOpen())
        return nullptr;
    const CCData& data = m_edit.Data();
    return m_index < static_cast<int>(data.items.size()) ? data.items[size_t(m_index)] : nullptr;
}

void CPlacementGesture::Step(CCanvasGestureHost& host, const QPointF& p, int flags, bool moved)
{
    const std::shared_ptr<CCItem> item = Item();
    if (!item)
        return;
    if (moved) {
        host.RecordItemRect(m_index);
        const std::shared_ptr<COnDragResultItem> answer = item->TrackPlacement(m_allocation, p, flags);
        if (CCLineItemBase* line = CLineEndGlue::AsGluableLine(item.get()))
            host.ShowConnectionPoints(CLineEndGlue::Update(m_edit.Data(), *line, true, p, host.Zoom()));
        host.RecordItemRect(m_index);
        if (answer && answer->notify)
            host.AnnounceChange(answer->hint);
    }
    host.SetGestureCursor(item->GetPlacementCursorIndex());
}

bool CPlacementGesture::Key(CCanvasGestureHost& host, const CCKeyInput& key)
{
    const std::shared_ptr<CCItem> item = Item();
    if (!item)
        return false;
    host.RecordItemRect(m_index);
    if (item->OnPlacementKey(m_allocation, key))
        host.RecordItemRect(m_index);
    return true;
}

bool CPlacementGesture::Release(CCanvasGestureHost& host)
{
    const std::shared_ptr<CCItem> item = Item();
    if (!item)
        return false;
    CCData& data = m_edit.Data();
    host.RecordItemRect(m_index);
    item->EndPlacement(m_allocation);
    if (CCLineItemBase* line = CLineEndGlue::AsGluableLine(item.get()))
        CCGlueLinks::PlaceEnds(data, *line);
    host.ShowConnectionPoints(std::nullopt);
    host.RecordItemRect(m_index);
    m_allocation.reset();
    // The item decides whether it is worth keeping (no area, no points
    // left); a discarded item leaves the selection too. An item that keeps
    // an editing state (a text box waiting for its text) is judged later,
    // when the drawing is saved.
    const std::shared_ptr<CCItem> kept = item->GetEditingState() ? item : item->FinishPlacement(item);
    bool discarded = false;
    if (!kept) {
        data.items.erase(data.items.begin() + m_index);
        data.selection.clear();
        discarded = true;
    } else if (kept != item) {
        data.items[size_t(m_index)] = kept;
        kept->m_selected = true;
    }
    m_edit.Commit();
    return discarded;
}
