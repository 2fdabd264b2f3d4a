#pragma once

#include "app/CFramePlacement.h"
#include "document/CDocRecoveryHook.h"

#include <QString>
#include <functional>
#include <memory>

class CCData;
class CPlexaDoc;

// This instance's crash-recovery snapshot: while the document is modified,
// "<instance id>.PlexaSnap" in the Unsaved folder holds its drawing, its
// path, its export paths and the main window's placement, so that the next
// start can bring the drawing back when this process dies. A snapshot is
// written through CSafeFile (a temporary file beside it, forced to the disk
// and only then put in place of the previous one), so a crash or power cut
// at any moment leaves the last complete snapshot. Snapshots are readable by
// the owner only.
//
// A store made without a folder (the Unsaved folder was not safe to use) is
// disabled: it writes and deletes nothing.
class CRecoveryStore : public CDocRecoveryHook
{
public:
    using PlacementSource = std::function<CFramePlacement()>;

    CRecoveryStore(QString unsavedFolder, QString instanceId);

    // Where the main window's placement comes from; without one the
    // snapshot holds an unset placement.
    void SetPlacementSource(PlacementSource source) { m_placementSource = std::move(source); }

    // Unmodified document: the snapshot goes. A drawing already written
    // (the same drawing object and no change since): nothing to do.
    // Otherwise a new snapshot replaces the old one; a failed write keeps the
    // old one and the next call tries again.
    void WriteSnapshot(CPlexaDoc& doc) override;
    // Forgets the drawing and deletes the snapshot file.
    void DiscardSnapshot() override;
    // At exit: nothing to recover from an instance that ended normally.
    void Close() { DiscardSnapshot(); }

    bool IsEnabled() const { return !m_folder.isEmpty(); }
    QString SnapshotPath() const;

private:
    QString m_folder;
    QString m_instanceId;
    PlacementSource m_placementSource;
    // The drawing last written and the document's change count then: a
    // change that continues an undo step edits the same drawing object, so
    // the object alone does not tell whether anything changed.
    std::shared_ptr<CCData> m_written;
    quint64 m_writtenChangeCount = 0;
    QString m_documentPath;
    QString m_imageExportPath;
    QString m_htmlExportPath;
    CFramePlacement m_placement;
};
