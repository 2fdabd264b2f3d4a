// Glue travels with a drawing: project files, recovery snapshots, the
// editable PNG, the clipboard, `plexa --info`; and every export draws a
// connector as the line it is.
#include "TestShapes.h"
#include "TestSupport.h"

#include "app/CExportCommands.h"
#include "app/CRecoverySnapshot.h"
#include "archive/CArchive.h"
#include "document/CCDataGetter.h"
#include "document/CPlexaDoc.h"
#include "items/CCRectItemBase.h"
#include "lines/CCConnectorItem.h"
#include "model/CCData.h"
#include "model/CCGlueLinks.h"
#include "model/CCItemFactory.h"
#include "model/CProjectData.h"
#include "model/CProjectInfo.h"
#include "output/CClipboardMimeData.h"
#include "output/CHtmlExport.h"
#include "output/CImageExport.h"
#include "output/CVectorExport.h"
#include "platform/CClipboardFormats.h"
#include "platform/CProfile.h"
#include "platform/CUserMessage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plexa::test;
namespace Point = CCConnectionPoint;

namespace {

std::shared_ptr<CCItem> Box(int tool, const QRectF& frame)
{
    return MakeShape(tool, frame);
}

// Two boxes joined by a connector from the first box's right side to the
// second box's outline, and a straight line from the second box's top to
// nowhere.
std::shared_ptr<CCData> GluedDrawing()
{
    // Items by index: 0 rectangle, 1 ellipse, 2 elbow connector, 3 straight line; the checks below
    // depend on these indices.
    auto data = std::make_shared<CCData>();
    data->width = 700;
    data->height = 500;
    auto connector = std::static_pointer_cast<CCLineItemBase>(CCItemFactory::CreateItemForTool(CCTool::ElbowConnector));
    auto line = std::static_pointer_cast<CCLineItemBase>(CCItemFactory::CreateItemForTool(CCTool::StraightLine));
    // The line's start is placed at (600, 40) and never glued, so only its end is tied to the
    // ellipse.
    line->points.front().x = 600;
    line->points.front().y = 40;
    data->items = {Box(CCTool::Rect, QRectF(60, 80, 120, 70)), Box(CCTool::Ellipse, QRectF(380, 260, 140, 90)),
                   connector, line};
    // false names the start of a line and true its end, as the info test below reports start for
    // this glue.
    connector->SetGlue(false, CCGlue{data->items[0]->ItemId(), Point::Right});
    connector->SetGlue(true, CCGlue{data->items[1]->ItemId(), Point::Outline});
    line->SetGlue(true, CCGlue{data->items[1]->ItemId(), Point::Top});
    // Moves each glued end onto its point; for instance the connector's start lands at the middle
    // of the rectangle's right side, (60 + 120, 80 + 70 / 2) = (180, 115).
    CCGlueLinks::FollowAll(*data, nullptr);
    return data;
}

const CCLineItemBase& LineAt(const CCData& data, size_t index)
{
    // Only indices 2 and 3 hold lines in GluedDrawing.
    return static_cast<const CCLineItemBase&>(*data.items.at(index));
}

// The same glue, by places, and the same points.
void ExpectSameGlue(const CCData& read, const CCData& original)
{
    // Glue is compared field by field: which line, which end, which item and which point.
    const auto a = CCGlueLinks::Collect(read);
    const auto b = CCGlueLinks::Collect(original);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].line, b[i].line);
        EXPECT_EQ(a[i].atEnd, b[i].atEnd);
        EXPECT_EQ(a[i].item, b[i].item);
        EXPECT_EQ(a[i].point, b[i].point);
    }
    // The points are compared too, so a reader that keeps the glue but moves the ends still fails.
    for (size_t index : {2u, 3u}) {
        ASSERT_EQ(LineAt(read, index).points.size(), LineAt(original, index).points.size());
        for (size_t i = 0; i < LineAt(read, index).points.size(); ++i)
            EXPECT_EQ(LineAt(read, index).points[i].Pos(), LineAt(original, index).points[i].Pos());
    }
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(GlueTravel, ProjectFileAndRecoverySnapshotKeepGlue)
{
    CRecoverySnapshot snapshot;
    snapshot.project.data = GluedDrawing();
    // The snapshot goes to bytes and is read back through Serialize, the same path the project
    // file takes.
    const QByteArray bytes = snapshot.ToBytes();
    CRecoverySnapshot read;
    ASSERT_TRUE(LoadFromBytes(bytes, [&](CArchive& ar) { read.Serialize(ar); }));
    ExpectSameGlue(*read.project.data, *snapshot.project.data);
}

TEST(GlueTravel, TheEditablePngKeepsGlue)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("glued.png"));
    CPlexaDoc doc;
    *doc.GetData() = *GluedDrawing();
    doc.SetSaveDialog([&](const CFileDialogDFRequest&) { return png; });
    CUserMessage::ScopedHandler quiet([](const QString&, CUserMessage::Icon) {});
    // Runs the export command to write the editable PNG, then opens that PNG as a project.
    ASSERT_TRUE(CExportCommands(doc).OnCommand(CExportCommands::ID_EXPORT_IMAGE));

    CPlexaDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(png).Succeeded());
    ExpectSameGlue(*opened.GetData(), *doc.GetData());
}

TEST(GlueTravel, ACopyKeepsGlueAmongTheCopiedItemsAndFreesTheRest)
{
    std::shared_ptr<CCData> drawing = GluedDrawing();
    // Copies the rectangle, the connector and the line, but not the ellipse.
    drawing->selection = {0, 2, 3};
    drawing->SetFlagsFromSelection();
    std::shared_ptr<CCData> copied = CClipboardMimeData::BuildClipboardData(*drawing, false);
    QMimeData mime;
    // Only the item format is offered, so the paste has to go through the serialized copy.
    mime.setData(CClipboardFormats::kCDataMime, StoreToBytes([&](CArchive& ar) { copied->Serialize(ar); }));

    CCDataGetter getter(mime);
    // Pasting into the source drawing gives the items new ids, and the connector's start must
    // follow the rectangle to its new id.
    const CCDataGetter::CGetCItemsResult& result = getter.GetItems(QPointF(200, 150), drawing.get());
    ASSERT_EQ(result.items.size(), 3u);
    // The pasted order is rectangle, connector, line.
    const auto& connector = static_cast<const CCLineItemBase&>(*result.items[1]);
    const auto& line = static_cast<const CCLineItemBase&>(*result.items[2]);
    EXPECT_EQ(connector.GetGlue(false), (CCGlue{result.items[0]->ItemId(), Point::Right}));
    EXPECT_NE(result.items[0]->ItemId(), drawing->items[0]->ItemId());
    EXPECT_FALSE(connector.GetGlue(true).IsGlued()) << "the ellipse was not copied";
    EXPECT_FALSE(line.GetGlue(true).IsGlued());
}

TEST(GlueTravel, InfoNamesEachGluedEndItsItemAndPoint)
{
    CProjectData project;
    project.data = GluedDrawing();
    const QJsonArray glue = CProjectInfo::Describe(project).value(QStringLiteral("glue")).toArray();
    // Three glued ends: the connector's start and end, and the line's end.
    ASSERT_EQ(glue.size(), 3);
    const QJsonObject first = glue[0].toObject();
    EXPECT_EQ(first.value(QStringLiteral("line")).toInt(), 2);
    EXPECT_EQ(first.value(QStringLiteral("end")).toString(), QStringLiteral("start"));
    EXPECT_EQ(first.value(QStringLiteral("item")).toInt(), 0);
    EXPECT_EQ(first.value(QStringLiteral("point")).toString(), QStringLiteral("right"));
    EXPECT_EQ(first.value(QStringLiteral("x")).toDouble(), 180.0);
    EXPECT_EQ(first.value(QStringLiteral("y")).toDouble(), 115.0);
    EXPECT_EQ(glue[1].toObject().value(QStringLiteral("point")).toString(), QStringLiteral("outline"));
    EXPECT_EQ(glue[2].toObject().value(QStringLiteral("point")).toString(), QStringLiteral("top"));

    // Removing the connector and the line leaves no glued end, and the "glue" key is then left out
    // rather than given as an empty array.
    project.data->items.pop_back();
    project.data->items.pop_back();
    EXPECT_FALSE(CProjectInfo::Describe(project).contains(QStringLiteral("glue")));
}

TEST(GlueTravel, EveryExportDrawsAConnectorAsTheLineItIs)
{
    std::shared_ptr<CCData> glued = GluedDrawing();
    // The same drawing with a plain line of the connector's points and style.
    std::shared_ptr<CCData> plain = glued->ShallowCopy();
    const auto& connector = static_cast<const CCConnectorItem&>(*glued->items[2]);
    auto line = std::static_pointer_cast<CCLineItem>(CCItemFactory::CreateItemForTool(CCTool::Arrow));
    line->points = connector.points;
    line->segments.clear();
    for (const LineSegment& segment : connector.segments)
        line->segments.push_back(LineSegment{segment.element->Clone(), false});
    // Copies only the line-style base part of the connector onto the plain line.
    static_cast<CCLineProperty&>(*line) = static_cast<const CCLineProperty&>(connector);
    plain->items[2] = line;
    // At least three points, so the comparison covers a connector with more than one segment.
    ASSERT_GE(connector.points.size(), 3u);

    EXPECT_EQ(CImageExport::Render(*glued, 1.0), CImageExport::Render(*plain, 1.0));
    EXPECT_EQ(CVectorExport::RenderSvg(*glued, CProfile()), CVectorExport::RenderSvg(*plain, CProfile()));
    // Pages of the same name in two folders, so that only the drawing differs.
    QTemporaryDir first, second;
    const QString a = first.filePath(QStringLiteral("page.html")), b = second.filePath(QStringLiteral("page.html"));
    ASSERT_TRUE(CHtmlExport::Export(*glued, a).written);
    ASSERT_TRUE(CHtmlExport::Export(*plain, b).written);
    // The pages must match byte for byte.
    EXPECT_EQ(ReadAll(a), ReadAll(b));
}
