#include "TestSupport.h"
#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "items/CNBMSMan.h"
#include "model/CProjectData.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every input the loader fuzzer keeps must load or fail cleanly, and whatever
// loads must store to bytes that load back to the same bytes.
TEST(FuzzCorpus, EveryInputLoadsOrFailsCleanly)
{
    const QDir dir(plexa::test::DataPath(QStringLiteral("fuzz")));
    const QStringList names = dir.entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    // Picture records load into a picture store.
    QTemporaryDir temp;
    CNBMSMan store(temp.path());
    CNBMSMan::SetApplicationStore(&store);
    for (const QString& name : names) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        CProjectData project;
        if (!project.LoadFromStream(file))
            continue;
        const QByteArray stored = CArchiveBlob::Store([&](CArchive& ar) { project.Serialize(ar); });
        QByteArray copy = stored;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        CProjectData again;
        ASSERT_TRUE(again.LoadFromStream(buffer)) << qPrintable(name);
        EXPECT_EQ(CArchiveBlob::Store([&](CArchive& ar) { again.Serialize(ar); }), stored)
            << qPrintable(name);
    }
}
