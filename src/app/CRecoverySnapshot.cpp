/*
 * Writes and reads one recovery snapshot through CArchive. Serialize runs the same field order
 * whether storing or loading, so one routine covers both directions. ToBytes stores into a byte
 * array through CArchiveBlob. ReadFile opens the file, refusing links and non-regular files
 * outside Windows, loads into a fresh snapshot, and copies that into *this only when the whole
 * load succeeded.
 */
#include "CRecoverySnapshot.h"

#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "archive/CArchiveException.h"

#include "platform/CSystemError.h"

#include <QFile>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Shared by store and load. The booleans travel as qint32 copies and are then written back, so on
// load they take the values read and on store they keep their own. A loaded placement is replaced
// by its Bounded() result.
void SerializePlacement(CArchive& ar, CFramePlacement& p)
{
    SerializeRecordHeader(ar, CRecoverySnapshot::kPlacementTag, CRecoverySnapshot::kPlacementVersion);
    qint32 iconic = p.iconic ? 1 : 0;
    qint32 maximized = p.maximized ? 1 : 0;
    ar.Serialize(p.left);
    ar.Serialize(p.top);
    ar.Serialize(p.right);
    ar.Serialize(p.bottom);
    ar.Serialize(iconic);
    ar.Serialize(maximized);
    ar.Serialize(p.propertyWidth);
    ar.Serialize(p.propertyHeight);
    p.iconic = iconic != 0;
    p.maximized = maximized != 0;
    if (ar.IsLoading())
        p = p.Bounded();
}

} // namespace

void CRecoverySnapshot::Serialize(CArchive& ar)
{
    SerializeRecordHeader(ar, kTag, kVersion);
    ar.Serialize(documentPath);
    project.Serialize(ar);
    SerializePlacement(ar, placement);
}

QByteArray CRecoverySnapshot::ToBytes()
{
    return CArchiveBlob::Store([this](CArchive& ar) { Serialize(ar); });
}

bool CRecoverySnapshot::ReadFile(const QString& path, QString* error)
{
    QFile file(path);
#ifdef Q_OS_WIN
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = CSystemError::LastText();
        return false;
    }
#else
    // Snapshots live in private folders; one planted as a link (or a FIFO
    // that would block) is refused.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // fstat runs on the descriptor already opened, so the regular-file test and the later read
    // concern the same file.
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // When the open worked but the file is not regular or QFile refused it, EINVAL is
        // reported, and the descriptor is closed here by hand.
        const int code = fd < 0 ? errno : EINVAL;
        if (fd >= 0)
            ::close(fd);
        if (error)
            *error = CSystemError::Text(code);
        return false;
    }
#endif
    try {
        // Loading into a local object keeps *this unchanged when the archive throws part way
        // through.
        CRecoverySnapshot read;
        CArchive ar(&file, CArchive::Load);
        read.Serialize(ar);
        *this = std::move(read);
        return true;
    } catch (const CArchiveException& e) {
        if (error)
            *error = e.GetDetail();
        return false;
    }
}
