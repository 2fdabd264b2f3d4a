/*
 * Reads and writes the project record through CArchive, and loads it from a file, a stream or a
 * PNG picture. Storing writes the header, the canvas (an empty one when there is none) and both
 * export paths. Every load goes through LoadFromStream, which reads into a fresh record and moves
 * it into *this only after Serialize returned. A CArchiveException therefore leaves *this
 * unchanged, and its detail becomes the error text.
 */
#include "CProjectData.h"

#include "archive/CArchive.h"
#include "model/CCData.h"
#include "archive/CPngProjectChunk.h"
#include "platform/CInputFile.h"

#include <QBuffer>
#include <QFile>

void CProjectData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        SerializeRecordHeader(ar, kTag, kVersion);
        if (!data)
            data = std::make_shared<CCData>();
        data->Serialize(ar);
        ar.WriteString(imageExportPath);
        ar.WriteString(htmlExportPath);
        return;
    }
    // Loading fills locals first, so members change only once every read has succeeded.
    const quint16 version = SerializeRecordHeader(ar, kTag, kVersion);
    auto read = std::make_shared<CCData>();
    read->Serialize(ar);
    QString imagePath, htmlPath;
    // Version 0 records end after the canvas, and their export paths stay empty.
    if (version >= 1) {
        imagePath = ar.ReadString();
        htmlPath = ar.ReadString();
    }
    data = std::move(read);
    imageExportPath = imagePath;
    htmlExportPath = htmlPath;
    loadedVersion = version;
}

bool CProjectData::LoadFromStream(QIODevice& stream, QString* error)
{
    try {
        CProjectData read;
        CArchive ar(&stream, CArchive::Load);
        // A throw here skips the move below, which is what keeps *this untouched on failure.
        read.Serialize(ar);
        *this = std::move(read);
        return true;
    } catch (const CArchiveException& e) {
        if (error)
            *error = e.GetDetail();
        return false;
    }
}

bool CProjectData::LoadFromFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!CInputFile::OpenForReading(file, error))
        return false;
    // peek does not move the read position, so the stream loader still starts at the first byte.
    if (CPngProjectChunk::HasPngSignature(file.peek(8)))
        return LoadFromPng(file, error);
    return LoadFromStream(file, error);
}

bool CProjectData::LoadFromPng(QIODevice& png, QString* error)
{
    CPngProjectChunk::CReadResult found = CPngProjectChunk::Read(png);
    if (found.status != CPngProjectChunk::Status::Found) {
        if (error) {
            *error = found.status == CPngProjectChunk::Status::Damaged
                ? QStringLiteral("the drawing stored in the picture is damaged")
                : QStringLiteral("the picture holds no drawing");
        }
        return false;
    }
    // The extracted record is read through an in-memory device, so the same stream loader parses
    // it.
    QBuffer record(&found.record);
    record.open(QIODevice::ReadOnly);
    return LoadFromStream(record, error);
}
