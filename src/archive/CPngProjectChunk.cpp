#include "CPngProjectChunk.h"

#include <QIODevice>
#include <QtEndian>
#include <zlib.h>

namespace CPngProjectChunk {

namespace {

const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);
const QByteArray kHeader("Plexa\0\x01\0", kHeaderSize);

// The largest length the PNG format allows for one chunk.
constexpr quint32 kMaxChunkLength = 0x7FFFFFFFu;

quint32 Crc(const QByteArray& typeAndData)
{
    return static_cast<quint32>(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(typeAndData.constData()),
                                       static_cast<uInt>(typeAndData.size())));
}

// PNG chunk types are four ASCII letters; anything else is not a PNG chunk
// (a run of zero bytes, for instance, would otherwise read as endless empty
// chunks).
bool IsChunkType(const QByteArray& type)
{
    for (const char c : type) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return type.size() == 4;
}

} // namespace

QByteArray ChunkData(const QByteArray& record)
{
    if (record.isEmpty() || record.size() > kMaxRecordBytes)
        return QByteArray();
    return kHeader + record;
}

QByteArray EndChunk()
{
    return QByteArray("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
}

bool HasPngSignature(const QByteArray& head)
{
    return head.startsWith(kSignature);
}

CReadResult Read(QIODevice& device)
{
    CReadResult result;
    if (device.isSequential() || !HasPngSignature(device.read(kSignature.size())))
        return result;
    result.status = Status::NoProject;
    const qint64 size = device.size();
    for (int chunk = 0; chunk < kMaxChunks; ++chunk) {
        const qint64 offset = device.pos();
        const QByteArray head = device.read(8);
        result.stopOffset = offset;
        if (head.size() < 8)
            return result;   // the picture ends early; whatever it shows has no drawing
        const quint32 length = qFromBigEndian<quint32>(head.constData());
        const QByteArray type = head.mid(4);
        if (!IsChunkType(type) || (chunk == 0 && type != QByteArrayLiteral("IHDR")))
            return result;   // not a PNG chunk: the walk cannot go on
        const qint64 left = size - device.pos();
        const bool ours = type == QByteArray(kType, 4);
        if (ours)
            result.chunkOffset = offset;
        // The length plus the 4-byte CRC must fit into what the file really has.
        if (length > kMaxChunkLength || qint64(length) + 4 > left) {
            if (ours)
                result.status = Status::Damaged;
            return result;
        }
        if (ours) {
            if (length < kHeaderSize || qint64(length) - kHeaderSize > kMaxRecordBytes) {
                result.status = Status::Damaged;
                return result;
            }
            const QByteArray data = device.read(length);
            const QByteArray crc = device.read(4);
            if (data.size() != qsizetype(length) || crc.size() != 4
                || qFromBigEndian<quint32>(crc.constData()) != Crc(type + data) || !data.startsWith(kHeader)) {
                result.status = Status::Damaged;
                return result;
            }
            result.status = Status::Found;
            result.record = data.mid(kHeaderSize);
            return result;
        }
        if (!device.seek(device.pos() + qint64(length) + 4))
            return result;
        if (type == QByteArrayLiteral("IEND")) {
            result.endOffset = device.pos();
            result.stopOffset = -1;
            return result;
        }
    }
    result.stopOffset = -1;   // only counted out: nothing wrong was seen
    return result;
}

} // namespace CPngProjectChunk
