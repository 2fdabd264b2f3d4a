/*
 * Runs archive code over an in-memory QBuffer, turning a writer callback into bytes and a reader
 * callback into success or failure.
 */
#include "CArchiveBlob.h"

#include "CArchive.h"

#include <QBuffer>

namespace CArchiveBlob {

QByteArray Store(const std::function<void(CArchive&)>& write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer, CArchive::Store);
    write(ar);
    // Flushing here puts the tail into bytes before it is returned, and a short write throws here.
    ar.Flush();
    return bytes;
}

bool Load(const QByteArray& bytes, const std::function<void(CArchive&)>& read)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    try {
        CArchive ar(&buffer, CArchive::Load);
        read(ar);
        return true;
    } catch (const CArchiveException&) {
        return false;
    }
}

} // namespace CArchiveBlob
