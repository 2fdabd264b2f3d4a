#pragma once

#include <QString>
#include <memory>

class CArchive;
class CCData;
class QIODevice;

// The project record in memory: the drawing and the file names last used by
// the image and HTML exports (empty for a drawing never exported).
class CProjectData
{
public:
    static constexpr quint8 kTag = 0x8F;
    static constexpr quint16 kVersion = 1;
    static constexpr const char* kExtension = ".PlexaProject";

    std::shared_ptr<CCData> data;
    QString imageExportPath;
    QString htmlExportPath;
    // Version of the record last loaded (the current version for new ones);
    // never stored: saving always writes the current version.
    quint16 loadedVersion = kVersion;

    // The whole project file: tag 0x8F, version, canvas record, the two paths
    // (from version 1). Loading fills this record only when all of it was read.
    void Serialize(CArchive& ar);

    // Reads a project file without any document; false (with a one-line
    // reason in *error) when the file cannot be opened or does not start with
    // a valid project record. *this is untouched then. A PNG picture is read
    // through LoadFromPng.
    [[nodiscard]] bool LoadFromFile(const QString& path, QString* error = nullptr);
    // The record a PNG export embedded in the picture (CPngProjectChunk); false
    // when the picture carries none, a damaged one, or one that does not load.
    [[nodiscard]] bool LoadFromPng(QIODevice& png, QString* error = nullptr);
    // The same over an open stream positioned at the record.
    [[nodiscard]] bool LoadFromStream(QIODevice& stream, QString* error = nullptr);
};
