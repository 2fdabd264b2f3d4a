#include "ScopedPictureStore.h"
#include "TestSupport.h"
#include "items/CCRectItem.h"
#include "model/CCData.h"
#include "model/CProjectData.h"
#include "model/CProjectInfo.h"
#include "text/CCTextItem.h"

#include <QBuffer>
#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>

using plexa::test::CRefusingDevice;
using plexa::test::DataPath;

namespace {

QByteArray WholeDocument(const CProjectData& project)
{
    return QJsonDocument(CProjectInfo::Describe(project)).toJson(QJsonDocument::Indented);
}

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
        EXPECT_EQ(Streamed(project), expected.readAll());
    }
}

// Strings that need escaping or are not ASCII, numbers that are not whole,
// an empty item list and selection, and no drawing at all.
TEST(ProjectInfo, StreamedDescriptionEscapesAndFormatsLikeQt)
{
    CProjectData none;
    none.data.reset();
    EXPECT_EQ(Streamed(none), WholeDocument(none));

    CProjectData empty;
    empty.data = std::make_shared<CCData>();
    empty.imageExportPath = QStringLiteral("out/画像 \"a\"\\b\t\n\x01\x7f.png");
    empty.htmlExportPath = QString(QChar(0xD800)) + QStringLiteral("/page.html");
    EXPECT_EQ(Streamed(empty), WholeDocument(empty));

    CProjectData project;
    project.data = std::make_shared<CCData>();
    auto rect = std::make_shared<CCRectItem>();
    rect->SetFrame(QRectF(0.1, -2.5e-7, 1e21, 3.0));
    project.data->items.push_back(rect);
    auto text = std::make_shared<CCTextItem>();
    text->InitForTool(0);
    text->InsertText(QStringLiteral("行 \"one\"\nline\ttwo"), false);
    text->editing = false;
    project.data->items.push_back(text);
    project.data->selection = {1, 0};
    EXPECT_EQ(Streamed(project), WholeDocument(project));
}

TEST(ProjectInfo, WriteReportsARefusedDevice)
{
    CProjectData project;
    project.data = std::make_shared<CCData>();
    CRefusingDevice device;
    device.open(QIODevice::WriteOnly);
    EXPECT_FALSE(CProjectInfo::Write(project, device));
}
