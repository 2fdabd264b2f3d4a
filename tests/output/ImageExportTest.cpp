/*
 * Tests exporting the drawing as a raster image, from the pure rules up to the editor's command.
 * Free tests check how a path picks the format, which name and file type the save dialog proposes,
 * and what the renderer and encoder produce. The ImageExportCommandTest fixture runs the real
 * export command on a CPlexaDoc. Its save dialog is answered by the test and every user message is
 * collected, so a case can check what the dialog was asked, which file was written and what the
 * user was told. The final test drives the selection-only image and vector exports through stubbed
 * scale and scope dialogs.
 */
#include "HtmlExportTestItems.h"
#include "TestSupport.h"

#include "app/CExportCommands.h"
#include "document/CDefaultFolders.h"
#include "document/CPlexaDoc.h"
#include "model/CCData.h"
#include "output/CImageExport.h"
#include "items/CCRectItem.h"
#include "items/CCEllipseItem.h"
#include "items/CCGridItem.h"
#include "lines/CCLineItem.h"
#include "lines/CCPolygonItem.h"
#include "lines/CCLinearLineElement.h"
#include "platform/CUserMessage.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

// Builds an empty drawing (no items) of the given size and solid background; tests add items, then
// either hand it to Use or dereference it for Render and ExportTo.
std::shared_ptr<CCData> Drawing(quint32 background, int width = 40, int height = 30)
{
    auto data = std::make_shared<CCData>();
    data->width = width;
    data->height = height;
    data->background = CCColorSpec::SolidColor(background);
    return data;
}

// Identifies the format from the file's bytes, not its suffix, so a test can prove that "out.JPG"
// really holds JPEG data; an unreadable file yields an empty format.
QByteArray FormatOf(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.format();
}

// The editor's command on a document, with the dialog answered by the test
// and every message collected.
class ImageExportCommandTest : public testing::Test
{
protected:
    // An empty m_answer makes the dialog return an empty path, which the command treats as a
    // cancel; any other answer is resolved inside m_dir, so every export lands in the temporary
    // folder. Each request is recorded before answering, even a cancelled one.
    void SetUp() override
    {
        m_doc.SetSaveDialog([this](const CFileDialogDFRequest& request) {
            m_requests.push_back(request);
            return m_answer.isEmpty() ? QString() : m_dir.filePath(m_answer);
        });
    }

    // Copies size, background and items into the document's existing data instead of replacing it,
    // so fields such as the selection and the document's paths keep their current values.
    void Use(const std::shared_ptr<CCData>& data)
    {
        CCData& current = *m_doc.GetData();
        current.width = data->width;
        current.height = data->height;
        current.background = data->background;
        current.items = data->items;
    }
    // Messages are collected only while the handler is in scope, that is during this one command.
    // OnCommand must report the command as handled even when the export is refused or cancelled;
    // refusals are checked through m_messages.
    void Run()
    {
        CUserMessage::ScopedHandler collect(
            [this](const QString& text, CUserMessage::Icon) { m_messages << text; });
        EXPECT_TRUE(CExportCommands(m_doc).OnCommand(CExportCommands::ID_EXPORT_IMAGE));
    }

    // Folder that all dialog answers resolve into; it is deleted with the fixture.
    QTemporaryDir m_dir;
    CPlexaDoc m_doc;
    QString m_answer;
    // Every dialog request, in order; tests read its filter and proposed name, and an empty list
    // proves the dialog never opened.
    std::vector<CFileDialogDFRequest> m_requests;
    QStringList m_messages;
};

} // namespace

// Only the final suffix of the file name counts, in any case: "dir.png/a" has no suffix,
// "a.png.txt" ends in .txt, and gif is not a supported type.
TEST(ImageExportRules, FormatComesFromTheExtensionIgnoringCase)
{
    using F = CImageExport::Format;
    const struct { const char* path; F format; } cases[] = {
        {"a.png", F::Png}, {"a.PNG", F::Png}, {"a.JPG", F::Jpeg}, {"a.jpeg", F::Jpeg},
        {"a.Bmp", F::Bmp}, {"a.gif", F::None}, {"a", F::None}, {"dir.png/a", F::None},
        {"a.png.txt", F::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CImageExport::FormatForPath(QString::fromUtf8(c.path)), c.format) << c.path;
}

// A remembered export path wins over the project path. The stem keeps the folder and drops the
// extension; a project's extension becomes ".png". With neither path the stem is empty, and
// "/p.v2/last" shows that a dot in a folder name is not taken as an extension.
TEST(ImageExportRules, ProposedNameFollowsTheLastExportThenTheProject)
{
    const struct { const char* exported; const char* project; const char* stem; const char* ext; } cases[] = {
        {"/p/last.jpg", "/p/doc.PlexaProject", "/p/last", ".jpg"},
        {"", "/p/doc.PlexaProject", "/p/doc", ".png"},
        {"", "", "", ".png"},
        {"/p.v2/last", "", "/p.v2/last", ""},
    };
    for (const auto& c : cases) {
        const CImageExport::CProposal p =
            CImageExport::ProposeName(QString::fromUtf8(c.exported), QString::fromUtf8(c.project));
        EXPECT_EQ(p.stem, QString::fromUtf8(c.stem)) << c.exported;
        EXPECT_EQ(p.extension, QString::fromUtf8(c.ext)) << c.exported;
    }
}

// The filter index is 1-based: png 1, jpg and JPEG 2, bmp 3, ".tif" 4, and no extension falls back
// to 1. A transparent drawing gets the PNG-only filter, still at index 1. Folder key and overwrite
// prompt are the same in every case.
TEST(ImageExportRules, DialogFilterFollowsTransparencyAndDefaultType)
{
    const struct { const char* ext; bool transparent; int index; } cases[] = {
        {".png", false, 1}, {".jpg", false, 2}, {".JPEG", false, 2}, {".bmp", false, 3},
        {".tif", false, 4}, {"", false, 1}, {".png", true, 1},
    };
    for (const auto& c : cases) {
        const CFileDialogDFRequest r =
            CImageExport::DialogRequest({QStringLiteral("/p/a"), QString::fromUtf8(c.ext)}, c.transparent);
        EXPECT_EQ(r.filterIndex, c.index) << c.ext;
        EXPECT_EQ(r.filter, c.transparent ? CImageExport::kFilterPngOnly : CImageExport::kFilterAll);
        EXPECT_EQ(r.folderKey, QStringLiteral("ImageOut"));
        EXPECT_TRUE(r.overwritePrompt);
    }
}

// An untitled, never-exported document proposes no name and png as the default type, yet the
// user's "out.JPG" is written as JPEG data. The export path is remembered without marking the
// document modified.
TEST_F(ImageExportCommandTest, OpaqueDrawingOffersEveryTypeAndWritesJpegForUpperCaseJpg)
{
    Use(Drawing(0xFF336699u));
    m_answer = QStringLiteral("out.JPG");
    Run();
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].filter, CImageExport::kFilterAll);
    EXPECT_EQ(m_requests[0].initialName, QString());   // untitled, never exported
    EXPECT_EQ(m_requests[0].defaultExtension, QStringLiteral("png"));
    EXPECT_EQ(m_requests[0].filterIndex, 1);
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(FormatOf(m_dir.filePath(m_answer)), QByteArray("jpeg"));
    EXPECT_EQ(m_doc.GetImageExportPath(), m_dir.filePath(m_answer));
    EXPECT_FALSE(m_doc.IsModified());
}

// One drawing exported to three formats: each file is the canvas at 1:1 (40 x 30), with the red
// square over canvas pixels 10 ... 19 by 5 ... 14. Point (15, 10) lies inside it and (2, 2) on the
// white background. The tolerances leave room for JPEG compression, and alpha is 255 because
// everything is opaque.
TEST_F(ImageExportCommandTest, EveryFormatGetsTheCanvasPixels)
{
    auto data = Drawing(0xFFFFFFFFu);
    data->items.push_back(CExportRectItem::Make(QRectF(10, 5, 10, 10), CCColorSpec::SolidColor(0xFFFF0000u)));
    Use(data);
    // The same fixture runs once per format; m_requests keeps growing and is not checked here.
    for (const char* name : {"a.png", "a.bmp", "a.jpeg"}) {
        m_answer = QString::fromUtf8(name);
        Run();
        const QImage image(m_dir.filePath(m_answer));
        ASSERT_EQ(image.size(), QSize(40, 30)) << name;
        const QColor inside = image.pixelColor(15, 10);
        const QColor outside = image.pixelColor(2, 2);
        EXPECT_GT(inside.red(), 230) << name;
        EXPECT_LT(inside.green(), 30) << name;
        EXPECT_GT(outside.green(), 230) << name;
        EXPECT_EQ(inside.alpha(), 255) << name;
    }
    EXPECT_TRUE(m_messages.isEmpty());
}

// A background with alpha 0x80 makes the drawing transparent, so only PNG is offered. The typed
// ".bmp" is still refused with a message, no file is created and no export path is remembered.
TEST_F(ImageExportCommandTest, TransparentDrawingOnlyOffersPngAndRefusesBmp)
{
    Use(Drawing(0x80FFFFFFu));
    m_answer = QStringLiteral("out.bmp");
    Run();
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].filter, CImageExport::kFilterPngOnly);
    EXPECT_EQ(m_messages, QStringList{CImageExport::kTransparentNeedsPngMessage});
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(m_answer)));
    EXPECT_TRUE(m_doc.GetImageExportPath().isEmpty());

    // As PNG the alpha is kept.
    m_messages.clear();
    m_answer = QStringLiteral("out.png");
    Run();
    EXPECT_TRUE(m_messages.isEmpty());
    const QImage image(m_dir.filePath(m_answer));
    // Point (3, 3) is bare background, so its alpha must be the background's 0x80.
    EXPECT_EQ(qAlpha(image.pixel(3, 3)), 0x80);
}

// The fully transparent drawing remembers a JPEG export, and m_answer is empty so the dialog is
// cancelled. The user is told to change to PNG, the proposal swaps ".jpg" for ".png", and the
// cancel leaves the remembered path unchanged.
TEST_F(ImageExportCommandTest, RememberedJpgOfADrawingThatBecameTransparentIsProposedAsPng)
{
    Use(Drawing(0x00000000u));
    m_doc.SetImageExportPath(QStringLiteral("/p/picture.jpg"));
    Run();   // cancelled in the dialog
    EXPECT_EQ(m_messages, QStringList{CImageExport::kChangeToPngMessage});
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].initialName, QStringLiteral("/p/picture.png"));
    EXPECT_EQ(m_requests[0].defaultExtension, QStringLiteral("png"));
    EXPECT_EQ(m_doc.GetImageExportPath(), QStringLiteral("/p/picture.jpg"));
}

// A saved, never-exported document proposes its project path with ".png" in place of the project
// extension.
TEST_F(ImageExportCommandTest, SavedDrawingProposesItsProjectNameAsPng)
{
    Use(Drawing(0xFFFFFFFFu));
    m_doc.SetPathName(QStringLiteral("/p/plan.PlexaProject"));
    Run();
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].initialName, QStringLiteral("/p/plan.png"));
}

// Three refusals in turn: an unsupported extension, a folder that does not exist (save fails and
// no path is remembered), and a canvas without width.
TEST_F(ImageExportCommandTest, RefusalsAndFailuresWriteNothing)
{
    Use(Drawing(0xFFFFFFFFu));
    m_answer = QStringLiteral("out.gif");
    Run();
    EXPECT_EQ(m_messages, QStringList{CImageExport::kBadExtensionMessage});
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(m_answer)));

    m_messages.clear();
    m_answer = QStringLiteral("missing/folder/out.png");
    Run();
    EXPECT_EQ(m_messages, QStringList{CImageExport::kSaveFailedMessage});
    EXPECT_TRUE(m_doc.GetImageExportPath().isEmpty());

    m_messages.clear();
    // Cleared so the last step can show that the dialog never opens.
    m_requests.clear();
    // A zero width cannot be rendered; the refusal comes before any dialog request.
    m_doc.GetData()->width = 0;
    Run();
    EXPECT_EQ(m_messages, QStringList{CImageExport::kCannotRenderMessage});
    EXPECT_TRUE(m_requests.empty());
}

// Transparency is judged on the rendered pixels, not on item colours. A blue with alpha 0x40 over
// opaque white blends to opaque, so JPEG is allowed. A background with alpha 0xFE, just short of
// opaque, already counts as transparent: the JPEG is refused and no file is created.
TEST(ImageExportRules, SemiTransparentItemOverOpaqueBackgroundStaysOpaque)
{
    auto data = Drawing(0xFFFFFFFFu);
    data->items.push_back(CExportRectItem::Make(QRectF(5, 5, 20, 20), CCColorSpec::SolidColor(0x400000FFu)));
    const QImage image = CImageExport::Render(*data);
    EXPECT_FALSE(CImageExport::HasTransparency(image));
    EXPECT_EQ(qAlpha(image.pixel(10, 10)), 255);

    QTemporaryDir dir;
    EXPECT_TRUE(CImageExport::ExportTo(*data, dir.filePath(QStringLiteral("a.jpg"))).Message().isEmpty());
    EXPECT_EQ(CImageExport::ExportTo(*Drawing(0xFEFFFFFFu), dir.filePath(QStringLiteral("b.jpg"))).Message(),
              CImageExport::kTransparentNeedsPngMessage);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("b.jpg"))));
}

// Writes a file holding "old" first, so a failed Save can be shown to leave the existing file
// untouched rather than truncated.
TEST(ImageExportRules, FailedSaveKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.png"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // A null image cannot be encoded: the earlier file stays as it was.
    EXPECT_FALSE(CImageExport::Save(QImage(), path, CImageExport::Format::Png, false));
    QFile check(path);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("old"));
}

namespace {

// Punches a fully transparent hole through whatever lies below it.
class CHoleItem : public CExportRectItem
{
public:
    std::shared_ptr<CCItem> Clone() const override { return CloneAs(*this); }
    // Ignores the item's colours: CompositionMode_Clear sets every destination pixel in the frame
    // to fully transparent. The save and restore keep that mode from reaching items drawn later.
    void Draw(QPainter& g, const CCDrawContext&) const override
    {
        g.save();
        g.setCompositionMode(QPainter::CompositionMode_Clear);
        g.fillRect(GetFrame(), Qt::black);
        g.restore();
    }
};

} // namespace

// A PNG written from an opaque canvas must match one Render of the same drawing. The 210 x 700
// canvas holds twelve shapes stepped 55 px down, so they cross band edges. Their fills have alpha
// 0xC0, so overlaps blend, and every third fill is a two-stop linear gradient.
TEST(ImageExportRules, PngOfAnOpaqueCanvasHasTheRenderedPixels)
{
    // Tall enough to be painted and written in several bands, with shapes
    // across the band edges.
    auto data = Drawing(0xFFF0F0F0u, 210, 700);
    for (int i = 0; i < 12; ++i) {
        // Each item gets its own colour from i while keeping the same alpha 0xC0.
        CCColorSpec fill = CCColorSpec::SolidColor(0xC0000000u | static_cast<quint32>(i * 0x152637));
        if (i % 3 == 0) {
            fill.kind = CCColorSpec::LinearGradient;
            fill.angle = i * 1000.0f;
            fill.points = {{0.0f, 0xFFFF0000u}, {1.0f, 0x800000FFu}};
        }
        // The trailing arguments vary per item, so neighbouring shapes are not drawn alike.
        data->items.push_back(CExportRectItem::Make(QRectF(10 + i * 12, 20 + i * 55, 90, 100), fill,
                                                    0xFF000000u, 3.0f, i * 17.0f, i % 2 == 0));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tall.png"));
    ASSERT_TRUE(CImageExport::ExportTo(*data, path).Message().isEmpty());
    const QImage written(path);
    // With an opaque background and nothing cleared, the PNG is written without an alpha channel.
    EXPECT_FALSE(written.hasAlphaChannel());
    const QImage a = written.convertToFormat(QImage::Format_RGB32);
    const QImage b = CImageExport::Render(*data).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(a.size(), b.size());
    // Painting in bands may round a few antialiased edge pixels differently.
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            worst = std::max(worst, d);
        }
    }
    EXPECT_LE(worst, 2);
}

// The CHoleItem clears canvas pixels 10 ... 29 by 300 ... 319, far down a 400-px canvas with an
// opaque background. The transparency check must still find them, so BMP is refused. The PNG keeps
// alpha 0 inside the hole and 255 elsewhere.
TEST(ImageExportRules, TransparentPixelsOverAnOpaqueBackgroundStillCount)
{
    auto data = Drawing(0xFFFFFFFFu, 100, 400);
    auto hole = std::make_shared<CHoleItem>();
    hole->SetFrame(QRectF(10, 300, 20, 20));
    hole->fillOn = true;
    data->items.push_back(hole);
    QTemporaryDir dir;
    EXPECT_EQ(CImageExport::ExportTo(*data, dir.filePath(QStringLiteral("a.bmp"))).Message(),
              CImageExport::kTransparentNeedsPngMessage);
    const QString png = dir.filePath(QStringLiteral("a.png"));
    ASSERT_TRUE(CImageExport::ExportTo(*data, png).Message().isEmpty());
    const QImage written(png);
    EXPECT_EQ(qAlpha(written.pixel(15, 305)), 0);
    EXPECT_EQ(qAlpha(written.pixel(50, 50)), 255);
}

// Coordinates far beyond the rasterizer's range (a damaged or hostile file)
// draw what lies on the canvas and nothing else: no wedges, no fills where
// the item is not.
TEST(ImageExportRules, FarCoordinatesPaintOnlyWhatLiesOnTheCanvas)
{
    // A coordinate so far out that plain painting of the shape could misdraw it.
    constexpr double kFar = 1e30;
    // Gives any rectangle-based item a 3-px outline and, if asked, a black fill, and returns it as
    // a plain CCItem.
    const auto shape = [](std::shared_ptr<CCRectItemBase> item, QRectF frame, bool fill) {
        item->SetFrame(frame);
        item->lineOn = true;
        item->lineWidth = 3.0f;
        item->fillOn = fill;
        item->fill = CCColorSpec::SolidColor(0xFF000000u);
        return std::shared_ptr<CCItem>(item);
    };
    const auto rect = [&](QRectF frame, bool fill) { return shape(std::make_shared<CCRectItem>(), frame, fill); };
    // The first point has no segment (nullptr); each later point is joined to the previous one by
    // a straight segment.
    const auto addPoints = [](CCLineItemBase& item, const std::vector<QPointF>& points) {
        for (size_t i = 0; i < points.size(); ++i)
            item.AppendPoint(points[i], i == 0 ? nullptr : std::make_shared<CCLinearLineElement>());
    };
    // Arrow-headed lines also check a head drawn at a far point; plainLine covers the same paths
    // without heads.
    const auto line = [&](const std::vector<QPointF>& points) {
        auto item = std::make_shared<CCLineItem>();
        addPoints(*item, points);
        item->endArrow = true;
        return std::shared_ptr<CCItem>(item);
    };
    const auto plainLine = [&](const std::vector<QPointF>& points) {
        auto item = std::make_shared<CCLineItem>();
        addPoints(*item, points);
        return std::shared_ptr<CCItem>(item);
    };
    const auto polygon = [&](const std::vector<QPointF>& points) {
        auto item = std::make_shared<CCPolygonItem>();
        addPoints(*item, points);
        item->fillOn = true;
        item->fill = CCColorSpec::SolidColor(0xFF000000u);
        return std::shared_ptr<CCItem>(item);
    };
    // Starts at (60, 60), so no ink may appear in the 50 x 50 corner; a filled item there must
    // still cover (150, 150).
    const QRectF farDown(QPointF(60, 60), QPointF(kFar, kFar));
    struct Case
    {
        const char* name;
        std::shared_ptr<CCItem> item;
        bool inkAt150 = false;   // the item covers canvas point (150, 150)
    };
    const Case cases[] = {
        {"filled rectangle reaching far right and down", rect(farDown, true), true},
        {"framed rectangle reaching far right and down", rect(farDown, false)},
        {"rectangle far away", rect(QRectF(kFar, kFar, 10, 10), true)},
        {"rectangle far up and left", rect(QRectF(-kFar, -kFar, 10, 10), true)},
        {"ellipse reaching far right and down", shape(std::make_shared<CCEllipseItem>(), farDown, true)},
        {"grid reaching far right and down", shape(std::make_shared<CCGridItem>(), farDown, true), true},
        {"polygon reaching far right and down", polygon({{60, 60}, {kFar, 60}, {kFar, kFar}, {60, kFar}}), true},
        {"line to a far point", line({{60, 60}, {kFar, kFar}})},
        {"line without heads to a far point", plainLine({{60, 60}, {kFar, kFar}, {70, kFar}})},
        {"line across from far left to far right", line({{-kFar, 150}, {kFar, 160}})},
        {"line between far points", line({{kFar, kFar}, {-kFar, kFar}, {kFar, 2 * kFar}})},
    };
    // Each case gets a fresh white 200 x 200 canvas, and any non-white pixel in the top-left 50 x
    // 50 corner is counted as stray ink.
    for (const Case& c : cases) {
        auto data = Drawing(0xFFFFFFFFu, 200, 200);
        data->items.push_back(c.item);
        // Converted to ARGB32 so pixel values compare directly with 0xFFFFFFFF and 0xFF000000.
        const QImage image = CImageExport::Render(*data).convertToFormat(QImage::Format_ARGB32);
        int inked = 0;
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 50; ++x)
                inked += image.pixel(x, y) != 0xFFFFFFFFu;
        }
        EXPECT_EQ(inked, 0) << c.name;
        if (c.inkAt150) {
            EXPECT_EQ(image.pixel(150, 150), 0xFF000000u) << c.name;
        }
    }
}

// The quality shows in the file's first quantisation table: the luminance DC
// step is 16 at quality 50, 8 at the encoder's default 75 and 3 at 90.
TEST(ImageExportRules, JpegIsWrittenAtQualityNinety)
{
    // Searches the JPEG for the first DQT marker (FF DB). After the marker's two-byte length, the
    // byte at +4 holds precision and table id, with a high nibble of 0 meaning 8-bit entries, and
    // +5 is the table's first entry.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("art.jpg"));
    ASSERT_TRUE(CImageExport::ExportTo(*Drawing(0xFFFFFFFFu), path).Message().isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const qsizetype dqt = bytes.indexOf(QByteArrayLiteral("\xFF\xDB"));
    ASSERT_GE(dqt, 0);
    ASSERT_GT(bytes.size(), dqt + 5);
    EXPECT_EQ(quint8(bytes[dqt + 4]) & 0xF0, 0);   // 8-bit table
    // Ties the check to the constant: with any quality other than 90 the expected value is -1,
    // which a byte never equals, so the test fails.
    EXPECT_EQ(quint8(bytes[dqt + 5]), CImageExport::kJpegQuality == 90 ? 3 : -1);
}

// 選択範囲のみ: the picture of the selection's drawn bounds (the clipboard
// picture's region) in each export; offered only while something is selected.
TEST_F(ImageExportCommandTest, TheSelectionOnlyExportsCoverTheSelectionsBounds)
{
    // Item 1 is a blue 30 x 20 rectangle at (100, 60); region is the bounds a selection of it must
    // export.
    auto data = Drawing(0xFFFFFFFFu, 200, 150);
    data->items.push_back(CExportRectItem::Make(QRectF(10, 5, 10, 10), CCColorSpec::SolidColor(0xFFFF0000u)));
    data->items.push_back(CExportRectItem::Make(QRectF(100, 60, 30, 20), CCColorSpec::SolidColor(0xFF0000FFu)));
    Use(data);
    const QRect region(100, 60, 30, 20);

    // Nothing selected: the scale dialog is told there is no selection and
    // the vector exports ask nothing.
    QList<QSize> offered;
    // offered records the selection size passed to each scale dialog, and scopeAsked counts how
    // often the vector exports ask the scope question.
    int scopeAsked = 0;
    // Builds a fresh command object whose scale dialog always answers scale 2 with the given
    // selection-only choice, and whose scope dialog answers that same choice.
    const auto commands = [&](bool selectionOnly) {
        auto exports = std::make_unique<CExportCommands>(m_doc);
        exports->SetScaleDialog([&offered, selectionOnly](const QSize&, const QSize& selection) {
            offered << selection;
            return std::optional(CExportCommands::CScope{2.0, selectionOnly});
        });
        exports->SetScopeDialog([&scopeAsked, selectionOnly](bool) {
            ++scopeAsked;
            return std::optional(selectionOnly);
        });
        return exports;
    };
    m_answer = QStringLiteral("whole.png");
    // With nothing selected, even a selection-only answer exports the whole 200 x 150 canvas at
    // 2x, that is 400 x 300, and the dialog was offered an empty selection size.
    commands(true)->OnExportImage();
    ASSERT_EQ(offered.size(), 1);
    EXPECT_TRUE(offered.last().isEmpty());
    EXPECT_EQ(QImage(m_dir.filePath(m_answer)).size(), QSize(400, 300));
    m_answer = QStringLiteral("whole.svg");
    // With no selection the vector export does not ask the scope question.
    commands(true)->OnExportVector(false);
    EXPECT_EQ(scopeAsked, 0);

    // Selects the blue item, index 1.
    m_doc.GetData()->selection = {1};
    m_answer = QStringLiteral("part.png");
    commands(true)->OnExportImage();
    EXPECT_EQ(offered.last(), region.size());
    const QImage part(m_dir.filePath(m_answer));
    // 30 x 20 at scale 2 gives 60 x 40, and its centre pixel (30, 20) is the blue fill.
    ASSERT_EQ(part.size(), region.size() * 2);
    EXPECT_EQ(part.pixelColor(30, 20), QColor(0, 0, 255)) << "the blue item fills the picture";
    m_answer = QStringLiteral("part.svg");
    commands(true)->OnExportVector(false);
    EXPECT_EQ(scopeAsked, 1);
    QFile svg(m_dir.filePath(m_answer));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    // The SVG's viewBox is the selection's size in canvas units.
    EXPECT_TRUE(svg.readAll().contains("viewBox=\"0 0 30 20\""));
    m_answer = QStringLiteral("part.pdf");
    // Once something is selected the scope question is asked even for an answer of the whole
    // drawing, bringing the count to 2.
    commands(false)->OnExportVector(true);
    EXPECT_EQ(scopeAsked, 2);
    EXPECT_TRUE(QFile::exists(m_dir.filePath(m_answer)));
    // Neither the exported items nor the selection are changed by the exports.
    EXPECT_EQ(m_doc.GetData()->items.size(), 2u) << "the drawing itself is untouched";
    EXPECT_EQ(m_doc.GetData()->selection, (std::vector<int>{1}));
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
}
