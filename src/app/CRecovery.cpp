#include "CRecovery.h"

#include "app/CPlexaAppState.h"
#include "app/CRecoveryScan.h"
#include "app/CRecoverySnapshot.h"
#include "document/CPlexaDoc.h"
#include "platform/CExclusiveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace CRecovery {

void ScanAtStart(const CPlexaAppState& state)
{
    if (!state.IsRecoveryAvailable())
        return;
    CRecoveryScan(state.UnsavedFolder(), state.RecoveringFolder(), &CRecoveryScan::LaunchRecoveringInstance).Run();
}

namespace {

bool IsInHandoverFolder(const QString& path, const CPlexaAppState& state)
{
    const QString folder = state.RecoveringFolder().isEmpty()
                               ? QString()
                               : QFileInfo(state.RecoveringFolder()).canonicalFilePath();
    const QFileInfo file(path);
    return !folder.isEmpty() && file.isFile() && !file.isSymLink()
           && QFileInfo(file.absolutePath()).canonicalFilePath() == folder;
}

} // namespace

bool RecoverDocument(const QString& path, const CPlexaAppState& state, CPlexaDoc& doc,
                     const std::function<void(const CFramePlacement&)>& placement)
{
    // The file is deleted after reading: never touch one the program did not hand over.
    if (!state.IsRecoveryAvailable() || !IsInHandoverFolder(path, state))
        return false;
#ifdef Q_OS_WIN
    // Handles are not handed down here: the claim is taken at once instead.
    static CExclusiveFile claim;
    claim.Open(CRecoveryScan::ClaimPath(path), CExclusiveFile::OpenAlways);
#endif

    CRecoverySnapshot snapshot;
    if (!snapshot.ReadFile(path)) {
        // What this version cannot read a later one or a repair still might.
        const QString aside = QDir(state.UnsavedFolder()).filePath(QFileInfo(path).fileName() + QStringLiteral(".unreadable"));
        QFile::remove(aside);
        if (!QFile::rename(path, aside) && QFile::copy(path, aside))
            QFile::remove(path);
        QFile::remove(CRecoveryScan::ClaimPath(path));
        return false;
    }

    doc.RestoreFromRecovery(snapshot.project, snapshot.documentPath);
    if (placement)
        placement(snapshot.placement);
    return true;
}

void FinishHandOver(const QString& path)
{
    // The snapshot first: a claim without a snapshot is only tidied away.
    QFile::remove(path);
    QFile::remove(CRecoveryScan::ClaimPath(path));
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
