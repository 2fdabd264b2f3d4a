#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>

class CArchive;

namespace plexa::test {

// Runs `write` on a storing archive over a memory buffer and returns the bytes.
QByteArray StoreToBytes(const std::function<void(CArchive&)>& write);

// Runs `read` on a loading archive over `bytes`; returns false when it threw an
// archive error. With `requireAllConsumed`, unread trailing bytes count as failure.
bool LoadFromBytes(const QByteArray& bytes, const std::function<void(CArchive&)>& read,
                   bool requireAllConsumed = true);

// Bytes from a hex string such as "8F 01 00"; white space is ignored.
QByteArray Hex(const char* text);

// Absolute path of a fixture under tests/data.
QString DataPath(const QString& name);

// Path of the built editor executable (for command-line tests).
QString PlexaBinary();

// A device that takes nothing: every write fails.
class CRefusingDevice : public QIODevice
{
protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override { return -1; }
};

} // namespace plexa::test
