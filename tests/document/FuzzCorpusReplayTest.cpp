#include "ScopedPictureStore.h"
#include "TestSupport.h"
#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "archive/CPngProjectChunk.h"
#include "document/CCDataGetter.h"
#include "model/CCData.h"
#include "model/CProjectData.h"
#include "platform/CClipboardFormats.h"

#include <QBuffer>
#include <QDir>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {

// The inputs a fuzzer kept in tests/data/<folder>, by file name.
std::vector<std::pair<QString, QByteArray>> CorpusInputs(const QString& folder)
{
    const QDir dir(plexa::test::DataPath(folder));
    std::vector<std::pair<QString, QByteArray>> inputs;
    for (const QString& name : dir.entryList(QDir::Files)) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
        inputs.emplace_back(name, file.readAll());
    }
    return inputs;
}

} // namespace

// Every input the loader fuzzer keeps must load or fail cleanly, and whatever
// loads must store to bytes that load back to the same bytes. Inputs that
// start with the PNG signature are pictures whose embedded project is loaded.
TEST(FuzzCorpus, EveryInputLoadsOrFailsCleanly)
{
    const auto inputs = CorpusInputs(QStringLiteral("fuzz"));
    ASSERT_FALSE(inputs.empty());
    // Picture records load into a picture store.
    plexa::test::CScopedStore store;
    for (const auto& [name, bytes] : inputs) {
        QByteArray input = bytes;
        QBuffer file(&input);
        file.open(QIODevice::ReadOnly);
        CProjectData project;
        const bool loaded = CPngProjectChunk::HasPngSignature(input) ? project.LoadFromPng(file)
                                                                      : project.LoadFromStream(file);
        if (!loaded)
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

// Every input the clipboard fuzzer keeps (first byte: 0 our items format, 1
// our text record) must read cleanly, leave the drawing it is placed for
// alone, and give items that store and load back.
TEST(FuzzCorpus, EveryClipboardInputReadsCleanly)
{
    const auto inputs = CorpusInputs(QStringLiteral("fuzz_clipboard"));
    ASSERT_FALSE(inputs.empty());
    plexa::test::CScopedStore store;
    for (const auto& [name, input] : inputs) {
        if (input.isEmpty())
            continue;
        QMimeData mime;
        mime.setData((input[0] & 1) ? CClipboardFormats::kCTextMime : CClipboardFormats::kCDataMime, input.mid(1));
        CCData current;
        current.width = 400;
        current.height = 300;
        CCDataGetter getter(mime);
        const CCDataGetter::CGetCItemsResult& result = getter.GetItems(QPointF(200, 150), &current);
        EXPECT_TRUE(current.items.empty()) << qPrintable(name);
        CCData taken;
        taken.items = result.items;
        const QByteArray stored = CArchiveBlob::Store([&](CArchive& ar) { taken.Serialize(ar); });
        CCData again;
        EXPECT_TRUE(CArchiveBlob::Load(stored, [&](CArchive& ar) { again.Serialize(ar); })) << qPrintable(name);
        EXPECT_EQ(again.items.size(), result.items.size()) << qPrintable(name);
    }
}
