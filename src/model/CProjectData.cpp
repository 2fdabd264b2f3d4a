#include "CProjectData.h"

#include "archive/CArchive.h"
#include "model/CCData.h"
#include "platform/CInputFile.h"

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
    const quint16 version = SerializeRecordHeader(ar, kTag, kVersion);
    auto read = std::make_shared<CCData>();
    read->Serialize(ar);
    QString imagePath, htmlPath;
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
    return LoadFromStream(file, error);
}
