/*
 * Builds the program's per-user folder paths under Qt's writable generic data location and creates
 * folders only their owner can use. Unsaved, Notify and Recovering all derive from ProgramFolder,
 * so changing that path moves all of them. MakePrivateFolder works differently per platform. On
 * Windows it creates the path and narrows Qt's permission bits. Elsewhere it creates the last
 * folder with mode 0700, then checks and fixes the folder through an open descriptor.
 */
#include "CUserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace CUserFolders {

#ifdef Q_OS_WIN
namespace {
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
}
#endif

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
    if (path.isEmpty())
        return false;
#ifdef Q_OS_WIN
    if (!QDir().mkpath(path))
        return false;
    // Permissions are rewritten only when some bit outside the owner's is set.
    if ((QFile::permissions(path) & ~kOwnerOnly) != 0 && !QFile::setPermissions(path, kOwnerOnly))
        return false;
    return true;
#else
    const QFileInfo info(path);
    // The parents are made with the default mode; only the last folder gets 0700.
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    const QByteArray native = QFile::encodeName(info.absoluteFilePath());
    // An existing folder is accepted here; the checks below then decide whether it is usable.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    // Checked on the opened folder: O_NOFOLLOW refuses a link in its place,
    // and owner and mode are those of what was opened.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // The folder is rejected unless it is a directory owned by the effective user.
    bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
    // The 07777 mask includes the setuid, setgid and sticky bits, so a mode such as 01700 is also
    // narrowed to 0700.
    if (ok && (st.st_mode & 07777) != 0700)
        ok = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return ok;
#endif
}

} // namespace CUserFolders
