#include "CRecovery.h"

#include "app/CPlexaAppState.h"
#include "app/CRecoveryScan.h"
#include "app/CRecoverySnapshot.h"
#include "document/CPlexaDoc.h"
#include "platform/CUserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace CRecovery {

void ScanAtStart(const CPlexaAppState& state)
{
    const QString handover = CUserFolders::RecoveringFolder();
    // Without a private hand-over folder the snapshots stay where they are.
    if (!CUserFolders::MakePrivateFolder(handover))
        return;
    CRecoveryScan(state.UnsavedFolder(), handover, &CRecoveryScan::LaunchRecoveringInstance).Run();
}

namespace {

bool IsInHandoverFolder(const QString& path)
{
    const QString folder = QFileInfo(CUserFolders::RecoveringFolder()).canonicalFilePath();
    const QFileInfo file(path);
    return !folder.isEmpty() && file.isFile() && !file.isSymLink()
           && QFileInfo(file.absolutePath()).canonicalFilePath() == folder;
}

} // namespace

bool RecoverDocument(const QString& path, const CPlexaAppState& state, CPlexaDoc& doc,
                     const std::function<void(const CFramePlacement&)>& placement)
{
    // The file is deleted after reading: never touch one the program did not hand over.
    if (!IsInHandoverFolder(path))
        return false;

    CRecoverySnapshot snapshot;
    const bool read = snapshot.ReadFile(path);
    if (!read) {
        // What this version cannot read a later one or a repair still might.
        const QString aside = QDir(state.UnsavedFolder()).filePath(QFileInfo(path).fileName() + QStringLiteral(".unreadable"));
        QFile::remove(aside);
        QFile::copy(path, aside);
    }
    QFile::remove(path);
    if (!read)
        return false;

    doc.RestoreFromRecovery(snapshot.project, snapshot.documentPath);
    if (placement)
        placement(snapshot.placement);
    return true;
}

} // namespace CRecovery

CRecoverySnapshotTimer::CRecoverySnapshotTimer(CPlexaDoc& doc, QObject* parent)
    : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("recoverySnapshotTimer%1").arg(kTimerId));
    m_timer->setInterval(IntervalMs());
    connect(m_timer, &QTimer::timeout, &doc, [&doc] { doc.RequestRecoverySnapshot(); });
    m_timer->start();
}

int CRecoverySnapshotTimer::IntervalMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("PLEXA_RECOVERY_INTERVAL_MS", &ok);
    return ok && ms > 0 ? ms : kIntervalMs;
}
