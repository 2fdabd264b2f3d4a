#include "CUndoBuffer.h"

#include "document/CCData.h"

CUndoBuffer::CUndoBuffer(std::shared_ptr<CCData> data)
{
    m_snapshots.push_back(data ? std::move(data) : std::make_shared<CCData>());
}

std::shared_ptr<CCData> CUndoBuffer::Push()
{
    m_snapshots.resize(static_cast<size_t>(m_current) + 1);
    if (m_current < m_saved)
        m_saved = -1;   // the saved state has just become unreachable
    const std::shared_ptr<CCData>& left = m_snapshots.back();
    left->StoreItemStates();
    m_snapshots.push_back(left->ShallowCopy());
    ++m_current;
    RefreshCaches();
    return m_snapshots.back();
}

std::shared_ptr<CCData> CUndoBuffer::Step(int delta)
{
    GetCurrent()->StoreItemStates();
    m_current += delta;
    GetCurrent()->RestoreItemStates();
    RefreshCaches();
    return GetCurrent();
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
    const QList<qint64> ids = GetCurrent()->CollectPictureIds();
    m_renderCache.RetainOnly(ids);
    if (m_picturesInUse)
        m_picturesInUse(ids);
}
