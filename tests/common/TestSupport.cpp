#include "TestSupport.h"

#include "document/CArchive.h"

#include <QBuffer>

namespace plexa::test {

QByteArray StoreToBytes(const std::function<void(CArchive&)>& write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        CArchive ar(&buffer, CArchive::Store);
        write(ar);
        ar.Flush();
    }
    return bytes;
}

bool LoadFromBytes(const QByteArray& bytes, const std::function<void(CArchive&)>& read,
                   bool requireAllConsumed)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    try {
        CArchive ar(&buffer, CArchive::Load);
        read(ar);
        return !requireAllConsumed || ar.BytesRemaining() == 0;
    } catch (const CArchiveException&) {
        return false;
    }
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
