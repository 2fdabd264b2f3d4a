#include "CRecoveryStore.h"

#include "app/CRecoverySnapshot.h"
#include "document/CPlexaDoc.h"
#include "model/CCData.h"
#include "platform/CSafeFile.h"

#include <QDir>
#include <QFile>

CRecoveryStore::CRecoveryStore(QString unsavedFolder, QString instanceId)
    : m_folder(std::move(unsavedFolder)), m_instanceId(std::move(instanceId))
{
}

QString CRecoveryStore::SnapshotPath() const
{
    return QDir(m_folder).filePath(m_instanceId + QStringLiteral(".PlexaSnap"));
}


void CRecoveryStore::WriteSnapshot(CPlexaDoc& doc)
{
    if (!IsEnabled())
        return;
    if (!doc.IsModified()) {
        if (m_written)
            DiscardSnapshot();
        return;
    }
    const std::shared_ptr<CCData>& drawing = doc.GetData();
    if (drawing == m_written && doc.GetChangeCount() == m_writtenChangeCount)
        return;

    m_written = drawing;
    m_writtenChangeCount = doc.GetChangeCount();
    m_documentPath = doc.GetPathName();
    m_imageExportPath = doc.GetImageExportPath();
    m_htmlExportPath = doc.GetHtmlExportPath();
    m_placement = m_placementSource ? m_placementSource() : CFramePlacement();

    CRecoverySnapshot snapshot;
    snapshot.documentPath = m_documentPath;
    snapshot.project.data = drawing;
    snapshot.project.imageExportPath = m_imageExportPath;
    snapshot.project.htmlExportPath = m_htmlExportPath;
    snapshot.placement = m_placement;

    // The drawing is the user's alone: written owner-only, replacing the
    // previous snapshot in one step once the new one is complete on disk.
    if (!CSafeFile::WriteWhole(SnapshotPath(), snapshot.ToBytes(), nullptr, CSafeFile::Access::OwnerOnly)) {
        // Skipped silently: the old snapshot stays, the next tick tries again.
        m_written.reset();
    }
}

void CRecoveryStore::DiscardSnapshot()
{
    m_written.reset();
    m_writtenChangeCount = 0;
    if (IsEnabled())
        QFile::remove(SnapshotPath());
}
