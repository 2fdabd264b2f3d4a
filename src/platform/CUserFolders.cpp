#include "CUserFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace CUserFolders {

namespace {
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
}

QString ProgramFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(data).filePath(QStringLiteral("Vantoro/プレクサ"));
}

QString UnsavedFolder()
{
    return QDir(ProgramFolder()).filePath(QStringLiteral("Unsaved"));
}

QString NotifyFolder()
{
    return QDir(ProgramFolder()).filePath(QStringLiteral("Notify"));
}

QString RecoveringFolder()
{
    return QDir(ProgramFolder()).filePath(QStringLiteral("Recovering"));
}

bool MakePrivateFolder(const QString& path)
{
    if (path.isEmpty() || !QDir().mkpath(path))
        return false;
    QFileInfo info(path);
#ifndef Q_OS_WIN
    // A folder someone else made for us (in a shared location) is not ours to trust.
    if (info.ownerId() != ::geteuid())
        return false;
#endif
    if ((QFile::permissions(path) & ~kOwnerOnly) != 0 && !QFile::setPermissions(path, kOwnerOnly))
        return false;
    return true;
}

} // namespace CUserFolders
