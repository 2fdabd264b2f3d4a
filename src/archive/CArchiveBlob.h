#pragma once

#include <QByteArray>
#include <functional>

class CArchive;

// Archive images held in memory (registry values, clipboard data, snapshots).
namespace CArchiveBlob {

// Runs `write` on a storing archive over a memory buffer and returns the bytes.
QByteArray Store(const std::function<void(CArchive&)>& write);

// Runs `read` on a loading archive over `bytes`. Archive errors are caught and
// reported as false; nothing is thrown.
bool Load(const QByteArray& bytes, const std::function<void(CArchive&)>& read);

} // namespace CArchiveBlob
