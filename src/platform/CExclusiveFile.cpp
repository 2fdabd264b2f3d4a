/*
 * Holds a marker file open so that no other instance can take it, with one build for Windows (a
 * handle opened with share mode 0) and one for POSIX (a descriptor locked with flock). Open always
 * closes any earlier file first, and Close both lets go of the hold and clears the path. The move
 * operations and the two static probes are shared by both builds. The probes open a local object
 * with OpenExisting and rely on Close or its destructor to let go.
 */
#include "CExclusiveFile.h"

#include <QByteArray>
#include <algorithm>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

CExclusiveFile::~CExclusiveFile() { Close(); }

// Members start closed (null handle or -1), so the Close inside the assignment does nothing here.
CExclusiveFile::CExclusiveFile(CExclusiveFile&& other) noexcept
{
    *this = std::move(other);
}

CExclusiveFile& CExclusiveFile::operator=(CExclusiveFile&& other) noexcept
{
    // Without this check a self-move would close the file and then copy back an empty state.
    if (this != &other) {
        Close();
#ifdef Q_OS_WIN
        m_handle = other.m_handle;
        other.m_handle = nullptr;
#else
        m_fd = other.m_fd;
        other.m_fd = -1;
#endif
        m_path = std::move(other.m_path);
        other.m_path.clear();
    }
    return *this;
}

#ifdef Q_OS_WIN

bool CExclusiveFile::Open(const QString& path, Disposition disposition)
{
    Close();
    DWORD creation = OPEN_EXISTING;
    if (disposition == OpenAlways)
        creation = OPEN_ALWAYS;
    else if (disposition == CreateAlways)
        creation = CREATE_ALWAYS;
    // Share mode 0 is the hold: while this handle lives, any other open of the path fails.
    HANDLE h = ::CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), GENERIC_READ | GENERIC_WRITE,
                             0, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    m_handle = h;
    m_path = path;
    return true;
}

void CExclusiveFile::Close()
{
    if (m_handle) {
        ::CloseHandle(static_cast<HANDLE>(m_handle));
        m_handle = nullptr;
    }
    m_path.clear();
}

bool CExclusiveFile::IsOpen() const { return m_handle != nullptr; }

bool CExclusiveFile::SetInheritable(bool inheritable)
{
    return m_handle
        && ::SetHandleInformation(static_cast<HANDLE>(m_handle), HANDLE_FLAG_INHERIT,
                                  inheritable ? HANDLE_FLAG_INHERIT : 0);
}

bool CExclusiveFile::Write(const QByteArray& bytes)
{
    if (!m_handle)
        return false;
    const char* p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        DWORD written = 0;
        // WriteFile takes a DWORD count, so the data goes in pieces of at most 1 MiB; 3 MiB and 5
        // bytes take four calls. A write of zero bytes counts as failure so that the loop cannot
        // spin.
        const DWORD chunk = static_cast<DWORD>(std::min<qint64>(left, 1 << 20));
        if (!::WriteFile(static_cast<HANDLE>(m_handle), p, chunk, &written, nullptr) || written == 0)
            return false;
        p += written;
        left -= written;
    }
    return true;
}

#else

bool CExclusiveFile::Open(const QString& path, Disposition disposition)
{
    Close();
    // O_NOFOLLOW refuses a link in the marker's place, and O_CLOEXEC keeps children from
    // inheriting the hold until SetInheritable asks. Mode 0600 applies only when the file is
    // created.
    int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW;
    if (disposition != OpenExisting)
        flags |= O_CREAT;
    const QByteArray native = QFile::encodeName(path);
    int fd = ::open(native.constData(), flags, 0600);
    if (fd < 0)
        return false;
    // Only a plain file is a marker (a FIFO or a device in its place is not).
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    int rc;
    do {
        // LOCK_NB makes a lock held elsewhere fail at once instead of waiting; only an interrupted
        // call is retried.
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return false;
    }
    // Truncate only once the hold is ours, so that a live owner's file is
    // never emptied by someone who then fails to take it.
    if (disposition == CreateAlways && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    return true;
}

void CExclusiveFile::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);   // closing the descriptor lets go of the flock
        m_fd = -1;
    }
    m_path.clear();
}

bool CExclusiveFile::IsOpen() const { return m_fd >= 0; }

bool CExclusiveFile::SetInheritable(bool inheritable)
{
    if (m_fd < 0)
        return false;
    const int flags = ::fcntl(m_fd, F_GETFD);
    if (flags < 0)
        return false;
    // Clearing FD_CLOEXEC lets the descriptor, and with it the flock, pass into a program started
    // later.
    return ::fcntl(m_fd, F_SETFD, inheritable ? (flags & ~FD_CLOEXEC) : (flags | FD_CLOEXEC)) == 0;
}

bool CExclusiveFile::Write(const QByteArray& bytes)
{
    if (m_fd < 0)
        return false;
    const char* p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, static_cast<size_t>(left));
        // An interrupted write is retried; a result of zero or less stops the loop as a failure.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

#endif

bool CExclusiveFile::IsFree(const QString& path)
{
    CExclusiveFile probe;
    // The probe never creates the file, and its destructor lets go of the hold before the caller
    // sees the answer.
    return probe.Open(path, OpenExisting);
}

bool CExclusiveFile::RemoveIfFree(const QString& path)
{
    CExclusiveFile probe;
    if (!probe.Open(path, OpenExisting))
        return false;
#ifdef Q_OS_WIN
    // A file opened without sharing cannot be deleted through another name;
    // let go and delete at once.
    probe.Close();
    return QFile::remove(path);
#else
    // Unlink while holding the lock so that nobody can take it in between.
    const bool removed = QFile::remove(path);
    probe.Close();
    return removed;
#endif
}
