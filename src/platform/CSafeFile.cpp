#include "CSafeFile.h"

#include "platform/CSystemError.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <mutex>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// The test seam (see ScopedFault); never set outside tests.
std::mutex g_faultMutex;
CSafeFile::CFault g_fault;

#ifdef Q_OS_WIN
constexpr int EBADF_CODE = ERROR_INVALID_HANDLE;
#else
constexpr int EBADF_CODE = EBADF;
#endif

CSafeFile::CFault CurrentFault()
{
    std::lock_guard<std::mutex> lock(g_faultMutex);
    return g_fault;
}

} // namespace

// The writing end handed to callers: passes every write straight to the
// temporary file and remembers the first failure with the system's reason,
// so that a write error can never be lost between the caller's checks and
// the commit.
class CSafeFile::CDevice : public QIODevice
{
public:
    CDevice(QFile& file, qint64 bytesBeforeFull) : m_file(file), m_left(bytesBeforeFull)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    bool Failed() const { return m_failed; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (m_failed)
            return -1;
        qint64 allowed = size;
        if (m_left >= 0)
            allowed = std::min(size, m_left);
        const int error = WriteAll(data, allowed);
        if (error == 0 && allowed < size)
            return Failure(ENOSPC_CODE);
        if (error != 0)
            return Failure(error);
        if (m_left >= 0)
            m_left -= allowed;
        return allowed;
    }

private:
#ifdef Q_OS_WIN
    static constexpr int ENOSPC_CODE = ERROR_DISK_FULL;
#else
    static constexpr int ENOSPC_CODE = ENOSPC;
#endif

    qint64 Failure(int error)
    {
        m_failed = true;
        setErrorString(CSystemError::Text(error));
        return -1;
    }

    // Writes all of `size` bytes; 0, or the system's error code. A short
    // write is retried, so that the call that cannot go on reports why
    // (a disk that fills part-way answers ENOSPC on the next call).
    int WriteAll(const char* data, qint64 size)
    {
#ifdef Q_OS_WIN
        while (size > 0) {
            const qint64 n = m_file.write(data, size);
            if (n <= 0)
                return n < 0 ? CSystemError::LastCode() : ENOSPC_CODE;
            data += n;
            size -= n;
        }
        return 0;
#else
        const int fd = m_file.handle();
        while (size > 0) {
            const ssize_t n = ::write(fd, data, size_t(size));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return errno;
            if (n == 0)
                return ENOSPC;
            data += n;
            size -= n;
        }
        return 0;
#endif
    }

    QFile& m_file;
    qint64 m_left;
    bool m_failed = false;
};

CSafeFile::CSafeFile(QString target, Replace replace, Access access)
    : m_target(std::move(target)), m_replace(replace), m_access(access)
{
}

QString CSafeFile::TemporaryPrefix(const QString& targetName)
{
    return QStringLiteral(".") + targetName + QStringLiteral(".");
}

CSafeFile::~CSafeFile()
{
    Cancel();
}

bool CSafeFile::Fail(const QString& reason)
{
    m_error = reason;
    Cancel();
    return false;
}

bool CSafeFile::Open()
{
    Cancel();
    m_error.clear();
    m_targetExisted = false;
    const CFault fault = CurrentFault();
    const QFileInfo target(m_target);
#ifdef Q_OS_WIN
    if (target.isDir())
        return Fail(CSystemError::Text(ERROR_DIRECTORY));
    if (fault.refuseCreate)
        return Fail(CSystemError::Text(ERROR_ACCESS_DENIED));
#else
    if (target.isDir())
        return Fail(CSystemError::Text(EISDIR));
    if (fault.refuseCreate)
        return Fail(CSystemError::Text(EACCES));
#endif
    // A hidden name in the target's own folder, so that the final move stays
    // on one file system and cannot be seen half-done. The file is created
    // new (never through an existing name) and readable by the owner only.
    m_temp = std::make_unique<QTemporaryFile>(target.absolutePath() + u'/' + TemporaryPrefix(target.fileName())
                                              + QStringLiteral("XXXXXX"));
    m_temp->setAutoRemove(false);
#ifndef Q_OS_WIN
    errno = 0;
#endif
    if (!m_temp->open()) {
        const int error = CSystemError::LastCode();
        const QString reason = error != 0 ? CSystemError::Text(error) : m_temp->errorString();
        m_temp.reset();
        return Fail(reason);
    }
    // The new file gets the permissions the old one had, or those of a
    // freshly created file; private files stay the owner's alone.
    const QFileDevice::Permissions permissions = m_access == Access::OwnerOnly
        ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
        : target.exists() ? QFile::permissions(m_target)
                          : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                | QFileDevice::ReadOther;
    m_temp->setPermissions(permissions);
    m_device = std::make_unique<CDevice>(*m_temp, fault.bytesBeforeFull);
    return true;
}

QIODevice& CSafeFile::Device()
{
    Q_ASSERT(m_device);
    return *m_device;
}

bool CSafeFile::Commit()
{
    if (!m_temp || !m_device)
        return Fail(m_error.isEmpty() ? CSystemError::Text(EBADF_CODE) : m_error);
    if (m_device->Failed())
        return Fail(m_device->errorString());
    if (!m_temp->flush())
        return Fail(CSystemError::LastText());
#ifdef Q_OS_WIN
    if (::_commit(m_temp->handle()) != 0)
        return Fail(CSystemError::LastText());
#else
    int synced;
    do {
        synced = ::fsync(m_temp->handle());
    } while (synced != 0 && errno == EINTR);
    if (synced != 0)
        return Fail(CSystemError::Text(errno));
#endif
    m_temp->close();
    if (m_temp->error() != QFileDevice::NoError)
        return Fail(CSystemError::LastText());
    if (!MoveToTarget())
        return false;
    m_device.reset();
    m_temp.reset();
    return true;
}

bool CSafeFile::MoveToTarget()
{
    const QString temp = m_temp->fileName();
#ifdef Q_OS_WIN
    DWORD flags = MOVEFILE_WRITE_THROUGH;
    if (m_replace == Replace::Existing)
        flags |= MOVEFILE_REPLACE_EXISTING;
    if (!::MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(temp).utf16()),
                       reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(m_target).utf16()), flags)) {
        const DWORD error = ::GetLastError();
        m_targetExisted = error == ERROR_ALREADY_EXISTS;
        return Fail(CSystemError::Text(int(error)));
    }
#else
    const QByteArray from = QFile::encodeName(temp);
    const QByteArray to = QFile::encodeName(m_target);
    if (m_replace == Replace::Existing) {
        if (::rename(from.constData(), to.constData()) != 0)
            return Fail(CSystemError::Text(errno));
    } else {
        // A hard link never replaces an existing name; the temporary name is
        // dropped once the target holds the file.
        if (::link(from.constData(), to.constData()) != 0) {
            const int error = errno;
            m_targetExisted = error == EEXIST;
            return Fail(CSystemError::Text(error));
        }
        ::unlink(from.constData());
    }
    // Make the new name itself durable.
    const QByteArray folder = QFile::encodeName(QFileInfo(m_target).absolutePath());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
#endif
    return true;
}

void CSafeFile::Cancel()
{
    m_device.reset();
    if (m_temp) {
        m_temp->close();
        QFile::remove(m_temp->fileName());
        m_temp.reset();
    }
}

bool CSafeFile::WriteWhole(const QString& target, const QByteArray& bytes, QString* error, Access access)
{
    CSafeFile file(target, Replace::Existing, access);
    const bool ok = file.Open() && file.Device().write(bytes) == bytes.size() && file.Commit();
    if (!ok && error)
        *error = file.ErrorString();
    return ok;
}

CSafeFile::ScopedFault::ScopedFault(CFault fault)
{
    std::lock_guard<std::mutex> lock(g_faultMutex);
    m_previous = g_fault;
    g_fault = fault;
}

CSafeFile::ScopedFault::~ScopedFault()
{
    std::lock_guard<std::mutex> lock(g_faultMutex);
    g_fault = m_previous;
}
