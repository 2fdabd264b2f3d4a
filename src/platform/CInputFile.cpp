#include "CInputFile.h"

#include "platform/CSystemError.h"

#include <QFileInfo>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace CInputFile {

namespace {

const QString kNotRegular = QStringLiteral("通常のファイルではありません");

bool Refuse(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

bool OpenForReading(QFile& file, QString* error)
{
#ifdef Q_OS_WIN
    if (QFileInfo(file.fileName()).exists() && !QFileInfo(file.fileName()).isFile())
        return Refuse(error, kNotRegular);
    if (!file.open(QIODevice::ReadOnly))
        return Refuse(error, CSystemError::LastText());
    return true;
#else
    // Opened without blocking (a FIFO with no writer would wait for ever),
    // then checked on the open descriptor itself, so the file cannot be
    // swapped between the check and the reading.
    const QByteArray name = QFile::encodeName(file.fileName());
    int fd;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return Refuse(error, CSystemError::Text(errno));
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Refuse(error, kNotRegular);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Refuse(error, file.errorString());
    }
    return true;
#endif
}

} // namespace CInputFile
