#include "CArchive.h"

#include "platform/CAnsiCodePage.h"

#include <QIODevice>
#include <QtEndian>
#include <cstring>
#include <limits>

namespace {

// Stored bytes are handed to the device in chunks of this size; larger
// loaded blocks bypass the read-ahead.
constexpr qsizetype kBufferSize = 4096;
// Loads read ahead in chunks of this size: few device reads for a large
// file, and never more memory than this beyond the bytes that arrived.
constexpr qsizetype kReadChunk = 64 * 1024;

} // namespace

CArchive::CArchive(QIODevice* device, Mode mode) : m_device(device), m_mode(mode)
{
    if (m_mode == Store)
        m_buffer.reserve(kBufferSize);
}

CArchive::~CArchive()
{
    if (m_mode == Store && !m_buffer.isEmpty()) {
        // A destructor must not throw; callers that need to know whether the
        // bytes arrived call Flush() themselves.
        m_device->write(m_buffer);
    }
}

void CArchive::RequireMode(Mode mode) const
{
    if (m_mode != mode) {
        throw CArchiveException(CArchiveException::Generic,
                                mode == Store ? QStringLiteral("write on a loading archive")
                                              : QStringLiteral("read on a storing archive"));
    }
}

void CArchive::ThrowEndOfFile() const
{
    throw CArchiveException(CArchiveException::EndOfFile, QStringLiteral("unexpected end of data"));
}

// ---- storing ---------------------------------------------------------------

void CArchive::WriteBytes(const void* data, qint64 size)
{
    RequireMode(Store);
    if (size <= 0)
        return;
    m_buffer.append(static_cast<const char*>(data), size);
    if (m_buffer.size() >= kBufferSize)
        Flush();
}

void CArchive::Flush()
{
    if (m_mode != Store || m_buffer.isEmpty())
        return;
    const qint64 written = m_device->write(m_buffer);
    const qsizetype size = m_buffer.size();
    m_buffer.clear();
    if (written != size) {
        // The device's reason is what the user reads ("デバイスに空き容量がありません").
        const QString reason = m_device->errorString();
        throw CArchiveException(CArchiveException::WriteFault,
                                reason.isEmpty() ? QStringLiteral("cannot write") : reason);
    }
}

void CArchive::WriteByte(quint8 value) { WriteBytes(&value, 1); }

void CArchive::WriteWord(quint16 value)
{
    const quint16 le = qToLittleEndian(value);
    WriteBytes(&le, sizeof le);
}

void CArchive::WriteInt(qint32 value)
{
    const qint32 le = qToLittleEndian(value);
    WriteBytes(&le, sizeof le);
}

void CArchive::WriteUInt(quint32 value)
{
    const quint32 le = qToLittleEndian(value);
    WriteBytes(&le, sizeof le);
}

void CArchive::WriteInt64(qint64 value)
{
    const qint64 le = qToLittleEndian(value);
    WriteBytes(&le, sizeof le);
}

void CArchive::WriteFloat(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteUInt(bits);
}

void CArchive::WriteDouble(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteInt64(static_cast<qint64>(bits));
}

void CArchive::WriteBool(bool value) { WriteByte(value ? 1 : 0); }

void CArchive::WriteString(const QString& value)
{
    // Wide marker: a length byte 0xFF followed by the word 0xFFFE.
    WriteByte(0xFF);
    WriteWord(0xFFFE);
    const quint64 length = static_cast<quint64>(value.size());
    if (length < 0xFF) {
        WriteByte(static_cast<quint8>(length));
    } else {
        WriteByte(0xFF);
        if (length < 0xFFFE) {
            WriteWord(static_cast<quint16>(length));
        } else {
            WriteWord(0xFFFF);
            if (length < 0xFFFFFFFFu) {
                WriteUInt(static_cast<quint32>(length));
            } else {
                WriteUInt(0xFFFFFFFFu);
                WriteInt64(static_cast<qint64>(length));
            }
        }
    }
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        WriteBytes(value.utf16(), static_cast<qint64>(length) * 2);
    } else {
        for (QChar c : value)
            WriteWord(c.unicode());
    }
}

// ---- loading ---------------------------------------------------------------

qint64 CArchive::DeviceRemaining() const
{
    if (m_device->isSequential())
        return m_device->bytesAvailable();
    return qMax<qint64>(0, m_device->size() - m_device->pos());
}

qint64 CArchive::BytesRemaining()
{
    RequireMode(Load);
    return (m_buffer.size() - m_pos) + DeviceRemaining();
}

void CArchive::Fill(qint64 wanted)
{
    // Moves unread bytes to the front and reads until `wanted` bytes are
    // buffered or the device has no more. Memory grows only with bytes that
    // actually arrived.
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    while (m_buffer.size() < wanted) {
        // Bounded chunks: a claimed length is never allocated before the bytes exist.
        const qsizetype had = m_buffer.size();
        m_buffer.resize(had + kReadChunk);
        const qint64 got = m_device->read(m_buffer.data() + had, kReadChunk);
        m_buffer.resize(had + static_cast<qsizetype>(qMax<qint64>(got, 0)));
        if (got <= 0) {
            if (m_device->isSequential() && m_device->waitForReadyRead(0))
                continue;
            break;
        }
    }
}

void CArchive::RequireBytes(qint64 size)
{
    RequireMode(Load);
    if (size < 0)
        ThrowEndOfFile();
    if (m_buffer.size() - m_pos >= size)
        return;
    if (!m_device->isSequential()) {
        if (BytesRemaining() < size)
            ThrowEndOfFile();
        return;
    }
    Fill(size);
    if (m_buffer.size() - m_pos < size)
        ThrowEndOfFile();
}

void CArchive::ReadBytes(void* data, qint64 size)
{
    RequireMode(Load);
    if (size <= 0)
        return;
    char* out = static_cast<char*>(data);
    const qint64 buffered = m_buffer.size() - m_pos;
    if (buffered >= size) {
        std::memcpy(out, m_buffer.constData() + m_pos, size);
        m_pos += size;
        return;
    }
    if (size >= kBufferSize) {
        // Large blocks go straight from the device after the buffered part.
        RequireBytes(size);
        std::memcpy(out, m_buffer.constData() + m_pos, buffered);
        m_buffer.clear();
        m_pos = 0;
        const qint64 rest = size - buffered;
        if (m_device->read(out + buffered, rest) != rest)
            ThrowEndOfFile();
        return;
    }
    Fill(size);
    if (m_buffer.size() - m_pos < size)
        ThrowEndOfFile();
    std::memcpy(out, m_buffer.constData() + m_pos, size);
    m_pos += size;
}

QByteArray CArchive::ReadBytes(qint64 size)
{
    RequireBytes(size);
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    ReadBytes(bytes.data(), size);
    return bytes;
}

bool CArchive::ReadBool() { return ReadByte() != 0; }

qint32 CArchive::ReadCount(qint64 elementSize)
{
    const qint32 count = ReadInt();
    if (count < 0)
        ThrowEndOfFile();
    RequireBytes(static_cast<qint64>(count) * qMax<qint64>(elementSize, 0));
    return count;
}

QString CArchive::ReadString()
{
    // Length forms: a byte below 0xFF is the length; 0xFF then a word. The word
    // 0xFFFE marks a wide string and restarts the length at one byte (once).
    // A word 0xFFFF escapes to a 32-bit length, 0xFFFFFFFF to a 64-bit one.
    bool wide = false;
    quint64 length = ReadByte();
    if (length == 0xFF) {
        quint16 word = ReadWord();
        if (word == 0xFFFE) {
            wide = true;
            length = ReadByte();
            if (length == 0xFF)
                word = ReadWord();
        }
        if (length == 0xFF) {
            if (word < 0xFFFF) {
                length = word;
            } else {
                const quint32 dword = ReadUInt();
                if (dword < 0xFFFFFFFFu)
                    length = dword;
                else
                    length = static_cast<quint64>(ReadInt64());
            }
        }
    }
    const quint64 unit = wide ? 2 : 1;
    if (length > static_cast<quint64>(std::numeric_limits<qint32>::max()) / unit)
        ThrowEndOfFile();
    const qint64 byteCount = static_cast<qint64>(length * unit);
    RequireBytes(byteCount);
    if (!wide)
        return CAnsiCodePage::Decode(ReadBytes(byteCount));
    QString text(static_cast<qsizetype>(length), Qt::Uninitialized);
    ReadBytes(text.data(), byteCount);
    if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN) {
        for (QChar& c : text)
            c = QChar(qFromLittleEndian(c.unicode()));
    }
    return text;
}

// ---- record header ---------------------------------------------------------

quint16 SerializeRecordHeader(CArchive& ar, quint8 tag, quint16 maxVersion)
{
    if (ar.IsStoring()) {
        ar.WriteByte(tag);
        ar.WriteWord(maxVersion);
        return maxVersion;
    }
    const quint8 readTag = ar.ReadByte();
    if (readTag != tag) {
        throw CArchiveException(CArchiveException::Generic,
                                QStringLiteral("record tag 0x%1 where 0x%2 was expected")
                                    .arg(readTag, 2, 16, QLatin1Char('0'))
                                    .arg(tag, 2, 16, QLatin1Char('0')));
    }
    const quint16 version = ar.ReadWord();
    if (version > maxVersion) {
        throw CArchiveException(CArchiveException::Generic,
                                QStringLiteral("record 0x%1 has version %2, newer than %3")
                                    .arg(tag, 2, 16, QLatin1Char('0'))
                                    .arg(version)
                                    .arg(maxVersion));
    }
    return version;
}
