/*
 * Checks the two forms of a project's JSON description: Describe builds a QJsonObject, and Write
 * streams text to a device. Write's output must equal Describe's object as QJsonDocument prints it
 * indented, both for stored fixtures and for strings and numbers that are hard to format. The same
 * holds for a project with no drawing at all. Stored .json files are compared too, so any change
 * of key, value or layout fails. One test reads the style fields of a shape, a line and a text's
 * runs from Describe, and the last expects Write to return false when the device refuses to write.
 */
#include "ScopedPictureStore.h"
#include "TestSupport.h"
#include "items/CCRectItem.h"
#include "lines/CCLineItem.h"
#include "model/CCData.h"
#include "model/CProjectData.h"
#include "model/CProjectInfo.h"
#include "text/CCTextElement.h"
#include "text/CCTextItem.h"
#include "text/CCTextLine.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using plexa::test::CRefusingDevice;
using plexa::test::DataPath;

namespace {

// The reference text is Qt's indented printing of Describe's object, whose keys QJsonObject keeps
// sorted. Write must match it exactly.
QByteArray WholeDocument(const CProjectData& project)
{
    return QJsonDocument(CProjectInfo::Describe(project)).toJson(QJsonDocument::Indented);
}

// Write's result is checked, but the bytes are returned either way, so a failed write also shows
// in the comparison.
QByteArray Streamed(const CProjectData& project)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(CProjectInfo::Write(project, buffer));
    return bytes;
}

} // namespace

// Every stored fixture: items of many kinds, gradients, selections, old
// versions.
TEST(ProjectInfo, StreamedDescriptionEqualsTheWholeDocumentForEveryFixture)
{
    const plexa::test::CScopedStore store;   // the pictures of picture items
    const char* const names[] = {"mixed300", "v0_canvas_v0", "v1_canvas_v1", "v1_gradient", "v1_solid"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        CProjectData project;
        QString error;
        ASSERT_TRUE(project.LoadFromFile(DataPath(QStringLiteral("projects/%1.PlexaProject").arg(QLatin1String(name))), &error))
            << qPrintable(error);
        // The fixtures hold item kinds, gradients, selections and old versions, so each path
        // through the streaming writer is compared with Qt's output.
        EXPECT_EQ(Streamed(project), WholeDocument(project));
    }
}

// The descriptions of the stored fixtures as they were first written: a
// change of any key, value or layout shows here.
TEST(ProjectInfo, DescriptionOfEveryFixtureIsUnchanged)
{
    const plexa::test::CScopedStore store;
    const char* const names[] = {"mixed300",  "v0_canvas_v0", "v1_canvas_v1",
                                 "v1_gradient", "v1_solid",   "v1_unknown_background"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        CProjectData project;
        ASSERT_TRUE(project.LoadFromFile(DataPath(QStringLiteral("projects/%1.PlexaProject").arg(QLatin1String(name)))));
        QFile expected(DataPath(QStringLiteral("info/%1.json").arg(QLatin1String(name))));
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
        // The stored file is compared byte for byte, fixing both content and indentation.
        EXPECT_EQ(Streamed(project), expected.readAll());
    }
}

// Strings that need escaping or are not ASCII, numbers that are not whole,
// an empty item list and selection, and no drawing at all.
TEST(ProjectInfo, StreamedDescriptionEscapesAndFormatsLikeQt)
{
    CProjectData none;
    // A project with no drawing at all must still be written the same way by both paths.
    none.data.reset();
    EXPECT_EQ(Streamed(none), WholeDocument(none));

    CProjectData empty;
    empty.data = std::make_shared<CCData>();
    // Quote, backslash, tab, newline and the control characters 0x01 and 0x7F sit next to
    // non-ASCII text, and each must be escaped as Qt does.
    empty.imageExportPath = QStringLiteral("out/画像 \"a\"\\b\t\n\x01\x7f.png");
    // A lone high surrogate is not valid UTF-16, and it must still come out as Qt writes it.
    empty.htmlExportPath = QString(QChar(0xD800)) + QStringLiteral("/page.html");
    EXPECT_EQ(Streamed(empty), WholeDocument(empty));

    CProjectData project;
    project.data = std::make_shared<CCData>();
    auto rect = std::make_shared<CCRectItem>();
    // A fraction, a tiny negative, a very large value and a whole number check that number text
    // matches Qt's formatting.
    rect->SetFrame(QRectF(0.1, -2.5e-7, 1e21, 3.0));
    project.data->items.push_back(rect);
    auto text = std::make_shared<CCTextItem>();
    text->InitForTool(0);
    text->InsertText(QStringLiteral("行 \"one\"\nline\ttwo"), false);
    text->editing = false;
    project.data->items.push_back(text);
    // A selection in reverse order of the items.
    project.data->selection = {1, 0};
    EXPECT_EQ(Streamed(project), WholeDocument(project));
}

// How a drawing looks can be checked without rendering it: every stored
// style field of a shape, a line and a text's runs is described.
TEST(ProjectInfo, DescriptionNamesEveryStoredStyle)
{
    CProjectData project;
    project.data = std::make_shared<CCData>();

    auto rect = std::make_shared<CCRectItem>();
    rect->SetFrame(QRectF(10, 20, 30, 40));
    rect->lineOn = false;
    rect->lineWidth = 4.5f;
    rect->dash = 3;
    rect->lineColor = 0x80112233u;
    rect->roundJoins = false;
    rect->fillOn = true;
    rect->fill.kind = CCColorSpec::LinearGradient;
    rect->fill.points = {{0.0f, 0xFFFF0000u}, {1.0f, 0x400000FFu}};
    rect->fill.angle = 4500;
    project.data->items.push_back(rect);

    auto line = std::make_shared<CCLineItem>();
    line->AppendPoint(QPointF(0, 0), nullptr);
    line->AppendPoint(QPointF(50, 10), nullptr);
    line->arrowWidth = 7.5f;
    line->arrowLength = 9.0f;
    project.data->items.push_back(line);

    CCTextDeco plain;
    plain.fontName = QStringLiteral("ＭＳ Ｐゴシック");
    plain.fontSize = 1250.0f;
    CCTextDeco bold = plain;
    bold.bold = true;
    bold.italic = true;
    bold.color = CCColorSpec::SolidColor(0xFF00FF00u);
    auto text = std::make_shared<CCTextItem>();
    auto first = std::make_shared<CCTextLine>(plain);
    first->runs = {std::make_shared<CCTextElement>(QStringLiteral("太字"), bold),
                   std::make_shared<CCTextElement>(QStringLiteral("普通"), plain)};
    // The second line has no runs, only the style it was built with.
    text->lines = {first, std::make_shared<CCTextLine>(bold)};
    project.data->items.push_back(text);

    const QJsonArray items = CProjectInfo::Describe(project).value(QStringLiteral("items")).toArray();
    ASSERT_EQ(items.size(), 3);
    const QJsonObject shape = items[0].toObject();
    EXPECT_EQ(shape.value(QStringLiteral("lineOn")), QJsonValue(false));
    EXPECT_EQ(shape.value(QStringLiteral("lineWidth")), QJsonValue(4.5));
    EXPECT_EQ(shape.value(QStringLiteral("dash")), QJsonValue(3));
    // Colours appear as "#" followed by the eight uppercase hex digits of the stored 32-bit value,
    // so 0x80112233 becomes "#80112233".
    EXPECT_EQ(shape.value(QStringLiteral("lineColor")), QJsonValue(QStringLiteral("#80112233")));
    EXPECT_EQ(shape.value(QStringLiteral("roundJoins")), QJsonValue(false));
    EXPECT_EQ(shape.value(QStringLiteral("fillOn")), QJsonValue(true));
    const QJsonObject fill = shape.value(QStringLiteral("fill")).toObject();
    // The fill kind is given as a number, and LinearGradient is 1 here.
    EXPECT_EQ(fill.value(QStringLiteral("kind")), QJsonValue(1));
    EXPECT_EQ(fill.value(QStringLiteral("angle")), QJsonValue(4500));
    EXPECT_EQ(fill.value(QStringLiteral("stops")).toArray().size(), 2);

    const QJsonObject arrowLine = items[1].toObject();
    EXPECT_EQ(arrowLine.value(QStringLiteral("arrowWidth")), QJsonValue(7.5));
    // 9.0f compares equal to QJsonValue(9) because JSON numbers are doubles.
    EXPECT_EQ(arrowLine.value(QStringLiteral("arrowLength")), QJsonValue(9));

    const QJsonArray runs = items[2].toObject().value(QStringLiteral("runs")).toArray();
    ASSERT_EQ(runs.size(), 2);
    const QJsonArray firstRuns = runs[0].toArray();
    ASSERT_EQ(firstRuns.size(), 2);
    const QJsonObject boldRun = firstRuns[0].toObject();
    EXPECT_EQ(boldRun.value(QStringLiteral("text")), QJsonValue(QStringLiteral("太字")));
    EXPECT_EQ(boldRun.value(QStringLiteral("fontName")), QJsonValue(QStringLiteral("ＭＳ Ｐゴシック")));
    // The stored size 1250 is described unchanged, not converted to another unit.
    EXPECT_EQ(boldRun.value(QStringLiteral("fontSize")), QJsonValue(1250));
    EXPECT_EQ(boldRun.value(QStringLiteral("bold")), QJsonValue(true));
    EXPECT_EQ(boldRun.value(QStringLiteral("italic")), QJsonValue(true));
    EXPECT_EQ(boldRun.value(QStringLiteral("underline")), QJsonValue(false));
    EXPECT_EQ(boldRun.value(QStringLiteral("strikeout")), QJsonValue(false));
    EXPECT_EQ(boldRun.value(QStringLiteral("color")).toObject().value(QStringLiteral("color")),
              QJsonValue(QStringLiteral("#FF00FF00")));
    EXPECT_EQ(firstRuns[1].toObject().value(QStringLiteral("bold")), QJsonValue(false));
    // The empty second line keeps the style typed text gets there.
    const QJsonArray blank = runs[1].toArray();
    ASSERT_EQ(blank.size(), 1);
    // An empty line is described as one run with empty text carrying the line's own style.
    EXPECT_EQ(blank[0].toObject().value(QStringLiteral("text")), QJsonValue(QString()));
    EXPECT_EQ(blank[0].toObject().value(QStringLiteral("bold")), QJsonValue(true));

    // The streamed text stays the whole document's, keys sorted as before.
    EXPECT_EQ(Streamed(project), WholeDocument(project));
}

TEST(ProjectInfo, WriteReportsARefusedDevice)
{
    CProjectData project;
    project.data = std::make_shared<CCData>();
    CRefusingDevice device;
    device.open(QIODevice::WriteOnly);
    // CRefusingDevice refuses the writes, and Write must pass that on by returning false.
    EXPECT_FALSE(CProjectInfo::Write(project, device));
}
