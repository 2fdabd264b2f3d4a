#include "CSafeFile.h"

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

CSafeFile::CFault CurrentFault()
{
    std::lock_guard<std::mutex> lock(g_faultMutex);
    return g_fault;
}

#ifndef Q_OS_WIN
QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
#endif

} // namespace

// The writing end handed to callers: passes every write straight to the
// temporary file and remembers the first failure, so that a write error can
// never be lost between the caller's checks and the commit.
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
        const qint64 written = allowed > 0 ? m_file.write(data, allowed) : 0;
        if (written < 0 || written != allowed || allowed < size) {
            m_failed = true;
            setErrorString(written == allowed ? QStringLiteral("No space left on device")
                                              : m_file.errorString());
            return -1;
        }
        if (m_left >= 0)
            m_left -= written;
        return written;
    }

private:
    QFile& m_file;
    qint64 m_left;
    bool m_failed = false;
};

CSafeFile::CSafeFile(QString target, Replace replace)
    : m_target(std::move(target)), m_replace(replace)
{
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
    if (target.isDir())
        return Fail(QStringLiteral("Is a directory"));
    if (fault.refuseCreate)
        return Fail(QStringLiteral("Permission denied"));
    // A hidden name in the target's own folder, so that the final move stays
    // on one file system and cannot be seen half-done.
    m_temp = std::make_unique<QTemporaryFile>(target.absolutePath() + QStringLiteral("/.")
                                              + target.fileName() + QStringLiteral(".XXXXXX"));
    m_temp->setAutoRemove(false);
    if (!m_temp->open()) {
        const QString reason = m_temp->errorString();
        m_temp.reset();
        return Fail(reason);
    }
    // The new file gets the permissions the old one had, or those of a
    // freshly created file.
    const QFileDevice::Permissions permissions = target.exists()
        ? QFile::permissions(m_target)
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
        return Fail(m_error.isEmpty() ? QStringLiteral("File not open") : m_error);
    if (m_device->Failed())
        return Fail(m_device->errorString());
    if (!m_temp->flush())
        return Fail(m_temp->errorString());
#ifdef Q_OS_WIN
    if (::_commit(m_temp->handle()) != 0)
        return Fail(QStringLiteral("The data could not be written to the disk"));
#else
    int synced;
    do {
        synced = ::fsync(m_temp->handle());
    } while (synced != 0 && errno == EINTR);
    if (synced != 0)
        return Fail(SystemError(errno));
#endif
    m_temp->close();
    if (m_temp->error() != QFileDevice::NoError)
        return Fail(m_temp->errorString());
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
        m_targetExisted = ::GetLastError() == ERROR_ALREADY_EXISTS;
        return Fail(m_targetExisted ? QStringLiteral("File exists")
                                    : QStringLiteral("The file could not be replaced"));
    }
#else
    const QByteArray from = QFile::encodeName(temp);
    const QByteArray to = QFile::encodeName(m_target);
    if (m_replace == Replace::Existing) {
        if (::rename(from.constData(), to.constData()) != 0)
            return Fail(SystemError(errno));
    } else {
        // A hard link never replaces an existing name; the temporary name is
        // dropped once the target holds the file.
        if (::link(from.constData(), to.constData()) != 0) {
            const int error = errno;
            m_targetExisted = error == EEXIST;
            return Fail(SystemError(error));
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

bool CSafeFile::WriteWhole(const QString& target, const QByteArray& bytes, QString* error)
{
    CSafeFile file(target);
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
