// Feeds arbitrary bytes to the project loader. A load must either fail with an
// archive error or give a project whose stored form loads back to the same
// bytes.
#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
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
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                                     static_cast<qsizetype>(size));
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
