// SVG and PDF exports draw what the PNG export draws: each file is rendered
// back to pixels by another program (rsvg-convert, pdftoppm) and compared
// with the image export of the same drawing.

#include "ImageCompare.h"
#include "ScopedPictureStore.h"
#include "TestSupport.h"

#include "document/CPlexaDoc.h"
#include "items/CIPUP.h"
#include "items/CNBMSMan.h"
#include "model/CCData.h"
#include "output/CImageExport.h"
#include "output/CVectorExport.h"
#include "platform/CActionResult.h"
#include "platform/CProfile.h"
#include "text/CCTextElement.h"
#include "text/CCTextItem.h"
#include "text/CCTextLine.h"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

// Runs a tool the set-up script installs; a missing tool fails the test.
QByteArray RunTool(const QString& program, const QStringList& arguments, bool* ok)
{
    *ok = false;
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        ADD_FAILURE() << program.toStdString() << " is not installed (scripts/setup-debian.sh installs it)";
        return QByteArray();
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return QByteArray();
    }
    *ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!*ok)
        ADD_FAILURE() << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class VectorExport : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_doc.OnOpenDocument(DataPath(QStringLiteral("projects/mixed300.PlexaProject"))));
        m_png = CImageExport::Render(*m_doc.GetData()).convertToFormat(QImage::Format_ARGB32);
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
    RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), svg}, &ok);
    EXPECT_TRUE(ok);

    const QString png = FilePath(QStringLiteral("svg.png"));
    RunTool(QStringLiteral("rsvg-convert"), {QStringLiteral("-o"), png, svg}, &ok);
    ASSERT_TRUE(ok);
    const QImage rendered(png);
    // What still differs: glyph shapes (another rasterizer and hinting) and
    // the inset picture, which the SVG gets at its own resolution.
    EXPECT_GE(AgreeingShare(rendered, m_png, 40), 0.975);
}

TEST_F(VectorExport, PdfIsOneCanvasSizedPageThatRendersLikeTheImageExport)
{
    const QString pdf = FilePath(QStringLiteral("drawing.pdf"));
    ASSERT_TRUE(CVectorExport::ExportTo(*m_doc.GetData(), pdf).Succeeded());

    bool ok = false;
    const QString info = QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), {pdf}, &ok));
    ASSERT_TRUE(ok);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("1000 x 1000 pts"))) << info.toStdString();

    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf, FilePath(QStringLiteral("page"))},
        &ok);
    ASSERT_TRUE(ok);
    // pdftoppm paints on white; compare with the image over white.
    QImage expected(m_png.size(), QImage::Format_ARGB32);
    expected.fill(Qt::white);
    QPainter(&expected).drawImage(0, 0, m_png);
    // Qt's PDF writer drops the alpha of gradient stops, and this drawing has
    // many half-transparent middle stops; shapes, lines, text and pictures
    // agree. A page shifted by a pixel agrees far less.
    EXPECT_GE(AgreeingShare(QImage(FilePath(QStringLiteral("page.png"))), expected, 40), 0.88);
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

TEST(VectorExportText, PdfKeepsJapaneseTextAsText)
{
    const CCData drawing = TextDrawing(QStringLiteral("日本語の図形 Text"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("t.pdf"));
    ASSERT_TRUE(CVectorExport::ExportTo(drawing, pdf).Succeeded());
    bool ok = false;
    const QString text = QString::fromUtf8(RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &ok));
    // Qt's writer maps a glyph shared by a kanji and its Kangxi radical (日 and
    // ⽇) back to the radical; the compatibility form is the same letter.
    EXPECT_TRUE(text.normalized(QString::NormalizationForm_KC).contains(QStringLiteral("日本語の図形 Text")))
        << text.toStdString();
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
    RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}, &ok);
    EXPECT_TRUE(ok) << svg.toStdString();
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
