/*
 * Thin wrappers for archive round trips, hex fixtures and build-time paths; the archive pair
 * delegates to CArchiveBlob.
 */
#include "TestSupport.h"

#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"

namespace plexa::test {

QByteArray StoreToBytes(const std::function<void(CArchive&)>& write)
{
    return CArchiveBlob::Store(write);
}

bool LoadFromBytes(const QByteArray& bytes, const std::function<void(CArchive&)>& read,
                   bool requireAllConsumed)
{
    bool consumed = false;
    const bool loaded = CArchiveBlob::Load(bytes, [&](CArchive& ar) {
        read(ar);
        // This is checked inside the callback, while the archive still exists, so it sees exactly
        // the bytes that read left unread.
        consumed = ar.BytesRemaining() == 0;
    });
    return loaded && (consumed || !requireAllConsumed);
}

QByteArray Hex(const char* text)
{
    QByteArray compact(text);
    compact.replace(' ', "").replace('\n', "");
    return QByteArray::fromHex(compact);
}

QString DataPath(const QString& name)
{
    return QStringLiteral(PLEXA_TEST_DATA_DIR "/") + name;
}

QString PlexaBinary()
{
    return QStringLiteral(PLEXA_BINARY_PATH);
}

} // namespace plexa::test
