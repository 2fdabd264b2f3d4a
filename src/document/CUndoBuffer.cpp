/*
 * Keeps the drawing's history as a vector of CCData snapshots with a current and a saved index.
 * Push copies the current snapshot and records the items' editing states in the one left behind.
 * Step moves the index, storing states in the snapshot it leaves and restoring them in the one it
 * reaches. Every move ends by telling the render cache and the picture store which picture ids are
 * still in use. TakeBackPush reverses a Push using the tail that Push dropped.
 */
#include "CUndoBuffer.h"

#include "items/CCItemEditingState.h"
#include "model/CCData.h"

#include <iterator>

CUndoBuffer::CUndoBuffer(std::shared_ptr<CCData> data)
{
    // A null start gets an empty drawing, so GetCurrent always has a snapshot to return.
    m_snapshots.push_back(data ? std::move(data) : std::make_shared<CCData>());
}

std::shared_ptr<CCData> CUndoBuffer::Push()
{
    // The tail and the saved position are taken before the resize. With five snapshots, current 2
    // and saved 4, the tail is snapshots 3 and 4 and saved becomes -1. TakeBackPush can then
    // restore both, with saved back at 4.
    CDroppedTail dropped{{m_snapshots.begin() + m_current + 1, m_snapshots.end()}, m_saved};
    m_snapshots.resize(static_cast<size_t>(m_current) + 1);
    if (m_current < m_saved)
        m_saved = -1;   // the saved state has just become unreachable
    // The copy holds the same items as the snapshot left behind, so one pass
    // over them both keeps their editing states and finds the pictures in
    // use: on large drawings the push then costs little more than the copy.
    CCData& left = *m_snapshots.back();
    // States are rebuilt from scratch, so an item that no longer has an editing state leaves no
    // stale entry.
    left.itemStates.clear();
    QList<qint64> ids;
    const size_t count = left.items.size();
    for (size_t i = 0; i < count; ++i) {
        const CCItem& item = *left.items[i];
        if (std::shared_ptr<CCItemEditingState> state = item.GetEditingState())
            left.itemStates.emplace_back(static_cast<int>(i), std::move(state));
        item.CollectPictureIds(ids);
    }
    m_snapshots.push_back(left.ShallowCopy());
    ++m_current;
    m_droppedByPush = std::move(dropped);
    ApplyPicturesInUse(ids);
    return m_snapshots.back();
}

std::shared_ptr<CCData> CUndoBuffer::Step(int delta)
{
    // Any undo or redo ends the chance to take back the last Push.
    m_droppedByPush.reset();
    GetCurrent()->StoreItemStates();
    m_current += delta;
    GetCurrent()->RestoreItemStates();
    RefreshCaches();
    return GetCurrent();
}

bool CUndoBuffer::TakeBackPush()
{
    if (m_current == 0 || m_current != static_cast<int>(m_snapshots.size()) - 1)
        return false;
    std::optional<CDroppedTail> dropped = std::move(m_droppedByPush);
    Step(-1);
    m_snapshots.pop_back();
    if (dropped) {
        m_snapshots.insert(m_snapshots.end(), std::make_move_iterator(dropped->snapshots.begin()),
                           std::make_move_iterator(dropped->snapshots.end()));
        m_saved = dropped->saved;
    } else if (m_saved > m_current) {
        m_saved = -1;
    }
    return true;
}

std::shared_ptr<CCData> CUndoBuffer::Undo()
{
    return CanUndo() ? Step(-1) : GetCurrent();
}

std::shared_ptr<CCData> CUndoBuffer::Redo()
{
    return CanRedo() ? Step(+1) : GetCurrent();
}

void CUndoBuffer::SetPicturesInUseHandler(PicturesInUseHandler handler)
{
    m_picturesInUse = std::move(handler);
}

void CUndoBuffer::RefreshCaches()
{
    ApplyPicturesInUse(GetCurrent()->CollectPictureIds());
}

void CUndoBuffer::ApplyPicturesInUse(const QList<qint64>& ids)
{
    m_renderCache.RetainOnly(ids);
    if (m_picturesInUse)
        m_picturesInUse(ids);
}
