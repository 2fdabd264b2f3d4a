/*
 * Checks how a project file is read and written. Fixtures come from the test data folder, are
 * loaded through CProjectData::LoadFromStream over an in-memory buffer, and are stored again with
 * CArchiveBlob. The tests cover byte-exact round trips of current files, field values, the rules
 * for older versions and the upgrade on save, and rejection of damaged, truncated or oversized
 * input. A failed load is expected to leave project.data null, so a caller never gets a half-read
 * drawing. The last test round-trips the default canvas settings through the profile.
 */
#include "TestSupport.h"
#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "document/CDefaultCanvas.h"
#include "items/CCRectItem.h"
#include "model/CCData.h"
#include "model/CProjectData.h"
#include "platform/CProfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using plexa::test::DataPath;
using plexa::test::Hex;

namespace {

QByteArray ReadFixture(const QString& name)
{
    QFile file(DataPath(QStringLiteral("projects/") + name));
    // EXPECT rather than ASSERT, so a missing fixture records a failure and returns empty bytes,
    // which then fail the caller's load.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    return file.readAll();
}

bool LoadProject(const QByteArray& bytes, CProjectData& project, QString* error = nullptr)
{
    // QBuffer takes a non-const QByteArray pointer, so the const input is copied first.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return project.LoadFromStream(buffer, error);
}

QByteArray StoreProject(CProjectData& project)
{
    return CArchiveBlob::Store([&](CArchive& ar) { project.Serialize(ar); });
}

} // namespace

class CurrentProjectFiles : public testing::TestWithParam<const char*>
{
};

TEST_P(CurrentProjectFiles, AreWrittenBackByteForByte)
{
    const QByteArray original = ReadFixture(QString::fromLatin1(GetParam()));
    CProjectData project;
    QString error;
    ASSERT_TRUE(LoadProject(original, project, &error)) << qPrintable(error);
    // Comparing hex strings shows a mismatch as readable text of both byte runs.
    EXPECT_EQ(StoreProject(project).toHex(), original.toHex());
}

// Each listed fixture must load and store back to its exact bytes.
INSTANTIATE_TEST_SUITE_P(Files, CurrentProjectFiles,
                         testing::Values("v1_solid.PlexaProject", "v1_gradient.PlexaProject",
                                         "v1_unknown_background.PlexaProject"));

TEST(ProjectFile, LoadsFieldsOfACurrentFile)
{
    CProjectData project;
    ASSERT_TRUE(project.LoadFromFile(DataPath(QStringLiteral("projects/v1_solid.PlexaProject"))));
    const CCData& data = *project.data;
    EXPECT_EQ(data.width, 800);
    EXPECT_EQ(data.height, 600);
    EXPECT_EQ(data.background, CCColorSpec::SolidColor(0xFFFFFFFFu));
    ASSERT_EQ(data.items.size(), 2u);
    auto* second = KindCast<CCRectItem>(data.items[1].get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->x, 300.5f);
    EXPECT_EQ(second->rotation, -4500.0f);
    EXPECT_EQ(second->fill.kind, CCColorSpec::LinearGradient);
    // The selection keeps its stored order, and each selected item also gets its m_selected flag
    // set.
    EXPECT_EQ(data.selection, (std::vector<int>{1, 0}));
    EXPECT_TRUE(data.items[0]->m_selected && data.items[1]->m_selected);
    EXPECT_FALSE(data.wholeCanvas);
    EXPECT_EQ(project.imageExportPath, QStringLiteral("out/画像.png"));
    EXPECT_EQ(project.htmlExportPath, QStringLiteral("page.html"));
}

TEST(ProjectFile, OldVersionsLoadByTheirRules)
{
    CProjectData v0;
    ASSERT_TRUE(LoadProject(ReadFixture(QStringLiteral("v0_canvas_v0.PlexaProject")), v0));
    EXPECT_EQ(v0.loadedVersion, 0);
    // A version 0 file has no export paths, so they load as empty strings, and the whole-canvas
    // flag stays false.
    EXPECT_TRUE(v0.imageExportPath.isEmpty());
    EXPECT_TRUE(v0.htmlExportPath.isEmpty());
    EXPECT_EQ(v0.data->background, CCColorSpec::SolidColor(0xFF336699u));
    EXPECT_FALSE(v0.data->wholeCanvas);
    EXPECT_EQ(v0.data->items.size(), 1u);

    CProjectData v1;
    ASSERT_TRUE(LoadProject(ReadFixture(QStringLiteral("v1_canvas_v1.PlexaProject")), v1));
    EXPECT_EQ(v1.data->background, CCColorSpec::SolidColor(0x80FFFF00u));
    // A solid colour read from a version 1 canvas carries no gradient stops.
    EXPECT_TRUE(v1.data->background.points.isEmpty());
    EXPECT_TRUE(v1.data->wholeCanvas);
    EXPECT_EQ(v1.imageExportPath, QStringLiteral("a.png"));

    // Saving upgrades to the current versions.
    const QByteArray upgraded = StoreProject(v0);
    // The first six bytes are the current project and canvas headers, the same fields the
    // damaged-header cases patch and the prefix the huge-count cases start with.
    EXPECT_EQ(upgraded.left(6), Hex("8F 0100 44 0200"));
    CProjectData reread;
    ASSERT_TRUE(LoadProject(upgraded, reread));
    EXPECT_EQ(reread.data->background, v0.data->background);
}

TEST(ProjectFile, DamagedHeadersFailTheLoad)
{
    const QByteArray good = ReadFixture(QStringLiteral("v1_solid.PlexaProject"));
    struct Case
    {
        const char* name;
        qsizetype offset;
        QByteArray bytes;
    };
    // Each case overwrites the bytes at an offset of a valid file: the tag and version of the
    // project header and then of the canvas header, then the first item's type id.
    const Case cases[] = {
        {"wrong project tag", 0, Hex("90")},
        {"newer project version", 1, Hex("0200")},
        {"wrong canvas tag", 3, Hex("45")},
        {"newer canvas version", 4, Hex("0300")},
        {"unknown type id", 29, Hex("40970100")},   // 104000 in place of the first item's id
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bad = good;
        // Replacing with the same length keeps every later byte in place, so only the named field
        // changes.
        bad.replace(c.offset, c.bytes.size(), c.bytes);
        CProjectData project;
        QString error;
        EXPECT_FALSE(LoadProject(bad, project, &error));
        EXPECT_FALSE(error.isEmpty());
        // A failed load must report an error text and leave no drawing behind.
        EXPECT_EQ(project.data, nullptr);
    }
}

TEST(ProjectFile, EveryTruncationFailsCleanly)
{
    const QByteArray good = ReadFixture(QStringLiteral("v1_solid.PlexaProject"));
    // Every prefix, from empty up to one byte short of the file, must fail, so nothing is read
    // past the end of the data.
    for (qsizetype length = 0; length < good.size(); ++length) {
        CProjectData project;
        EXPECT_FALSE(LoadProject(good.left(length), project)) << "length " << length;
        EXPECT_EQ(project.data, nullptr);
    }
}

TEST(ProjectFile, HugeCountsFailBeforeAllocating)
{
    // Valid headers followed by the start of a drawing. Each case ends in an oversized count with
    // no data behind it.
    const QByteArray head = Hex("8F 0100 44 0200 64000000 64000000 7A 0000 00000000 FFFFFFFF");
    const QByteArray cases[] = {
        head + Hex("FFFFFF7F"),                              // item count
        head + Hex("00000000 FFFFFF7F"),                     // selection count
        Hex("8F 0100 44 0200 64000000 64000000 7A 0000 01000000 FFFFFF7F"),   // gradient stops
        head + Hex("00000000 00000000 00 FFFEFF FF FFFF FFFFFF7F"),          // path length
    };
    for (const QByteArray& bytes : cases) {
        CProjectData project;
        QString error;
        // The loader must reject each count and fail, rather than reserving room for it.
        EXPECT_FALSE(LoadProject(bytes, project, &error)) << bytes.toHex().toStdString();
    }
}

TEST(ProjectFile, SelectionEntriesThatAddressNoItemAreDropped)
{
    // Two items; the selection lists 1, 5, -1 and 1 again.
    QByteArray bytes = ReadFixture(QStringLiteral("v1_solid.PlexaProject"));
    // The fixture's stored selection of two entries, found by its bytes.
    const QByteArray selection = Hex("02000000 01000000 00000000");
    const qsizetype at = bytes.indexOf(selection);
    ASSERT_GT(at, 0);
    bytes.replace(at, selection.size(), Hex("04000000 01000000 05000000 FFFFFFFF 01000000"));
    CProjectData project;
    ASSERT_TRUE(LoadProject(bytes, project));
    // Of 1, 5, -1 and 1, only the first 1 stays: 5 is past the two items, -1 is negative, and the
    // last 1 repeats an entry.
    EXPECT_EQ(project.data->selection, std::vector<int>{1});
}

TEST(ProjectFile, FileLoaderReportsMissingFiles)
{
    CProjectData project;
    QString error;
    // A path in the temp folder that the test never creates.
    EXPECT_FALSE(project.LoadFromFile(QDir::temp().filePath(QStringLiteral("no-such.PlexaProject")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(DefaultCanvas, RoundTripsThroughTheProfile)
{
    CProfile profile;
    // Removing the stored value first makes the empty result below independent of earlier runs.
    profile.DeleteValue(QStringLiteral("Settings"), QStringLiteral("DefaultCanvasProperties"));
    EXPECT_FALSE(CDefaultCanvas::Load(profile).has_value());

    CDefaultCanvas canvas;
    canvas.width = 1280;
    canvas.height = 720;
    canvas.background = CCColorSpec::SolidColor(0xFF112233u);
    canvas.Save(profile);
    // ToBytes gives the record Save put into the profile, fixed here byte for byte.
    EXPECT_EQ(canvas.ToBytes(), Hex("F5 0000 00050000 D0020000 7A 0000 00000000 332211FF"));

    const std::optional<CDefaultCanvas> read = CDefaultCanvas::Load(profile);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->width, 1280);
    EXPECT_EQ(read->height, 720);
    EXPECT_EQ(read->background, canvas.background);

    // A short record that differs from what Save writes makes Load return no value rather than a
    // partial canvas.
    profile.WriteBinary(QStringLiteral("Settings"), QStringLiteral("DefaultCanvasProperties"), Hex("F5 0100"));
    EXPECT_FALSE(CDefaultCanvas::Load(profile).has_value());
}
