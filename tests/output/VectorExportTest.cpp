// SVG and PDF exports draw what the PNG export draws: each file is rendered
// back to pixels by another program (rsvg-convert, pdftoppm) and compared
// with the image export of the same drawing, a drawing with every kind of
// item.
//
// The comparison runs at twice the canvas size (the image export at scale 2,
// the vector files rendered at 200 % and 144 dpi): at 1:1 a one-pixel outline
// centred on a pixel border lands on either neighbour depending on the
// renderer's stroke adjustment, so every outline pixel would count as
// different although nothing is misplaced. A pixel agrees when no
// premultiplied channel differs by more than 40 of 255: antialiased edges
// and glyphs from three different rasterizers (and hinting) differ by about
// that much, while a wrong colour, a lost alpha or a shape out of place
// differs by far more.

#include "HtmlExportTestItems.h"
#include "ImageCompare.h"
#include "ScopedPictureStore.h"
#include "InstalledTool.h"
#include "TestSupport.h"

#include "document/CPlexaDoc.h"
#include "items/CIPUP.h"
#include "items/CNBMSMan.h"
#include "model/CCData.h"
#include "output/CImageExport.h"
#include "output/CVectorExport.h"
#include "platform/CActionResult.h"
#include "platform/CProfile.h"
#include "items/CCRectItem.h"
#include "text/CCLabelText.h"
#include "text/CCTextElement.h"
#include "text/CCTextItem.h"
#include "text/CCTextLine.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

constexpr int kScale = 2;
constexpr int kTolerance = 40;

class VectorExport : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_doc.OnOpenDocument(DataPath(QStringLiteral("projects/mixed300.PlexaProject"))));
        m_png = CImageExport::Render(*m_doc.GetData(), kScale).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(m_png.isNull());
    }

    QString FilePath(const QString& name) const { return m_dir.filePath(name); }

    CScopedStore m_store;
    QTemporaryDir m_dir;
    CPlexaDoc m_doc;
    QImage m_png;
};

TEST_F(VectorExport, SvgRendersLikeTheImageExportAndIsValidXml)
{
    const QString svg = FilePath(QStringLiteral("drawing.svg"));
    ASSERT_TRUE(CVectorExport::ExportTo(*m_doc.GetData(), svg).Succeeded());
    bool ok = false;
    RunInstalledTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), svg}, &ok);
    EXPECT_TRUE(ok);

    const QString png = FilePath(QStringLiteral("svg.png"));
    RunInstalledTool(QStringLiteral("rsvg-convert"),
            {QStringLiteral("-z"), QString::number(kScale), QStringLiteral("-o"), png, svg}, &ok);
    ASSERT_TRUE(ok);
    const QImage rendered(png);
    // What still differs: glyph shapes (another rasterizer and hinting) and
    // long miter joins, which each renderer cuts in its own way.
    EXPECT_GE(AgreeingShare(rendered, m_png, kTolerance), 0.99);
}

TEST_F(VectorExport, PdfIsOneCanvasSizedPageThatRendersLikeTheImageExport)
{
    const QString pdf = FilePath(QStringLiteral("drawing.pdf"));
    ASSERT_TRUE(CVectorExport::ExportTo(*m_doc.GetData(), pdf).Succeeded());

    bool ok = false;
    const QString info = QString::fromUtf8(RunInstalledTool(QStringLiteral("pdfinfo"), {pdf}, &ok));
    ASSERT_TRUE(ok);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("1000 x 1000 pts"))) << info.toStdString();

    RunInstalledTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(72 * kScale), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf, FilePath(QStringLiteral("page"))},
        &ok);
    ASSERT_TRUE(ok);
    // pdftoppm paints on white; compare with the image over white.
    QImage expected(m_png.size(), QImage::Format_ARGB32);
    expected.fill(Qt::white);
    QPainter(&expected).drawImage(0, 0, m_png);
    // Gradients with half-transparent stops (many in this drawing) keep their
    // alpha; what still differs is glyph hinting and long miter joins. A page
    // shifted by a pixel agrees far less.
    EXPECT_GE(AgreeingShare(QImage(FilePath(QStringLiteral("page.png"))), expected, kTolerance), 0.99);
}

CCData TextDrawing(const QString& content)
{
    CCData drawing;
    drawing.width = 300;
    drawing.height = 80;
    auto text = std::make_shared<CCTextItem>();
    text->InitForTool(0, CProfile());
    text->InsertText(content, false);
    text->editing = false;
    text->anchor = {10.0f, 30.0f};
    drawing.items.push_back(text);
    return drawing;
}

// Every character drawn extracts as itself: digits (which the Japanese
// faces draw with glyphs no character maps to), words the face joins into
// ligatures, spaces (whose glyph a tab shares), kana and kanji (日 shares its
// glyph with the Kangxi radical ⽇), and nothing else.
const char* const kExtractedTexts[] = {
    "0123456789 4444 file ffi",
    "日本語の図形 かな Text",
    "18 0.18 1.8",
};

class VectorExportPdfText : public testing::TestWithParam<const char*>
{
};

TEST_P(VectorExportPdfText, ExtractsAsDrawn)
{
    const QString content = QString::fromUtf8(GetParam());
    const CCData drawing = TextDrawing(content);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("t.pdf"));
    ASSERT_TRUE(CVectorExport::ExportTo(drawing, pdf).Succeeded());
    bool ok = false;
    const QString text = QString::fromUtf8(RunInstalledTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &ok));
    EXPECT_EQ(text.trimmed(), content);
}

INSTANTIATE_TEST_SUITE_P(Texts, VectorExportPdfText, testing::ValuesIn(kExtractedTexts));

TEST(VectorExportText, ALabelIsTextInThePdfAndTheSvg)
{
    CCData drawing;
    drawing.width = 300;
    drawing.height = 200;
    auto box = std::make_shared<CCRectItem>();
    box->SetFrame(QRectF(20, 20, 260, 160));
    auto label = CCLabelText::CreateForEditing(CProfile());
    label->TextBody()->InsertText(QStringLiteral("承認待ち review"), false);
    label->TextBody()->LeaveEditing();
    box->SetLabel(label);
    drawing.items.push_back(box);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("label.pdf"));
    ASSERT_TRUE(CVectorExport::ExportTo(drawing, pdf).Succeeded());
    bool ok = false;
    const QString text = QString::fromUtf8(RunInstalledTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &ok));
    EXPECT_EQ(text.trimmed(), QStringLiteral("承認待ち review"));
    const QString svg = dir.filePath(QStringLiteral("label.svg"));
    ASSERT_TRUE(CVectorExport::ExportTo(drawing, svg).Succeeded());
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The characters of each drawn run, in drawing order.
    const QString content = QString::fromUtf8(file.readAll());
    QString shown;
    static const QRegularExpression element(QStringLiteral(">([^<]*)</text>"));
    for (const QRegularExpressionMatch& m : element.globalMatch(content))
        shown += m.captured(1);
    EXPECT_EQ(shown.simplified(), QStringLiteral("承認待ち review"));
}

TEST(VectorExportText, MarkupAndControlCharactersStayValidSvg)
{
    CCData drawing = TextDrawing(QStringLiteral("a<b&c]]>d"));
    auto text = std::static_pointer_cast<CCTextItem>(drawing.items.front());
    // Only a damaged file brings control characters into a run.
    CCTextElement& run = *text->lines.front()->runs.front();
    run.SetText(run.GetText() + QChar(u'\0') + QChar(u'\x01') + u'z');

    const QByteArray svg = CVectorExport::RenderSvg(drawing, CProfile());
    ASSERT_FALSE(svg.isEmpty());
    EXPECT_FALSE(svg.contains('\0'));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.svg"));
    ASSERT_TRUE(WriteFile(path, svg));
    bool ok = false;
    RunInstalledTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}, &ok);
    EXPECT_TRUE(ok) << svg.toStdString();
}

// A run too small for any face (under half a pixel) shows nothing in a
// picture; the PDF must not show the placeholder boxes Qt lays out for it
// as a dot before the next run.
TEST(VectorExportPdf, ARunTooSmallToRenderDrawsNoDot)
{
    CCData drawing = TextDrawing(QStringLiteral(" 18"));
    auto& text = static_cast<CCTextItem&>(*drawing.items.front());
    CCTextDeco tiny = *text.lines[0]->runs[0]->style;
    tiny.fontSize = 12.0f;   // 0.12 px
    tiny.color = CCColorSpec::SolidColor(0xFF0000FFu);
    text.lines[0]->runs.insert(text.lines[0]->runs.begin(), std::make_shared<CCTextElement>(QStringLiteral("Text"), tiny));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("t.pdf"));
    ASSERT_TRUE(CVectorExport::ExportTo(drawing, pdf).Succeeded());
    bool ok = false;
    const QString extracted = QString::fromUtf8(RunInstalledTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &ok));
    EXPECT_EQ(extracted.trimmed(), QStringLiteral("18"));
    RunInstalledTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("288"), QStringLiteral("-png"),
                                                  QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("t"))},
                     &ok);
    ASSERT_TRUE(ok);
    const QImage page = QImage(dir.filePath(QStringLiteral("t.png"))).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(page.isNull());
    int blue = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            if (qBlue(p) > qRed(p) + 60 && qBlue(p) > qGreen(p) + 60)
                ++blue;
        }
    }
    EXPECT_EQ(blue, 0);
}

TEST(VectorExportPdf, GradientStopsKeepTheirAlphaAndOutlinesStayVectors)
{
    // Black canvas, a white-to-white gradient whose middle stop is nearly
    // clear: the middle of the fill must show the black through.
    CCData drawing;
    drawing.width = 120;
    drawing.height = 60;
    drawing.background = CCColorSpec::SolidColor(0xFF000000u);
    CCColorSpec fill;
    fill.kind = CCColorSpec::LinearGradient;
    fill.points = {{0.0f, 0xFFFFFFFFu}, {0.5f, 0x10FFFFFFu}, {1.0f, 0xFFFFFFFFu}};
    drawing.items.push_back(CExportRectItem::Make(QRectF(10, 10, 100, 40), fill, 0xFFFF0000u, 2.0f));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("g.pdf"));
    ASSERT_TRUE(CVectorExport::ExportTo(drawing, pdf).Succeeded());
    bool ok = false;
    RunInstalledTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("g"))},
            &ok);
    ASSERT_TRUE(ok);
    const QImage page(dir.filePath(QStringLiteral("g.png")));
    ASSERT_EQ(page.size(), QSize(120, 60));
    EXPECT_LT(qRed(page.pixel(60, 30)), 40);    // the middle lets the black through
    EXPECT_GT(qGreen(page.pixel(14, 30)), 200);   // the ends are white
    EXPECT_GT(qRed(page.pixel(60, 10)), 200);    // the red outline is drawn over the fill
    EXPECT_LT(qGreen(page.pixel(60, 10)), 60);
}

TEST(VectorExportRules, FormatByExtensionAndNothingForAnEmptyCanvas)
{
    EXPECT_EQ(CVectorExport::FormatForPath(QStringLiteral("/a/b.SVG")), CVectorExport::Format::Svg);
    EXPECT_EQ(CVectorExport::FormatForPath(QStringLiteral("b.pdf")), CVectorExport::Format::Pdf);
    EXPECT_EQ(CVectorExport::FormatForPath(QStringLiteral("b.pdf.png")), CVectorExport::Format::None);

    CCData empty;
    empty.width = 0;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("e.svg"));
    EXPECT_EQ(CVectorExport::ExportTo(empty, path).Message(), CVectorExport::kSvgFailedMessage);
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
