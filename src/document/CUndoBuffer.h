#pragma once

#include "archive/CNCacheMan.h"

#include <QList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CCData;

// The history of a drawing as whole snapshots, oldest first. The snapshot at
// the current position is the drawing shown and edited; before a change the
// document pushes a shallow copy of it (items shared, cloned before they are
// changed), so the previous snapshot is the state undo returns to. The
// history is never trimmed: it lives until the document is reset.
class CUndoBuffer
{
public:
    // Told the picture and render-cache ids the current drawing uses after
    // every move through the history (the picture store keeps those files).
    using PicturesInUseHandler = std::function<void(const QList<qint64>&)>;

    // One snapshot, current and saved position 0.
    explicit CUndoBuffer(std::shared_ptr<CCData> data);

    // Drops the redo tail, appends a shallow copy of the current snapshot and
    // makes it current; returns it.
    std::shared_ptr<CCData> Push();
    // Takes back the last Push when nothing came after it: the pushed
    // snapshot is dropped, the one before is current again, and the redo
    // tail and saved position that Push dropped are given back, so a change
    // abandoned before it changed anything leaves the history as it was.
    // False (nothing done) when the current snapshot is not the last or the
    // first. After any other move through the history, or a save mark, the
    // dropped tail is gone for good.
    [[nodiscard]] bool TakeBackPush();
    // Steps back (forward); returns the current snapshot, unchanged at the
    // start (end) of the history.
    std::shared_ptr<CCData> Undo();
    std::shared_ptr<CCData> Redo();
    bool CanUndo() const { return m_current > 0; }
    bool CanRedo() const { return m_current < static_cast<int>(m_snapshots.size()) - 1; }

    const std::shared_ptr<CCData>& GetCurrent() const { return m_snapshots[static_cast<size_t>(m_current)]; }
    int GetCurrentPosition() const { return m_current; }
    int GetSavedPosition() const { return m_saved; }
    int GetCount() const { return static_cast<int>(m_snapshots.size()); }
    const std::shared_ptr<CCData>& GetSnapshot(int index) const { return m_snapshots.at(static_cast<size_t>(index)); }

    // The current snapshot equals the file on disk.
    void MarkSaved()
    {
        m_saved = m_current;
        m_droppedByPush.reset();
    }
    // No snapshot equals a file (a recovered drawing).
    void MarkNoneSaved()
    {
        m_saved = -1;
        m_droppedByPush.reset();
    }
    bool IsModified() const { return m_saved != m_current; }

    CNCacheMan& GetRenderCache() { return m_renderCache; }
    const CNCacheMan& GetRenderCache() const { return m_renderCache; }

    void SetPicturesInUseHandler(PicturesInUseHandler handler);
    // Prunes the render cache to the ids the current drawing uses and tells
    // the picture store which ids are in use.
    void RefreshCaches();

private:
    std::shared_ptr<CCData> Step(int delta);
    void ApplyPicturesInUse(const QList<qint64>& ids);

    // What the last Push dropped, kept for TakeBackPush until the history
    // moves otherwise.
    struct CDroppedTail
    {
        std::vector<std::shared_ptr<CCData>> snapshots;
        int saved = 0;
    };

    std::vector<std::shared_ptr<CCData>> m_snapshots;
    int m_current = 0;
    int m_saved = 0;
    std::optional<CDroppedTail> m_droppedByPush;
    CNCacheMan m_renderCache;
    PicturesInUseHandler m_picturesInUse;
};
