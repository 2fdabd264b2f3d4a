#pragma once

#include "CArchiveException.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <QtGlobal>
#include <bit>
#include <cstring>

class QIODevice;

// A little-endian byte stream in one of two modes, storing or loading, over a
// file or a memory buffer. Every record of the program is written and read
// through it. All loads treat the bytes as untrusted: a field or announced
// length that runs past the end raises CArchiveException(EndOfFile), and
// ReadCount refuses counts the remaining bytes cannot hold before anything is
// allocated.
class CArchive
{
public:
    enum Mode { Store, Load };

    // The device must already be open for writing (Store) or reading (Load).
    CArchive(QIODevice* device, Mode mode);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsStoring() const { return m_mode == Store; }
    bool IsLoading() const { return m_mode == Load; }

    // Storing
    void WriteByte(quint8 value);
    void WriteWord(quint16 value);
    void WriteInt(qint32 value);
    void WriteUInt(quint32 value);
    void WriteInt64(qint64 value);
    void WriteFloat(float value);
    void WriteDouble(double value);
    void WriteBool(bool value);
    void WriteBytes(const void* data, qint64 size);
    void WriteString(const QString& value);   // always the wide form
    void Flush();                              // pushes buffered bytes to the device

    // Loading
    quint8 ReadByte() { return ReadScalar<quint8>(); }
    quint16 ReadWord() { return ReadScalar<quint16>(); }
    qint32 ReadInt() { return ReadScalar<qint32>(); }
    quint32 ReadUInt() { return ReadScalar<quint32>(); }
    qint64 ReadInt64() { return ReadScalar<qint64>(); }
    float ReadFloat() { return std::bit_cast<float>(ReadScalar<quint32>()); }
    double ReadDouble() { return std::bit_cast<double>(ReadScalar<quint64>()); }
    bool ReadBool();                           // any non-zero byte is true
    void ReadBytes(void* data, qint64 size);
    QByteArray ReadBytes(qint64 size);
    QString ReadString();                      // narrow or wide form

    // Reads an int count and checks that count elements of elementSize bytes
    // can still follow; negative or oversized counts raise EndOfFile.
    qint32 ReadCount(qint64 elementSize);
    // Raises EndOfFile unless at least `size` more bytes can be read.
    void RequireBytes(qint64 size);
    // Bytes left to read (loading only).
    qint64 BytesRemaining();

    // Both directions in one call, for Serialize functions shared by storing
    // and loading.
    void Serialize(quint8& v) { if (IsStoring()) WriteByte(v); else v = ReadByte(); }
    void Serialize(quint16& v) { if (IsStoring()) WriteWord(v); else v = ReadWord(); }
    void Serialize(qint32& v) { if (IsStoring()) WriteInt(v); else v = ReadInt(); }
    void Serialize(quint32& v) { if (IsStoring()) WriteUInt(v); else v = ReadUInt(); }
    void Serialize(float& v) { if (IsStoring()) WriteFloat(v); else v = ReadFloat(); }
    void Serialize(double& v) { if (IsStoring()) WriteDouble(v); else v = ReadDouble(); }
    void Serialize(bool& v) { if (IsStoring()) WriteBool(v); else v = ReadBool(); }
    void Serialize(QString& v) { if (IsStoring()) WriteString(v); else v = ReadString(); }

private:
    // A little-endian value straight from the read-ahead when it holds
    // enough (records are read field by field, so this is the common case),
    // else through ReadBytes, which checks the mode, reads on and raises
    // EndOfFile as always.
    template <class T>
    T ReadScalar()
    {
        T v;
        if (m_mode == Load && m_buffer.size() - m_pos >= static_cast<qsizetype>(sizeof v)) {
            std::memcpy(&v, m_buffer.constData() + m_pos, sizeof v);
            m_pos += static_cast<qsizetype>(sizeof v);
        } else {
            ReadBytes(&v, sizeof v);
        }
        return qFromLittleEndian(v);
    }

    void RequireMode(Mode mode) const;
    void Fill(qint64 wanted);
    qint64 DeviceRemaining() const;
    [[noreturn]] void ThrowEndOfFile() const;

    QIODevice* m_device;
    Mode m_mode;
    QByteArray m_buffer;   // storing: pending bytes; loading: read-ahead
    qsizetype m_pos = 0;   // loading: read position inside m_buffer
};

// Writes (storing) or checks (loading) the header that opens every record: the
// tag byte and a 16-bit version. Loading fails with a generic archive error on a
// different tag or a version above maxVersion. Returns the version written or read.
quint16 SerializeRecordHeader(CArchive& ar, quint8 tag, quint16 maxVersion);
