#include "CRecoverySnapshot.h"

#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "archive/CArchiveException.h"

#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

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
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    try {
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

namespace CDurableFile {

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false;
#ifndef Q_OS_WIN
    if (::fsync(file.handle()) != 0)
        return false;
#endif
    file.close();
    return file.error() == QFileDevice::NoError;
}

bool Replace(const QString& from, const QString& to)
{
#ifdef Q_OS_WIN
    QFile::remove(to);
    return QFile::rename(from, to);
#else
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    // The rename itself lives in the folder: sync it too.
    const int folder = ::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
#endif
}

} // namespace CDurableFile
