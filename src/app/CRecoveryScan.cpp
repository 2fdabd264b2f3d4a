#include "CRecoveryScan.h"

#include "platform/CExclusiveFile.h"
#include "platform/CSafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

QString StemOf(const QString& snapshotName)
{
    return snapshotName.chopped(qsizetype(qstrlen(CRecoveryScan::kSnapshotSuffix)));
}

} // namespace

CRecoveryScan::CRecoveryScan(QString unsavedFolder, QString handoverFolder, Launcher launcher)
    : m_unsaved(std::move(unsavedFolder)), m_handover(std::move(handoverFolder)), m_launcher(std::move(launcher))
{
}

QString CRecoveryScan::ClaimPath(const QString& snapshotPath)
{
    const QFileInfo snapshot(snapshotPath);
    return QDir(snapshot.path()).filePath(StemOf(snapshot.fileName()) + QLatin1String(kLockSuffix));
}

bool CRecoveryScan::Run(QStringList* started)
{
    CExclusiveFile scanLock;
    if (!scanLock.Open(QDir(m_unsaved).filePath(QString::fromLatin1(kScanLockName)), CExclusiveFile::CreateAlways))
        return false;

    // First the drawings whose recovering instance died early, so that the
    // claims of the instances this scan starts are never mistaken for theirs.
    ResumeStranded(started);

    RemoveStaleLocks();
    const QDir folder(m_unsaved);
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name.endsWith(QLatin1String(kTemporarySuffix)) || IsLeftoverOfGoneInstance(name))
            QFile::remove(folder.filePath(name));
        else if (name.endsWith(QLatin1String(kSnapshotSuffix)))
            HandOver(name, started);
    }
    // "lock.dat" is closed and left in place.
    return true;
}

void CRecoveryScan::RemoveStaleLocks()
{
    const QDir folder(m_unsaved);
    const QString pattern = QStringLiteral("*") + QLatin1String(kLockSuffix);
    for (const QString& name : folder.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System)) {
        // A live instance holds its lock file: it cannot be taken, so it stays.
        static_cast<void>(CExclusiveFile::RemoveIfFree(folder.filePath(name)));
    }
}

bool CRecoveryScan::IsLeftoverOfGoneInstance(const QString& name) const
{
    // ".<id>.PlexaSnap.XXXXXX": a snapshot being written when its writer died.
    // The file of a live instance is its write in progress and stays.
    if (!name.startsWith(u'.'))
        return false;
    const QString marker = QLatin1String(kSnapshotSuffix) + u'.';
    const qsizetype at = name.lastIndexOf(marker);
    if (at <= 1 || name.size() - at - marker.size() != 6)
        return false;
    const QString snapshotName = name.mid(1, at - 1 + qsizetype(qstrlen(kSnapshotSuffix)));
    if (!name.startsWith(CSafeFile::TemporaryPrefix(snapshotName)))
        return false;
    return !QFileInfo::exists(QDir(m_unsaved).filePath(StemOf(snapshotName) + QLatin1String(kLockSuffix)));
}

void CRecoveryScan::ResumeStranded(QStringList* started)
{
    const QDir folder(m_handover);
    const QString pattern = QStringLiteral("*") + QLatin1String(kSnapshotSuffix);
    for (const QString& name : folder.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString snapshot = folder.filePath(name);
        CExclusiveFile claim;
        // Held: its recovering instance is alive and taking it over.
        if (!claim.Open(ClaimPath(snapshot), CExclusiveFile::OpenAlways))
            continue;
        // Taken over between the listing and the claim.
        if (!QFileInfo(snapshot).isFile()) {
            QFile::remove(ClaimPath(snapshot));
            continue;
        }
        // A failed start leaves it for the next scan.
        Launch(snapshot, claim, started);
    }
}

void CRecoveryScan::HandOver(const QString& snapshotName, QStringList* started)
{
    const QDir folder(m_unsaved);
    const QString stem = StemOf(snapshotName);
    if (QFileInfo::exists(folder.filePath(stem + QLatin1String(kLockSuffix))))
        return;   // its instance is alive

    const QString source = folder.filePath(snapshotName);
    const QString target = QDir(m_handover).filePath(snapshotName);
    CExclusiveFile claim;
    if (!claim.Open(ClaimPath(target), CExclusiveFile::OpenAlways))
        return;   // a recovering instance still works on this name: the next scan looks again
    QFile::remove(target);
    // A snapshot that cannot be moved stays for the next scan.
    if (!QFile::rename(source, target)) {
        claim.Close();
        QFile::remove(ClaimPath(target));
        return;
    }
    if (Launch(target, claim, started))
        return;
    // Nobody will read it: back to the Unsaved folder for the next scan.
    QFile::rename(target, source);
    QFile::remove(ClaimPath(target));
}

bool CRecoveryScan::Launch(const QString& snapshotPath, CExclusiveFile& claim, QStringList* started)
{
    if (!m_launcher || !m_launcher(snapshotPath, claim))
        return false;
    if (started)
        started->append(snapshotPath);
    return true;
}

bool CRecoveryScan::LaunchRecoveringInstance(const QString& snapshotPath, CExclusiveFile& claim)
{
    // The new process holds the claim from its first moment: there is no
    // time in which a scan could take the drawing as stranded while the
    // process is still starting. This process lets go when the scan ends.
    claim.SetInheritable(true);
    const bool started = QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                                 {QStringLiteral("/recover"), snapshotPath});
    claim.SetInheritable(false);
    return started;
}
