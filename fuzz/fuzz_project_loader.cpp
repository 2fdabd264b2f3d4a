// Feeds arbitrary bytes to the project loader. A load must either fail with an
// archive error or give a project whose stored form loads back to the same
// bytes. Inputs that start with the PNG signature go through the reader of
// the project chunk a PNG export embeds first, and what it finds is loaded.
#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "archive/CPngProjectChunk.h"
#include "items/CNBMSMan.h"
#include "model/CProjectData.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

QByteArray Store(CProjectData& project)
{
    return CArchiveBlob::Store([&](CArchive& ar) { project.Serialize(ar); });
}

// The project record the PNG carries; the reader must stay within the input.
QByteArray RecordInPng(const QByteArray& input)
{
    QByteArray copy = input;
    QBuffer png(&copy);
    png.open(QIODevice::ReadOnly);
    const CPngProjectChunk::CReadResult found = CPngProjectChunk::Read(png);
    if (found.chunkOffset >= input.size() || found.record.size() > CPngProjectChunk::kMaxRecordBytes)
        std::abort();
    if (found.status != CPngProjectChunk::Status::Found)
        return QByteArray();
    return found.record;
}

bool Load(const QByteArray& bytes, CProjectData& project)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return project.LoadFromStream(buffer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (CPngProjectChunk::HasPngSignature(input)) {
        input = RecordInPng(input);
        if (input.isEmpty())
            return 0;
    }
    // Picture records are copied into a picture store while they load; a store
    // per input removes its files again, so long runs do not fill the disk.
    static QTemporaryDir temp;
    CNBMSMan store(temp.path());
    CNBMSMan::SetApplicationStore(&store);
    CProjectData project;
    if (!Load(input, project))
        return 0;
    const QByteArray stored = Store(project);
    CProjectData again;
    if (!Load(stored, again) || Store(again) != stored)
        std::abort();
    return 0;
}
