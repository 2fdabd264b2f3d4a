#include "CRecoveryScan.h"

#include "platform/CExclusiveFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

CRecoveryScan::CRecoveryScan(QString unsavedFolder, QString handoverFolder, Launcher launcher)
    : m_unsaved(std::move(unsavedFolder)), m_handover(std::move(handoverFolder)), m_launcher(std::move(launcher))
{
}

bool CRecoveryScan::Run(QStringList* started)
{
    CExclusiveFile scanLock;
    if (!scanLock.Open(QDir(m_unsaved).filePath(QString::fromLatin1(kScanLockName)), CExclusiveFile::CreateAlways))
        return false;

    RemoveStaleLocks();
    const QDir folder(m_unsaved);
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name.endsWith(QLatin1String(kTemporarySuffix)))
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
        CExclusiveFile::RemoveIfFree(folder.filePath(name));
    }
}

void CRecoveryScan::HandOver(const QString& snapshotName, QStringList* started)
{
    const QDir folder(m_unsaved);
    const QString stem = snapshotName.chopped(qsizetype(qstrlen(kSnapshotSuffix)));
    if (QFileInfo::exists(folder.filePath(stem + QLatin1String(kLockSuffix))))
        return;   // its instance is alive

    const QString source = folder.filePath(snapshotName);
    const QString target = QDir(m_handover).filePath(snapshotName);
    QFile::remove(target);
    // A snapshot that cannot be moved stays for the next scan.
    if (!QFile::rename(source, target))
        return;
    if (m_launcher && m_launcher(target)) {
        if (started)
            started->append(target);
        return;
    }
    // Nobody will read it: back to the Unsaved folder for the next scan.
    QFile::rename(target, source);
}

bool CRecoveryScan::LaunchRecoveringInstance(const QString& snapshotPath)
{
    return QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                   {QStringLiteral("/recover"), snapshotPath});
}
