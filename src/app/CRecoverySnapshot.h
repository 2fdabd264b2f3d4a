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
    // opened or is not one whole snapshot. *this is untouched then. A
    // symbolic link in the file's place is not followed.
    [[nodiscard]] bool ReadFile(const QString& path, QString* error = nullptr);
};
