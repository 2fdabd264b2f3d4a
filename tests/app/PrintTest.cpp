// Printing through QPrinter into PDF files: the pages the layout promised,
// each one the matching tile of the image export, text kept as text; the
// print commands with their dialogs stood in for; the page-setup dialog.

#include "../output/ImageCompare.h"
#include "ScopedPictureStore.h"
#include "InstalledTool.h"
#include "TestSupport.h"

#include "app/CCommandDispatcher.h"
#include "platform/CCommandIds.h"
#include "app/CMainFrame.h"
#include "app/CPlexaAppState.h"
#include "app/CPrintCommands.h"
#include "app/CPrintJob.h"
#include "app/CPrintPageSetupDialog.h"
#include "app/CPrintSettings.h"
#include "document/CPlexaDoc.h"
#include "items/CGridSettings.h"
#include "model/CCData.h"
#include "output/CImageExport.h"
#include "output/CPrintPageLayout.h"
#include "platform/CProfile.h"
#include "platform/CUserMessage.h"
#include "text/CCTextItem.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

// Tests printing through QPrinter into PDF files and the commands and dialogs that drive it. A PDF
// printer stands in for a real one, and installed command-line tools count, rasterise or extract
// text from the PDF so it can be checked against the image export. The command fixture replaces
// the print, page-setup and preview dialogs with lambdas that record how often they run and answer
// from preset values. The page-setup tests drive the real dialog by its widget object names and
// read back the settings and profile values it writes. kSettings is the profile section that the
// stored printer options are checked under.
const QString kSettings = QStringLiteral("Settings");

// Returns -1 when the tool fails or prints no "Pages:" line, so any expected positive count fails
// instead of matching by accident.
int PdfPageCount(const QString& pdf)
{
    bool ok = false;
    const QString info = QString::fromUtf8(RunInstalledTool(QStringLiteral("pdfinfo"), {pdf}, &ok));
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return ok && m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Page `page` of `pdf` as pixels at `dpi`.
QImage RasterPage(const QString& pdf, int page, int dpi, const QString& stem)
{
    bool ok = false;
    const QString number = QString::number(page);
    RunInstalledTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), number,
                                         QStringLiteral("-l"), number, QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, stem},
            &ok);
    // A null image comes back if the tool fails; the caller's size assertion then reports it.
    return ok ? QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_ARGB32) : QImage();
}

// A PDF printer on A4 at `dpi`, as "Print to file" in the print dialog sets it.
void MakePdfPrinter(QPrinter& printer, const QString& path, int dpi = 96)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setResolution(dpi);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
}

// Turning fitToPages off makes the layout use the percentage; otherwise the page counts decide the
// scale.
CPrintPageSettings ScaledSettings(float percent)
{
    CPrintPageSettings s;
    s.fitToPages = false;
    s.scale = percent;
    return s;
}

// What page `page` should look like: the image export over white, scaled to
// the layout's size, the page's window of it in the printable rectangle.
QImage ExpectedPage(const QImage& exported, const CPrintPageLayout& layout, int page, QSize paper)
{
    // Composited over white first, because the PDF page is white paper and any transparency in the
    // export would otherwise not compare alike.
    QImage opaque(exported.size(), QImage::Format_ARGB32);
    opaque.fill(Qt::white);
    // The temporary painter is destroyed at the end of this statement, which ends painting before
    // the image is scaled.
    QPainter(&opaque).drawImage(0, 0, exported);
    const QImage scaled = opaque.scaled(qRound(exported.width() * layout.ScaleX()),
                                        qRound(exported.height() * layout.ScaleY()), Qt::IgnoreAspectRatio,
                                        Qt::SmoothTransformation);
    QImage sheet(paper, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter g(&sheet);
    const QRect printable = layout.Printable();
    // Pages are numbered from 1, row by row: with three pages across, page 5 gives column 1 and
    // row 1, so the drawing is shifted left by one printable width and up by one printable height.
    const int column = (page - 1) % layout.PagesX();
    const int row = (page - 1) / layout.PagesX();
    g.setClipRect(printable);
    // The clip keeps each page to its own window; without it, parts of neighbouring tiles would
    // land in the margins.
    g.drawImage(printable.left() - column * printable.width(), printable.top() - row * printable.height(), scaled);
    return sheet;
}

// Device pixels of page `page` that show the drawing (of `canvas` pixels).
QRect DrawingOnPage(const CPrintPageLayout& layout, QSize canvas, int page)
{
    const QRect printable = layout.Printable();
    const int column = (page - 1) % layout.PagesX();
    const int row = (page - 1) / layout.PagesX();
    // Same column and row arithmetic as ExpectedPage, but as a rectangle, so a page's comparison
    // covers only where drawing is, not empty paper.
    const QRect drawing(printable.left() - column * printable.width(), printable.top() - row * printable.height(),
                        qRound(canvas.width() * layout.ScaleX()), qRound(canvas.height() * layout.ScaleY()));
    return drawing.intersected(printable);
}

// Opens the mixed300 project, gives it a gradient background and keeps its image export as the
// reference every printed page is cut from.
class PrintToPdf : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_doc.OnOpenDocument(DataPath(QStringLiteral("projects/mixed300.PlexaProject"))));
        // The fixture repeats its shapes on a regular grid; an opaque diagonal
        // gradient under them makes every tile of the drawing its own.
        CCColorSpec diagonal;
        diagonal.kind = CCColorSpec::LinearGradient;
        diagonal.angle = 4500.0f;
        diagonal.points = {{0.0f, 0xFFFF4040u}, {1.0f / 3, 0xFFFF4040u}, {0.5f, 0xFF40C040u},
                           {2.0f / 3, 0xFF4040FFu}, {1.0f, 0xFF4040FFu}};
        m_doc.GetData()->background = diagonal;
        // Rendered after the background is set, so the reference carries the same gradient that is
        // printed.
        m_exported = CImageExport::Render(*m_doc.GetData()).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(m_exported.isNull());
    }

    QString FilePath(const QString& name) const { return m_dir.filePath(name); }

    CScopedStore m_store;
    QTemporaryDir m_dir;
    CPlexaDoc m_doc;
    QImage m_exported;
};

TEST_F(PrintToPdf, EveryPageIsItsTileOfTheImageExport)
{
    // 150 % at 96 dpi: 1.5 device pixels a canvas pixel, 1500 x 1500 over
    // 697 x 1027 printable pixels of A4: three pages across, two down.
    const QString pdf = FilePath(QStringLiteral("tiles.pdf"));
    // Although HighResolution is requested, MakePdfPrinter then sets 96 dpi, which is what the
    // pixel figures below assume.
    QPrinter printer(QPrinter::HighResolution);
    MakePdfPrinter(printer, pdf);
    // At 150 % the 1000 x 1000 canvas becomes 1500 x 1500 device pixels, which the layout splits
    // into the tiles named in the label.
    const CPrintPageLayout layout = CPrintJob::Layout(printer, *m_doc.GetData(), ScaledSettings(150));
    ASSERT_EQ(layout.PageCountLabel(), QStringLiteral("/ 6  (3 x 2)"));
    ASSERT_DOUBLE_EQ(layout.ScaleX(), 1.5);
    ASSERT_TRUE(CPrintJob::PrintPages(printer, *m_doc.GetData(), layout));
    ASSERT_EQ(PdfPageCount(pdf), 6);

    const QSize paper(layout.Device().paperWidth, layout.Device().paperHeight);
    std::vector<QImage> expected;
    for (int page = 1; page <= 6; ++page)
        expected.push_back(ExpectedPage(m_exported, layout, page, paper));
    for (int page = 1; page <= 6; ++page) {
        SCOPED_TRACE(page);
        const QImage printed =
            RasterPage(pdf, page, 96, FilePath(QStringLiteral("page%1").arg(page))).copy(QRect(QPoint(), paper));
        ASSERT_EQ(printed.size(), paper);
        // Compared where the drawing falls on this page, so that a mostly
        // empty last column still has to show its strip of the drawing.
        const QRect area = DrawingOnPage(layout, m_exported.size(), page);
        // On page 3 the drawing starts 1394 pixels left of the printable area, so only 1500 - 1394
        // = 106 columns show, which is still above this floor.
        ASSERT_GT(area.width(), 50);
        // Glyphs, antialiased edges and the PDF writer's gradients (it drops
        // the alpha of half-transparent stops) differ from the image export;
        // a page showing another tile, or none, agrees far less.
        const double own = AgreeingShare(printed.copy(area), expected[size_t(page - 1)].copy(area), 48);
        EXPECT_GE(own, 0.85);
        // Every other tile must agree at least 0.1 less than the page's own tile, so a page
        // showing the wrong tile cannot pass.
        for (int other = 1; other <= 6; ++other) {
            if (other == page)
                continue;
            EXPECT_LT(AgreeingShare(printed.copy(area), expected[size_t(other - 1)].copy(area), 48), own - 0.1)
                << "tile " << other;
        }
        QImage blank(area.size(), QImage::Format_ARGB32);
        blank.fill(Qt::white);
        // A blank page must also agree less, so a page printed empty cannot pass on the white
        // parts alone.
        EXPECT_LT(AgreeingShare(blank, expected[size_t(page - 1)].copy(area), 48), own - 0.1);
    }
}

// The printed PDF file holds the text as drawn: digits, ligature-prone
// words, spaces, kana and kanji each extract as themselves.
TEST(PrintText, PrintedPagesKeepTheTextAsDrawn)
{
    // Mixes digits, words that fonts may join into ligatures, spaces, kanji and kana; each must
    // come back unchanged from the PDF.
    const QString content = QStringLiteral("0123456789 file ffi 日本語の図形 かな Text");
    CCData drawing;
    drawing.width = 500;
    drawing.height = 80;
    auto text = std::make_shared<CCTextItem>();
    text->InitForTool(0, CProfile());
    text->InsertText(content, false);
    text->editing = false;
    text->anchor = {10.0f, 30.0f};
    drawing.items.push_back(text);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("text.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    // 600 dpi, unlike the 96 dpi used elsewhere.
    MakePdfPrinter(printer, pdf, 600);
    CPrintPageSettings settings;   // fitted to one page
    const CPrintPageLayout layout = CPrintJob::Layout(printer, drawing, settings);
    ASSERT_TRUE(CPrintJob::PrintPages(printer, drawing, layout));
    bool ok = false;
    // The "-" output argument makes pdftotext write the text to its standard output, which
    // RunInstalledTool returns.
    const QString found = QString::fromUtf8(RunInstalledTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &ok));
    EXPECT_EQ(found.trimmed(), content);
}

// ---- the commands ------------------------------------------------------------------

// The print commands on a real document, the dialogs stood in for: the print
// dialog turns the printer into a PDF printer (or is cancelled), the page
// setup answers from a list.
class PrintCommands : public testing::Test
{
protected:
    void SetUp() override
    {
        // The profile is cleared before and after each test, so printer options stored by one test
        // are never loaded by another.
        m_profile.DeleteWholeKey();
        ASSERT_TRUE(m_doc.OnOpenDocument(DataPath(QStringLiteral("projects/mixed300.PlexaProject"))));
        m_pdf = m_dir.filePath(QStringLiteral("out.pdf"));
        // Counts calls and records whether the dialog was opened for setup only; when refusing, it
        // leaves the printer untouched.
        m_commands.SetPrintDialog([this](QPrinter& printer, bool setupOnly) {
            ++m_printDialogs;
            m_lastSetupOnly = setupOnly;
            if (!m_acceptPrintDialog)
                return false;
            MakePdfPrinter(printer, m_pdf);
            return true;
        });
        m_commands.SetPageSetupDialog([this](const CPrintDeviceMetrics& paper) {
            m_paper = paper;
            // Once the list is used up, Close is answered, so an unexpected extra page setup ends
            // the command instead of looping.
            const int answer = m_pageSetupAnswers.isEmpty() ? CPrintCommands::kPageSetupClose
                                                           : m_pageSetupAnswers.takeFirst();
            return answer;
        });
    }
    void TearDown() override { m_profile.DeleteWholeKey(); }

    CScopedStore m_store;
    QTemporaryDir m_dir;
    CProfile m_profile;
    CPlexaDoc m_doc;
    CPrintPageSettings m_pageSettings;
    CPrinterOptions m_printerOptions;
    // Declared after the document, settings, options and profile it is given, so all of them are
    // constructed before it and destroyed after it.
    CPrintCommands m_commands{m_doc, m_pageSettings, m_printerOptions, m_profile, nullptr};
    QString m_pdf;
    bool m_acceptPrintDialog = true;
    int m_printDialogs = 0;
    bool m_lastSetupOnly = false;
    QList<int> m_pageSetupAnswers;
    CPrintDeviceMetrics m_paper;
    QStringList m_messages;
    // Collects every user message instead of showing it, so tests can require that none was raised
    // or that exactly one was.
    CUserMessage::ScopedHandler m_messageProbe{
        [this](const QString& text, CUserMessage::Icon) { m_messages.append(text); }};
};

TEST_F(PrintCommands, BackReturnsToThePrintDialogThenPrintsTheLayoutAndKeepsThePrinter)
{
    // Back answers the first page setup and returns to the print dialog, which is why two print
    // dialogs are counted before Print finishes the job.
    m_pageSetupAnswers = {CPrintCommands::kPageSetupBack, CPrintCommands::kPageSetupPrint};
    m_pageSettings = ScaledSettings(150);
    ASSERT_TRUE(m_commands.OnCommand(CCommandIds::ID_FILE_PRINT));
    EXPECT_EQ(m_printDialogs, 2);
    EXPECT_FALSE(m_lastSetupOnly);
    EXPECT_EQ(m_paper.paperWidth, 793);   // A4 at 96 dpi, as the page setup saw it
    EXPECT_EQ(PdfPageCount(m_pdf), 6);
    EXPECT_TRUE(m_messages.isEmpty());
    // The printer chosen is stored; a file printer has no name to keep.
    const CPrinterOptions stored = CPrinterOptions::Load(m_profile);
    EXPECT_EQ(stored, m_printerOptions);
    const std::optional<CPrinterSetup> setup = CPrinterSetup::FromBlock(stored.deviceMode);
    ASSERT_TRUE(setup.has_value());
    EXPECT_EQ(setup->pageSizeId, QPageSize::A4);
    EXPECT_EQ(setup->resolution, 96);
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(PrintCommands, CancelledDialogsPrintNothingAndChangeNothing)
{
    m_acceptPrintDialog = false;
    m_commands.OnCommand(CCommandIds::ID_FILE_PRINT);
    // The second command is Print Setup, so the last dialog call must be setup-only; both refusals
    // must leave PrinterOptions unwritten.
    m_commands.OnCommand(CCommandIds::ID_FILE_PRINT_SETUP);
    EXPECT_EQ(m_printDialogs, 2);
    EXPECT_TRUE(m_lastSetupOnly);
    EXPECT_FALSE(m_profile.HasValue(kSettings, QStringLiteral("PrinterOptions")));

    // The print dialog accepted, the page setup closed: no pages.
    m_acceptPrintDialog = true;
    m_pageSetupAnswers = {CPrintCommands::kPageSetupClose};
    m_commands.OnCommand(CCommandIds::ID_FILE_PRINT);
    EXPECT_FALSE(QFile::exists(m_pdf));
    EXPECT_TRUE(m_messages.isEmpty());
    // Closing the page setup leaves the page settings at their defaults.
    EXPECT_EQ(m_pageSettings, CPrintPageSettings());
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(PrintCommands, NoPagesOrAFailingPrinterTellTheUserAndKeepEverything)
{
    MakePdfPrinter(m_commands.Printer(), m_pdf);
    // Zero pages across makes the layout invalid; the direct print must show the cannot-print
    // message and write no file.
    m_pageSettings.pagesX = 0;   // "/ エラー"
    m_commands.OnCommand(CCommandIds::ID_FILE_PRINT_DIRECT);
    ASSERT_EQ(m_messages, QStringList{CPrintJob::kCannotPrintMessage});
    EXPECT_FALSE(QFile::exists(m_pdf));

    // A file the printer cannot write.
    m_messages.clear();
    m_pageSettings = CPrintPageSettings();
    const CPrintPageSettings settings = m_pageSettings;
    // The parent folders do not exist, so the PDF cannot be opened and printing fails after the
    // layout succeeded.
    MakePdfPrinter(m_commands.Printer(), m_dir.filePath(QStringLiteral("missing/folder/out.pdf")));
    m_commands.OnCommand(CCommandIds::ID_FILE_PRINT_DIRECT);
    EXPECT_EQ(m_messages, QStringList{CPrintJob::kPrintFailedMessage});
    // A failed print changes neither the page settings nor the stored printer options.
    EXPECT_EQ(m_pageSettings, settings);
    EXPECT_FALSE(m_profile.HasValue(kSettings, QStringLiteral("PrinterOptions")));
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(PrintCommands, PreviewPaintsTheSameLayoutOnThePrinterItIsGiven)
{
    const QString previewPdf = m_dir.filePath(QStringLiteral("preview.pdf"));
    m_pageSettings = ScaledSettings(150);
    // The preview paints into its own full-page PDF printer instead of the one it is handed;
    // returning false ends the preview without a print.
    m_commands.SetPreviewDialog([&](QPrinter&, const std::function<void(QPrinter&)>& paint) {
        QPrinter target(QPrinter::HighResolution);
        MakePdfPrinter(target, previewPdf);
        target.setFullPage(true);
        paint(target);
        return false;   // closed without printing
    });
    m_commands.OnCommand(CCommandIds::ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(PdfPageCount(previewPdf), 6);
    // Only previewing, without printing, stores no printer options.
    EXPECT_FALSE(m_profile.HasValue(kSettings, QStringLiteral("PrinterOptions")));
}

TEST(PrintMenu, TheFileMenuEntriesAreEnabledByThePrintCommandsAndPrintThroughTheRoute)
{
    CProfile().DeleteWholeKey();
    // Clears the profile and resets the application-wide grid settings, so state left by earlier
    // tests does not affect the frame built here.
    CGridSettings::Application() = CGridSettings();
    CPlexaAppState app;
    app.InitInstance([] { return qint64(1000000); });
    {
        CScopedStore store;
        CPlexaDoc doc;
        CMainFrame frame(app, doc);
        ASSERT_TRUE(doc.OnOpenDocument(DataPath(QStringLiteral("projects/mixed300.PlexaProject"))));
        const int ids[] = {CCommandIds::ID_FILE_PRINT, CCommandIds::ID_FILE_PRINT_DIRECT,
                           CCommandIds::ID_FILE_PRINT_PREVIEW, CCommandIds::ID_FILE_PRINT_SETUP};
        frame.Dispatcher().UpdateAll();
        for (const int id : ids)
            EXPECT_FALSE(frame.Dispatcher().Action(id)->isEnabled()) << id;

        CPrintCommands commands(doc, app.PageSettings(), app.PrinterOptions(), app.Profile(), &frame);
        // Installing the print commands as the View target is what enables the actions in the next
        // update.
        frame.Dispatcher().SetTarget(CCommandDispatcher::Stop::View, &commands);
        frame.Dispatcher().UpdateAll();
        for (const int id : ids)
            EXPECT_TRUE(frame.Dispatcher().Action(id)->isEnabled()) << id;

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("quick.pdf"));
        MakePdfPrinter(commands.Printer(), pdf);
        app.PageSettings().pagesX = 2;
        app.PageSettings().pagesY = 3;
        // Triggered through the dispatcher, so the menu route reaches CPrintCommands instead of a
        // direct call.
        frame.Dispatcher().Action(CCommandIds::ID_FILE_PRINT_DIRECT)->trigger();
        EXPECT_EQ(PdfPageCount(pdf), 4);   // the square canvas fills two pages across and two down
        // Cleared before leaving the block: commands is destroyed before frame, and the dispatcher
        // must not keep a pointer to it.
        frame.Dispatcher().SetTarget(CCommandDispatcher::Stop::View, nullptr);
    }
    app.ExitInstance();
    CProfile().DeleteWholeKey();
}

TEST(PrinterOptions, StoredPrinterComesBackAndUnreadableOptionsLeaveTheDefault)
{
    QPrinter chosen(QPrinter::HighResolution);
    chosen.setPageSize(QPageSize(QPageSize::Letter));
    chosen.setPageOrientation(QPageLayout::Landscape);
    chosen.setResolution(300);
    chosen.setDuplex(QPrinter::DuplexLongSide);
    chosen.setColorMode(QPrinter::GrayScale);
    chosen.setCopyCount(3);
    // PDF output lets the printer be configured and read back without any printer installed.
    chosen.setOutputFormat(QPrinter::PdfFormat);   // no printer needs to be installed
    const CPrinterOptions options = CPrinterOptions::FromPrinter(chosen);
    // Round trip through the blob form before applying, so both encoding and decoding are covered.
    const std::optional<CPrinterOptions> read = CPrinterOptions::FromBlob(options.ToBlob());
    ASSERT_TRUE(read.has_value());

    QPrinter restored(QPrinter::HighResolution);
    restored.setOutputFormat(QPrinter::PdfFormat);
    ASSERT_TRUE(read->ApplyTo(restored));
    EXPECT_EQ(restored.pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(restored.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(restored.resolution(), 300);
    EXPECT_EQ(restored.colorMode(), QPrinter::GrayScale);
    EXPECT_EQ(restored.copyCount(), 3);

    // Damaged values, another record, a printer that is gone: nothing applied.
    CPrinterSetup bad = *CPrinterSetup::FromBlock(options.deviceMode);
    bad.copies = -5;
    CPrinterSetup hugePaper = *CPrinterSetup::FromBlock(options.deviceMode);
    hugePaper.pageSizeId = QPageSize::Custom;
    hugePaper.widthMm = 1e30f;
    // A negative copy count, an impossible custom paper width, a three-byte block and a printer
    // name that is not installed must all be rejected.
    const CPrinterOptions rejected[] = {
        {bad.ToBlock(), QByteArray()},
        {hugePaper.ToBlock(), QByteArray()},
        {QByteArray("\x03\x00\x00", 3), QByteArray()},
        {options.deviceMode, QByteArray("No such printer 7f3a")},
    };
    for (const CPrinterOptions& r : rejected) {
        QPrinter untouched(QPrinter::HighResolution);
        untouched.setOutputFormat(QPrinter::PdfFormat);
        const int resolution = untouched.resolution();
        EXPECT_FALSE(r.ApplyTo(untouched));
        // Rejection must leave the printer exactly as it was; resolution is the value checked.
        EXPECT_EQ(untouched.resolution(), resolution);
    }

    CProfile profile;
    profile.WriteBinary(kSettings, QStringLiteral("PrinterOptions"), QByteArray("\xFF\xFF\xFF\xFF", 4));
    profile.WriteBinary(kSettings, QStringLiteral("PrintPageSettings"), CPrintPageSettings().ToBlob().left(9));
    // An unreadable blob must load as the default options, not as a partly read record.
    EXPECT_EQ(CPrinterOptions::Load(profile), CPrinterOptions());
    // Settings cut short to nine bytes must load as the defaults too.
    EXPECT_EQ(CPrintPageSettings::Load(profile), CPrintPageSettings());
    CPrintPageSettings notANumber;
    notANumber.scale = std::numeric_limits<float>::quiet_NaN();
    // A NaN scale must not decode into settings at all.
    EXPECT_FALSE(CPrintPageSettings::FromBlob(notANumber.ToBlob()).has_value());
    profile.DeleteWholeKey();
}

// ---- the page-setup dialog -----------------------------------------------------------

class PageSetupDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        m_profile.DeleteWholeKey();
        // A wide, short drawing of 3000 x 300 pixels, so fitting and scaling give easily predicted
        // page counts.
        m_drawing.width = 3000;
        m_drawing.height = 300;
        const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter,
                             QMarginsF(5, 5, 5, 5));
        // A4 portrait at 600 dpi with 5 mm minimum margins, the same limit the margin labels show.
        m_paper = CPrintDeviceMetrics::FromPageLayout(a4, 600, 600);
    }
    void TearDown() override { m_profile.DeleteWholeKey(); }

    template <typename T>
    static T* Child(QWidget& dialog, const char* name)
    {
        T* child = dialog.findChild<T*>(QString::fromLatin1(name));
        // A missing widget is reported by its object name.
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    CProfile m_profile;
    CCData m_drawing;
    CPrintDeviceMetrics m_paper;
    CPrintPageSettings m_settings;
};

TEST_F(PageSetupDialog, EditsGoIntoTheSettingsAtOnceAndSwitchTheBoxes)
{
    m_settings.pagesX = 2;
    m_settings.pagesY = 2;
    CPrintPageSetupDialog dialog(m_paper, m_drawing, m_settings, m_profile);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* label = Child<QLabel>(dialog, "pageCountLabel");
    auto* print = Child<QPushButton>(dialog, "printButton");
    auto* pages = Child<QComboBox>(dialog, "pageCombo");
    auto* pagesX = Child<QLineEdit>(dialog, "pagesX");
    // The expected label shows the requested two rows reduced to one for this short drawing.
    EXPECT_EQ(label->text(), QStringLiteral("/ 2  (2 x 1)"));   // reduced from 2 x 2
    EXPECT_EQ(pages->count(), 2);
    // The left limit shows the 5 mm minimum margin from SetUp with two decimals.
    EXPECT_EQ(Child<QLabel>(dialog, "marginLeftLimit")->text(), QStringLiteral("(5.00～)"));
    EXPECT_EQ(Child<QLineEdit>(dialog, "marginTop")->text(), QStringLiteral("12.70"));

    // Page 2 is shown until the count drops below it.
    pages->setEditText(QStringLiteral("2"));
    // The page picker chooses the preview page as soon as its text is edited.
    EXPECT_EQ(dialog.PreviewPage(), 2);
    pagesX->selectAll();
    QTest::keyClicks(pagesX, QStringLiteral("0"));
    // Each keystroke writes into the settings at once; with zero pages across the layout has no
    // pages, Print is disabled and the preview shows page 0.
    EXPECT_EQ(m_settings.pagesX, 0);
    EXPECT_EQ(label->text(), QStringLiteral("/ エラー"));
    EXPECT_FALSE(print->isEnabled());
    EXPECT_EQ(dialog.PreviewPage(), 0);
    QTest::keyClick(pagesX, Qt::Key_Backspace);
    QTest::keyClicks(pagesX, QStringLiteral("3"));
    // Replacing 0 with 3 makes the layout valid again and re-enables Print.
    EXPECT_TRUE(print->isEnabled());

    auto* scaleEdit = Child<QLineEdit>(dialog, "scaleEdit");
    auto* onePage = Child<QWidget>(dialog, "onePage");
    // While fitting to pages, the scale field and the one-page controls are disabled.
    EXPECT_FALSE(scaleEdit->isEnabled());
    EXPECT_FALSE(onePage->isEnabled());
    QTest::mouseClick(Child<QRadioButton>(dialog, "scaleRadio"), Qt::LeftButton);
    // Choosing the scale radio switches the settings out of fit mode and swaps which controls are
    // enabled.
    EXPECT_FALSE(m_settings.fitToPages);
    EXPECT_TRUE(scaleEdit->isEnabled());
    EXPECT_TRUE(onePage->isEnabled());
    EXPECT_FALSE(pagesX->isEnabled());
    // 100 % of 3000 px at 600 dpi is 18750 device pixels over 4358: five pages.
    EXPECT_EQ(label->text(), QStringLiteral("/ 5  (5 x 1)"));
    scaleEdit->selectAll();
    QTest::keyClicks(scaleEdit, QStringLiteral("20.5"));
    EXPECT_FLOAT_EQ(m_settings.scale, 20.5f);
    // At 20.5 % the width is 18750 x 0.205 = 3843.75 device pixels, under the 4358 printable, so
    // one page.
    EXPECT_EQ(label->text(), QStringLiteral("/ 1  (1 x 1)"));
}

TEST_F(PageSetupDialog, PreviewShowsThePageOnWhitePaperAndMissingPagesAsNothing)
{
    m_drawing.background = CCColorSpec::SolidColor(0xFF0000FFu);
    CPrintPageSetupDialog dialog(m_paper, m_drawing, m_settings, m_profile);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QWidget* preview = Child<QWidget>(dialog, "preview");
    const QImage shown = preview->grab().toImage();
    // Fitted across one page: a blue band near the top of a white sheet.
    const QPoint centre(shown.width() / 2, shown.height() / 2);
    // With the default fit, the wide drawing fills only a band, so the middle of the sheet stays
    // white paper.
    EXPECT_EQ(QColor(shown.pixel(centre)), QColor(Qt::white));
    bool blue = false;
    for (int y = 0; y < shown.height() && !blue; ++y)
        blue = shown.pixel(centre.x(), y) == qRgb(0, 0, 255);
    EXPECT_TRUE(blue);

    Child<QComboBox>(dialog, "pageCombo")->setEditText(QStringLiteral("7"));
    const QImage none = preview->grab().toImage();
    // Page 7 does not exist, so the preview shows no paper and the centre is not white.
    EXPECT_NE(QColor(none.pixel(centre)), QColor(Qt::white));
}

TEST_F(PageSetupDialog, AnyButtonSavesTheSettingsAndThePlacementWhichTheNextDialogRestores)
{
    struct Case { const char* button; int result; };
    const Case cases[] = {{"printButton", QDialog::Accepted}, {"closeButton", QDialog::Rejected},
                          {"backButton", CPrintPageSetupDialog::kBack}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Cleared for each case, so one button's saved placement cannot satisfy the next case.
        m_profile.DeleteWholeKey();
        // Starting at 20 and typing 7.5 shows that the edited value, not the starting one, is
        // saved.
        m_settings.left = 20.0f;
        CPrintPageSetupDialog dialog(m_paper, m_drawing, m_settings, m_profile);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // A size other than the minimum, so that restoring it proves the saved placement is used.
        dialog.resize(dialog.minimumSize() + QSize(40, 30));
        auto* left = Child<QLineEdit>(dialog, "marginLeft");
        left->selectAll();
        QTest::keyClicks(left, QStringLiteral("7.5"));
        QTest::mouseClick(Child<QPushButton>(dialog, c.button), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), c.result);
        EXPECT_FLOAT_EQ(CPrintPageSettings::Load(m_profile).left, 7.5f);
        const std::optional<CPageDialogPlacement> placement = CPageDialogPlacement::Load(m_profile);
        ASSERT_TRUE(placement.has_value());
        EXPECT_EQ(placement->normal.size(), dialog.minimumSize() + QSize(40, 30));
        EXPECT_FALSE(placement->maximized);

        CPrintPageSetupDialog again(m_paper, m_drawing, m_settings, m_profile);
        again.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
        // A second dialog opened on the same profile takes the saved size.
        EXPECT_EQ(again.size(), placement->normal.size());
    }

    // A stored rectangle with no area is not a placement.
    m_profile.WriteInt(QStringLiteral("PageDialog"), QStringLiteral("Right"), -100);
    EXPECT_FALSE(CPageDialogPlacement::Load(m_profile).has_value());
}

} // namespace
