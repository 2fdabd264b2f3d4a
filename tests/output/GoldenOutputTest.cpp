// Every project fixture, saved, exported as PNG and exported as HTML, must
// come out as recorded under tests/data/golden. The recordings were made
// before the core was reorganised; any drift in a saved byte, a script line
// or a pixel shows here.
//
// PLEXA_UPDATE_GOLDEN=1 rewrites the recordings (and makes the mixed
// 300-item fixture when it is missing) instead of comparing.

#include "ImageCompare.h"
#include "ScopedPictureStore.h"
#include "TestSupport.h"

#include "archive/CArchive.h"
#include "document/CPlexaDoc.h"
#include "items/CCImageItem.h"
#include "items/CCRectItemBase.h"
#include "items/CIPUP.h"
#include "items/CNBMSMan.h"
#include "lines/CCArcLineElement.h"
#include "lines/CCBezierLineElement.h"
#include "lines/CCLinearLineElement.h"
#include "lines/CCLineItem.h"
#include "lines/CCPolygonItem.h"
#include "model/CCData.h"
#include "model/CCImageItemTools.h"
#include "model/CCItemFactory.h"
#include "output/CHtmlExport.h"
#include "output/CImageExport.h"
#include "platform/CProfile.h"
#include "platform/CUserMessage.h"
#include "text/CCTextItem.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

// Only the exact value 1 switches to update mode; Qt returns 0 for an unset or non-numeric
// variable.
bool UpdatingGolden()
{
    return qEnvironmentVariableIntValue("PLEXA_UPDATE_GOLDEN") == 1;
}

QString GoldenDir()
{
    return DataPath(QStringLiteral("golden"));
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    // Creates the parent folder first, since update mode writes into _images folders that may not
    // exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// ---- the mixed 300-item drawing ---------------------------------------------

CCColorSpec Gradient(float angleDegrees, quint32 a, quint32 b, quint32 c)
{
    // Three stops at 0, 0.5 and 1; the angle is stored in hundredths of a degree, so 20 degrees
    // becomes 2000.
    CCColorSpec spec;
    spec.kind = CCColorSpec::LinearGradient;
    spec.angle = angleDegrees * 100.0f;
    spec.points = {{0.0f, a}, {0.5f, b}, {1.0f, c}};
    return spec;
}

QString WritePicture(const QString& folder)
{
    // A 40 x 30 picture on a transparent background with a half-transparent quadrant, so picture
    // items also carry alpha.
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter g(&picture);
    g.fillRect(0, 0, 20, 15, QColor(255, 128, 0));
    g.fillRect(20, 15, 20, 15, QColor(0, 128, 255, 160));
    g.fillRect(6, 18, 10, 8, Qt::black);
    g.end();
    const QString path = folder + QStringLiteral("/photo.png");
    picture.save(path, "PNG");
    return path;
}

// Every placement tool of the closed shapes, lines with every segment and
// arrowhead kind, polygons, text with styled runs, pictures and an inset
// drawing, spread over a 1000 x 1000 canvas with a gradient background.
// Built once and stored: explosions draw random jitter when they are made.
bool MakeMixedFixture(const QString& path)
{
    // The folder holding the photo is removed when the function returns, after DoSave at the end
    // has run.
    QTemporaryDir folder;
    const QString picture = WritePicture(folder.path());
    CPlexaDoc doc;
    doc.OnNewDocument();
    CCData& d = *doc.GetData();
    d.width = 1000;
    d.height = 1000;
    d.background = Gradient(20, 0xFFFFFFFFu, 0xFFE8F0FFu, 0xFFFFF0E0u);

    // The tools are used in turn, two slots per tool: (slot / 2) % 28.
    const int shapeTools[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17,
                              18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
    const quint32 colors[] = {0xFFE03030u, 0x8020C040u, 0xFF2050C0u, 0xFFFFC000u, 0x60000080u, 0xFF008080u};
    int n = 0;
    // Each slot either adds exactly one item or returns false, so the loop runs 300 slots.
    while (d.items.size() < 300) {
        const int slot = n++;
        // A grid of 17 columns 58 apart and rows 56 apart; slot 299 is column 10, row 17, so it
        // sits at (584, 956) inside the 1000 x 1000 canvas.
        const double x = (slot % 17) * 58.0 + 4.0;
        const double y = (slot / 17) * 56.0 + 4.0;
        // Of every ten slots, six are closed shapes, one is a line, one a polygon, one text and
        // one a picture or inset.
        switch (slot % 10) {
        case 0: case 1: case 2: case 3: case 4: case 5: {
            const int tool = shapeTools[(slot / 2) % std::size(shapeTools)];
            auto item = std::dynamic_pointer_cast<CCRectItemBase>(CCItemFactory::CreateItemForTool(tool));
            if (!item)
                return false;
            // Sizes vary with the slot: slot 5 gets 50 + 2 * 4 = 58 wide and 44 - 1 * 3 = 41 high.
            item->SetFrame(QRectF(x, y, 50.0 + slot % 3 * 4, 44.0 - slot % 4 * 3));
            item->fillOn = slot % 4 != 3;
            item->fill = slot % 5 == 0 ? Gradient(slot * 7 % 360, 0xFFFFFF00u, 0x80FF00FFu, 0xFF0000C0u)
                                       : CCColorSpec::SolidColor(colors[slot % std::size(colors)]);
            item->lineOn = slot % 7 != 6;
            item->lineWidth = 1.0f + slot % 5;
            item->lineColor = colors[(slot + 2) % std::size(colors)] | 0xFF000000u;
            item->dash = slot % 5;
            item->roundJoins = slot % 2 == 0;
            // The value falls between -18000 and 17999; slot 1 gives 1300 - 18000 = -16700.
            if (slot % 3 == 1)
                item->RotateAbout(item->GetCenter(), static_cast<float>(slot * 1300 % 36000 - 18000));
            d.items.push_back(item);
            break;
        }
        case 6: {
            auto line = std::make_shared<CCLineItem>();
            line->width = 1.0f + slot % 4;
            line->color = colors[slot % std::size(colors)];
            line->dash = slot % 3;
            line->roundJoins = slot % 2 == 0;
            line->arrowKind = slot % 3;
            line->startArrow = slot % 4 == 0;
            line->endArrow = slot % 4 != 3;
            line->arrowWidth = 4.0f;
            line->arrowLength = 7.0f;
            // The first point has no element; each later point adds one segment of a different
            // kind: straight, arc, bezier.
            line->AppendPoint(QPointF(x, y + 5), nullptr);
            line->AppendPoint(QPointF(x + 25, y + 40), std::make_shared<CCLinearLineElement>());
            line->AppendPoint(QPointF(x + 50, y + 10), std::make_shared<CCArcLineElement>(-0.3f));
            line->AppendPoint(QPointF(x + 30, y + 50), std::make_shared<CCBezierLineElement>());
            d.items.push_back(line);
            break;
        }
        case 7: {
            CCClosedShapeProperty style;
            style.fillOn = true;
            style.fill = slot % 3 == 0 ? Gradient(90, 0xFFFFE000u, 0xC0FF8000u, 0xFF008080u)
                                       : CCColorSpec::SolidColor(colors[slot % std::size(colors)]);
            style.lineOn = true;
            style.lineWidth = 2.0f;
            style.lineColor = 0xFF000000u;
            auto straight = std::make_shared<CCLinearLineElement>();
            // Four corners with four elements, one per side, mixing straight, bezier and arc
            // sides.
            auto polygon = CCPolygonItem::Create({{x, y}, {x + 50, y + 8}, {x + 40, y + 48}, {x + 8, y + 38}},
                                                 {straight, std::make_shared<CCBezierLineElement>(), straight,
                                                  std::make_shared<CCArcLineElement>(0.2f)},
                                                 style);
            if (!polygon)
                return false;
            d.items.push_back(polygon);
            break;
        }
        case 8: {
            auto text = std::make_shared<CCTextItem>();
            text->InitForTool(0, CProfile());
            // Odd slots insert a two-line string with non-Latin characters, even slots a single
            // line.
            text->InsertText(slot % 2 ? QStringLiteral("図形 %1\nAbc").arg(slot) : QStringLiteral("Text %1").arg(slot), false);
            CIPUP_TextItem style;
            style.fieldMask = CIPUP_TextItem::TextColor | CIPUP_TextItem::FontSize;
            style.textColor = slot % 3 == 0 ? Gradient(0, 0xFFFF0000u, 0xFF00A000u, 0xFF0000FFu)
                                            : CCColorSpec::SolidColor(colors[slot % std::size(colors)] | 0xFF000000u);
            style.fontSize = 12.0f + slot % 4 * 3;
            // The caret selection from {0, 0} to {0, 4} receives the colour and size, so only part
            // of the text gets a styled run.
            text->MoveCaret({0, 0}, false);
            text->MoveCaret({0, 4}, true);
            text->ApplyPropertyUpdate(style);
            text->editing = false;
            text->alignment = slot % 3;
            text->anchor = {static_cast<float>(x + 25), static_cast<float>(y + 10)};
            if (slot % 4 == 0)
                text->RotateAbout(QPointF(x + 25, y + 20), 1500.0f);
            d.items.push_back(text);
            break;
        }
        case 9: {
            // Slots 19, 39 and so on, half of the picture slots, place an inset of a fixture
            // project with tool 36; the others place the photo with tool 35.
            const bool inset = slot % 20 == 19;
            const QString source = inset ? DataPath(QStringLiteral("projects/v1_gradient.PlexaProject")) : picture;
            auto item = std::dynamic_pointer_cast<CCImageItem>(
                CCImageItemTools::CreateItemForToolFromFile(inset ? 36 : 35, source));
            if (!item)
                return false;
            item->SetFrame(QRectF(x + 0.5, y + 0.5, 48, 36));
            if (slot % 3 == 0)
                item->RotateAbout(item->GetCenter(), 4500.0f);
            d.items.push_back(item);
            break;
        }
        }
    }
    // A selection is stored too, so the saved bytes also cover it.
    d.selection = {3, 17, 40};
    return doc.DoSave(path, true).Succeeded();
}

// ---- what each fixture produces ------------------------------------------------

struct COutputs
{
    // The document as serialized in memory, not read back from a file.
    QByteArray saved;
    QByteArray png;
    QByteArray page;
    // The pictures the HTML export writes into plexa_images beside the page.
    QMap<QString, QByteArray> pictures;   // plexa_images, by file name
};

COutputs Produce(const QString& projectPath, const QString& stem)
{
    COutputs out;
    CPlexaDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(projectPath)) << qPrintable(projectPath);
    // Serialized straight to bytes, so the saved-bytes check does not depend on the file system.
    out.saved = StoreToBytes([&](CArchive& ar) { doc.Serialize(ar); });

    QTemporaryDir dir;
    const QString png = dir.filePath(stem + QStringLiteral(".png"));
    // An empty message means the export reported no problem.
    EXPECT_EQ(CImageExport::ExportTo(*doc.GetData(), png).Message(), QString());
    out.png = ReadAll(png);

    const QString page = dir.filePath(stem + QStringLiteral(".html"));
    EXPECT_EQ(CHtmlExport::MessageFor(CHtmlExport::Export(*doc.GetData(), page)), QString());
    out.page = ReadAll(page);
    // Listed in name order, which the golden comparison expects.
    const QDir images(dir.filePath(QStringLiteral("plexa_images")));
    for (const QString& name : images.entryList(QDir::Files, QDir::Name))
        out.pictures.insert(name, ReadAll(images.filePath(name)));
    return out;
}

// Pixels may differ by one or two steps where the raster engine picks other
// vector instructions on another processor; anything beyond that is drift.
void ExpectSamePixels(const QByteArray& actualPng, const QByteArray& expectedPng, const QString& what)
{
    // Identical bytes pass at once; otherwise the images are decoded and compared pixel by pixel.
    if (actualPng == expectedPng)
        return;
    const QImage a = QImage::fromData(actualPng).convertToFormat(QImage::Format_ARGB32);
    const QImage e = QImage::fromData(expectedPng).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(a.size(), e.size()) << qPrintable(what);
    int worst = 0;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* re = reinterpret_cast<const QRgb*>(e.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // `worst` keeps the largest value ChannelDifference returns over all pixels, and
            // `differing` counts the pixels where it is not zero.
            const int d = ChannelDifference(ra[x], re[x]);
            worst = std::max(worst, d);
            differing += d != 0;
        }
    }
    // Fails on any pixel more than 2 apart and reports how many pixels differ.
    EXPECT_LE(worst, 2) << qPrintable(what) << ": " << differing << " pixels differ";
}

class GoldenOutput : public testing::TestWithParam<const char*>
{
protected:
    // Each test instance gets its own picture store for the whole test.
    CScopedStore m_store;
};

TEST_P(GoldenOutput, SavedBytesPageAndImageAreAsRecorded)
{
    const QString stem = QString::fromLatin1(GetParam());
    const QString project = DataPath(QStringLiteral("projects/") + stem + QStringLiteral(".PlexaProject"));
    // Only in update mode is a missing project made, and then by MakeMixedFixture whatever its
    // stem.
    if (UpdatingGolden() && !QFileInfo::exists(project)) {
        ASSERT_TRUE(MakeMixedFixture(project));
    }
    ASSERT_TRUE(QFileInfo::exists(project)) << qPrintable(project);

    const COutputs out = Produce(project, stem);
    // The recordings for a stem share one base path, for example golden/v1_solid with .saved,
    // .png, .html and _images.
    const QString base = GoldenDir() + u'/' + stem;
    if (UpdatingGolden()) {
        ASSERT_TRUE(WriteAll(base + QStringLiteral(".saved"), out.saved));
        ASSERT_TRUE(WriteAll(base + QStringLiteral(".png"), out.png));
        ASSERT_TRUE(WriteAll(base + QStringLiteral(".html"), out.page));
        // The old folder is deleted first, so pictures no longer produced do not linger in the
        // recording.
        QDir(base + QStringLiteral("_images")).removeRecursively();
        for (auto it = out.pictures.begin(); it != out.pictures.end(); ++it)
            ASSERT_TRUE(WriteAll(base + QStringLiteral("_images/") + it.key(), it.value()));
        return;
    }

    // Compared with == inside EXPECT_TRUE, so a mismatch reports only the message and not the
    // bytes.
    EXPECT_TRUE(out.saved == ReadAll(base + QStringLiteral(".saved"))) << "saved bytes of " << GetParam();
    EXPECT_TRUE(out.page == ReadAll(base + QStringLiteral(".html"))) << "page of " << GetParam();
    ExpectSamePixels(out.png, ReadAll(base + QStringLiteral(".png")), stem);
    const QDir images(base + QStringLiteral("_images"));
    const QStringList expectedNames = images.entryList(QDir::Files, QDir::Name);
    // The set of picture names must match exactly, both sides in name order.
    EXPECT_EQ(out.pictures.keys(), expectedNames);
    for (const QString& name : expectedNames)
        EXPECT_TRUE(out.pictures.value(name) == ReadAll(images.filePath(name))) << qPrintable(name);
}

// Six fixtures; the test's GetParam() is the stem of each project file.
INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenOutput,
                         testing::Values("v0_canvas_v0", "v1_canvas_v1", "v1_gradient", "v1_solid",
                                         "v1_unknown_background", "mixed300"));

} // namespace
