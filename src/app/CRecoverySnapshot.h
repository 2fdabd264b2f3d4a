#pragma once

#include "app/CFramePlacement.h"
#include "model/CProjectData.h"

#include <QString>

class CArchive;

// One recovery snapshot file: what a crashed instance's drawing needs to come
// back. In order: record header (tag 0x09, version 0), the document's path
// (empty for an untitled drawing), the project record exactly as a project
// file holds it, and the main window's placement (tag 0xAD, version 0, eight
// ints).
struct CRecoverySnapshot
{
    static constexpr quint8 kTag = 0x09;
    static constexpr quint16 kVersion = 0;
    static constexpr quint8 kPlacementTag = 0xAD;
    static constexpr quint16 kPlacementVersion = 0;

    QString documentPath;
    CProjectData project;
    CFramePlacement placement;

    // Throws CArchiveException on a wrong tag, a newer version or a short file.
    void Serialize(CArchive& ar);

    QByteArray ToBytes();
    // Reads a snapshot file; false (with a one-line reason) when it cannot be
    // opened or is not one whole snapshot. *this is untouched then.
    bool ReadFile(const QString& path, QString* error = nullptr);
};

namespace CDurableFile {

// Writes `bytes` to `path` (created or truncated) and forces them to the disk
// before returning, so that a file this reports as written survives a power
// cut. False when anything failed; the file may then be incomplete.
bool Write(const QString& path, const QByteArray& bytes);

// Puts `from` in the place of `to` in one step (an existing `to` is replaced,
// never removed first) and forces the folder entry to the disk.
bool Replace(const QString& from, const QString& to);

} // namespace CDurableFile
