/*
 * Tests for the HTML page export, checked through the files the export leaves on disk. Each
 * fixture works in its own temporary folder, builds a drawing from the picture and rectangle test
 * items, and exports it to a page. The tests then compare the page text, the files in the images
 * folder next to the page, and the returned result flags. The command tests route the save dialog,
 * the page opener and the user messages into fixture fields, so nothing is shown. The remaining
 * tests call the static helpers for names, escaping, font input and the dialog's starting name
 * directly.
 */
#include "HtmlExportTestItems.h"
#include "HtmlTestSupport.h"
#include "TestSupport.h"

#include "app/CExportCommands.h"
#include "document/CDefaultFolders.h"
#include "document/CPlexaDoc.h"
#include "document/CUndoBuffer.h"
#include "htmlwriter/CFontMappingInput.h"
#include "model/CCData.h"
#include "output/CHtmlExport.h"
#include "output/CHtmlImageFolder.h"
#include "platform/CProfile.h"
#include "platform/CUserMessage.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

// Returns an empty array when the file cannot be opened, so a missing page compares unequal to any
// expected content rather than failing here.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString ReadText(const QString& path)
{
    return QString::fromUtf8(ReadAll(path));
}

// ASSERT_TRUE is allowed here only because the function returns void, and a failure returns from
// this helper alone while the calling test goes on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Only plain files, sorted by name, so the tests can compare against a fixed list.
QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// The default background is opaque white.
std::shared_ptr<CCData> Drawing(int width, int height, quint32 background = 0xFFFFFFFFu)
{
    auto data = std::make_shared<CCData>();
    data->width = width;
    data->height = height;
    data->background = CCColorSpec::SolidColor(background);
    return data;
}

// Bytes of a distinct picture file (the content only has to differ).
QByteArray PictureBytes(char seed, int size = 100)
{
    QByteArray bytes(size, seed);
    bytes[0] = '\x89';
    return bytes;
}

class HtmlExportTest : public testing::Test
{
protected:
    QString PagePath(const QString& name = QStringLiteral("page.html")) const
    {
        return m_dir.filePath(name);
    }
    QString ImagesPath() const { return m_dir.filePath(QStringLiteral("plexa_images")); }
    // Writes the bytes under a "sources" subfolder, creating any folders in the name, and returns
    // the full path for a picture item.
    QString Source(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("sources/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        WriteFile(path, bytes);
        return path;
    }

    // Removed with its contents when the fixture is destroyed, so each test starts from an empty
    // folder.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(HtmlExportTest, PageWithoutPicturesFollowsTheTemplateExactly)
{
    auto data = Drawing(30, 20, 0xFF336699u);
    // The page is named page.html, so the canvas id and the markers in the expected text are
    // "page".
    const CHtmlExport::CPageResult result = CHtmlExport::Export(*data, PagePath());
    ASSERT_TRUE(result.written);
    EXPECT_FALSE(result.imagesFailed);

    // The expected page starts with the UTF-8 byte order mark and uses CRLF line ends. The opaque
    // colour 0xFF336699 becomes the short form '#369', and the canvas is shifted by half a pixel
    // while the background rect starts at -0.5.
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "<!DOCTYPE html>\r\n\r\n<html lang=\"ja\">\r\n<head>\r\n<meta charset=\"utf-8\" />\r\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0, minimum-scale=1.0, "
        "maximum-scale=4.0\" />\r\n<title></title>\r\n</head>\r\n<body style=\"background-color:gray\">\r\n"
        "\r\n<!-- ↓↓↓【page】ここからコピーしてください ↓↓↓ -->\r\n"
        "<canvas id=\"page\" width=\"30\" height=\"20\" style=\"max-width:100%\"></canvas>\r\n"
        "<script>\r\n"
        "window.addEventListener('DOMContentLoaded',function(){'use strict';"
        "var x=document.getElementById('page').getContext('2d');x.translate(0.5,0.5);"
        "x.beginPath();x.rect(-0.5,-0.5,30,20);x.fillStyle='#369';x.fill();});\r\n"
        "</script>\r\n<!-- ↑↑↑【page】ここまでコピーしてください ↑↑↑ -->\r\n\r\n</body>\r\n</html>\r\n";
    EXPECT_EQ(ReadAll(PagePath()), expected);
    // The images folder is created only when a picture is written.
    EXPECT_FALSE(QFileInfo::exists(ImagesPath()));   // no picture, no folder
}

TEST_F(HtmlExportTest, BackgroundIsPaintedUnlessFullyTransparent)
{
    // Alpha 0 means no background rect is emitted at all.
    auto clear = Drawing(10, 10, 0x00FFFFFFu);
    ASSERT_TRUE(CHtmlExport::Export(*clear, PagePath()).written);
    EXPECT_FALSE(ReadText(PagePath()).contains(u"x.rect("));

    // A gradient background goes into the gradient table and is drawn from it.
    auto gradient = Drawing(10, 10);
    gradient->background.kind = CCColorSpec::LinearGradient;
    gradient->background.points = {{0.0f, 0xFFFF0000u}, {1.0f, 0xFF0000FFu}};
    ASSERT_TRUE(CHtmlExport::Export(*gradient, PagePath()).written);
    // Line breaks are removed so the checks do not depend on where the script is split across
    // lines.
    const QString page = ReadText(PagePath()).remove(QStringLiteral("\r\n"));
    EXPECT_TRUE(page.contains(u"var g=[")) << page.toStdString();
    EXPECT_TRUE(page.contains(u"x.rect(-0.5,-0.5,10,10);x.fillStyle=x.createLinearGradient(")) << page.toStdString();
    EXPECT_TRUE(page.contains(u"g[0].forEach(")) << page.toStdString();
}

TEST_F(HtmlExportTest, ExportLeavesOutWhatSavingLeavesOut)
{
    auto data = Drawing(100, 100);
    data->items.push_back(CExportRectItem::Make(QRectF(10, 10, 20, 20), CCColorSpec::SolidColor(0xFFFF0000u)));
    data->items.push_back(CExportRectItem::Make(QRectF(500, 500, 20, 20), CCColorSpec::SolidColor(0xFF00FF00u)));
    // The selection is set to confirm that the export leaves it unchanged.
    data->selection = {0};
    ASSERT_TRUE(CHtmlExport::Export(*data, PagePath()).written);
    const QString page = ReadText(PagePath());
    EXPECT_TRUE(page.contains(u"#f00"));
    // The second rect lies at 500,500, outside the 100 by 100 canvas, so its colour must not
    // appear.
    EXPECT_FALSE(page.contains(u"#0f0"));   // wholly off the canvas
    EXPECT_EQ(data->items.size(), 2u);      // the drawing itself is untouched
    EXPECT_EQ(data->selection, std::vector<int>{0});
}

TEST_F(HtmlExportTest, IdenticalPicturesShareOneFileAndOneElement)
{
    const QString a = Source(QStringLiteral("a.png"), PictureBytes('a'));
    // Equal bytes under another name must reuse the first file. That file keeps the name of the
    // first item, a.png.
    const QString b = Source(QStringLiteral("b.png"), PictureBytes('a'));   // same bytes
    auto data = Drawing(100, 100);
    data->items.push_back(CExportPictureItem::Make(QRectF(0, 0, 10, 10), a));
    data->items.push_back(CExportPictureItem::Make(QRectF(20, 0, 10, 10), b));
    const CHtmlExport::CPageResult result = CHtmlExport::Export(*data, PagePath());
    ASSERT_TRUE(result.written);
    EXPECT_FALSE(result.imagesFailed);

    EXPECT_EQ(FilesIn(ImagesPath()), QStringList{QStringLiteral("a.png")});
    const QString page = ReadText(PagePath());
    EXPECT_EQ(page.count(u"<img "), 1);
    EXPECT_TRUE(page.contains(u"<div style=\"display:none\">\r\n"));
    // The hidden img element's id joins the canvas id, "_img_" and the file name with the dot
    // replaced.
    EXPECT_TRUE(page.contains(u"<img id=\"page_img_a_png\" src=\"plexa_images/a.png\" />\r\n"));
    // With pictures, drawing waits for the window 'load' event rather than DOMContentLoaded, so
    // the images are loaded first.
    EXPECT_TRUE(page.contains(u"window.addEventListener('load',"));
    const QString joined = QString(page).remove(QStringLiteral("\r\n"));
    EXPECT_TRUE(joined.contains(u"var I=[];[\"page_img_a_png\"].forEach(")) << joined.toStdString();
    // Both items draw from the one shared image slot I[0].
    EXPECT_EQ(joined.count(u"x.drawImage(I[0],"), 2);
}

TEST_F(HtmlExportTest, SecondExportReusesTheFilesOfTheFirst)
{
    // The larger picture is read back after the second export to confirm that reuse did not
    // rewrite its bytes.
    const QString a = Source(QStringLiteral("photo.png"), PictureBytes('a', 70000));
    const QString b = Source(QStringLiteral("logo.gif"), PictureBytes('b'));
    auto data = Drawing(100, 100);
    data->items.push_back(CExportPictureItem::Make(QRectF(0, 0, 10, 10), a));
    data->items.push_back(CExportPictureItem::Make(QRectF(0, 0, 10, 10), b));
    ASSERT_TRUE(CHtmlExport::Export(*data, PagePath()).written);
    const QString first = ReadText(PagePath());
    ASSERT_TRUE(CHtmlExport::Export(*data, PagePath()).written);

    EXPECT_EQ(FilesIn(ImagesPath()), (QStringList{QStringLiteral("logo.gif"), QStringLiteral("photo.png")}));
    // A repeated export of the same drawing produces the same page and no extra files.
    EXPECT_EQ(ReadText(PagePath()), first);
    EXPECT_EQ(ReadAll(ImagesPath() + QStringLiteral("/photo.png")), PictureBytes('a', 70000));
}

TEST_F(HtmlExportTest, DifferentPictureWithATakenNameGetsANumber)
{
    // Same size, same first block, different later bytes: still a different picture.
    QByteArray one = PictureBytes('a', 140000);
    QByteArray two = one;
    // Index 135000 is near the end of the 140000 bytes, so only a full comparison can tell the two
    // pictures apart.
    two[135000] = 'z';
    auto data = Drawing(100, 100);
    data->items.push_back(CExportPictureItem::Make(QRectF(0, 0, 10, 10),
                                                   Source(QStringLiteral("1/photo.png"), one), QStringLiteral("photo.png")));
    ASSERT_TRUE(CHtmlExport::Export(*data, PagePath()).written);

    auto second = Drawing(100, 100);
    second->items.push_back(CExportPictureItem::Make(QRectF(0, 0, 10, 10),
                                                     Source(QStringLiteral("2/photo.png"), two), QStringLiteral("photo.png")));
    ASSERT_TRUE(CHtmlExport::Export(*second, PagePath()).written);

    // The second picture takes the name photo.png, finds it held by different bytes, and is stored
    // as photo_2.png.
    EXPECT_EQ(FilesIn(ImagesPath()), (QStringList{QStringLiteral("photo.png"), QStringLiteral("photo_2.png")}));
    EXPECT_EQ(ReadAll(ImagesPath() + QStringLiteral("/photo_2.png")), two);
    EXPECT_TRUE(ReadText(PagePath()).contains(u"src=\"plexa_images/photo_2.png\""));
}

TEST(HtmlImageFolderNames, PreferredNamesBecomePlainFileNames)
{
    // The fallback name is "PXI_" followed by the year, month, day, hour, minute and second of
    // this time, each with its leading zeros.
    const QDateTime now(QDate(2024, 3, 9), QTime(7, 5, 2));
    // Names with non-ASCII letters, spaces, a leading dot, path parts, or no name at all get the
    // time-based name. A missing or odd extension becomes .png, while the case of the extension
    // and inner dots are kept.
    const struct { const char16_t* preferred; const char16_t* expected; } cases[] = {
        {u"写真.jpg", u"PXI_20240309070502.jpg"},
        {u"photo.JPG", u"photo.JPG"},
        {u"my photo.png", u"PXI_20240309070502.png"},
        {u"photo", u"photo.png"},
        {u"photo.j-pg", u"photo.png"},
        {u".png", u"PXI_20240309070502.png"},
        {u"", u"PXI_20240309070502.png"},
        {u"archive.tar.gz", u"archive.tar.gz"},
        {u"../../evil.png", u"PXI_20240309070502.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CHtmlImageFolder::FileNameFor(QString::fromUtf16(c.preferred), now),
                  QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.preferred).toStdString();
    }
}

TEST_F(HtmlExportTest, UnreadablePictureIsReportedAndThePageStillCompletes)
{
    auto data = Drawing(100, 100);
    // The source file is never created, so reading it fails.
    data->items.push_back(CExportPictureItem::Make(QRectF(0, 0, 10, 10), m_dir.filePath(QStringLiteral("missing.png"))));
    data->items.push_back(CExportRectItem::Make(QRectF(10, 10, 20, 20), CCColorSpec::SolidColor(0xFFFF0000u)));
    const CHtmlExport::CPageResult result = CHtmlExport::Export(*data, PagePath());
    EXPECT_TRUE(result.written);
    EXPECT_TRUE(result.imagesFailed);
    // The expected message text must match exactly.
    EXPECT_EQ(CHtmlExport::MessageFor(result), QStringLiteral("画像ファイルを書き込めません。"));
    const QString page = ReadText(PagePath());
    EXPECT_FALSE(page.contains(u"drawImage"));
    EXPECT_FALSE(page.contains(u"<img "));
    EXPECT_TRUE(page.contains(u"#f00"));
    // The page is still written to its end after the picture fails.
    EXPECT_TRUE(page.endsWith(u"</html>\r\n"));
}

TEST_F(HtmlExportTest, FilesInTheFolderWithUnusualNamesAreNeverReused)
{
    // A file someone else put into the folder must not end up in the page's
    // markup, even when its bytes match.
    QDir().mkpath(ImagesPath());
    // The quote characters in this name would break out of the src attribute if the name were
    // reused.
    WriteFile(ImagesPath() + QStringLiteral("/x\" onerror=\"alert(1).png"), PictureBytes('q'));
    auto data = Drawing(100, 100);
    data->items.push_back(CExportPictureItem::Make(QRectF(0, 0, 10, 10), Source(QStringLiteral("q.png"), PictureBytes('q'))));
    ASSERT_TRUE(CHtmlExport::Export(*data, PagePath()).written);
    // The new picture is saved under its own name even though the odd file holds the same bytes.
    EXPECT_TRUE(ReadText(PagePath()).contains(u"src=\"plexa_images/q.png\""));
    EXPECT_FALSE(ReadText(PagePath()).contains(u"onerror"));
}

TEST_F(HtmlExportTest, CanvasIdIsTheFileNameAndStaysIntactInEveryContext)
{
    auto data = Drawing(10, 10);
    // The canvas id comes from the page file name without its extension, here with a space kept.
    ASSERT_TRUE(CHtmlExport::Export(*data, PagePath(QStringLiteral("my page.html"))).written);
    const QString page = ReadText(PagePath(QStringLiteral("my page.html")));
    EXPECT_TRUE(page.contains(u"<canvas id=\"my page\" "));
    EXPECT_TRUE(page.contains(u"getElementById('my page')"));
    EXPECT_TRUE(page.contains(u"【my page】ここからコピーしてください"));

    const struct { const char16_t* name; const char16_t* attribute; const char16_t* script; } cases[] = {
        {u"図.v2", u"図.v2", u"'図.v2'"},
        {u"it's", u"it&#39;s", u"'it\\'s'"},
        {u"a\"b", u"a&quot;b", u"'a\"b'"},
        {u"</script><b>&", u"&lt;/script&gt;&lt;b&gt;&amp;", u"'\\u003c/script>\\u003cb>&'"},
        {u"back\\slash", u"back\\slash", u"'back\\\\slash'"},
        {u"line\nbreak", u"line\nbreak", u"'line\\u000abreak'"},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(CHtmlExport::HtmlText(name), QString::fromUtf16(c.attribute)) << name.toStdString();
        EXPECT_EQ(CHtmlExport::QuotedScriptId(name), QString::fromUtf16(c.script)) << name.toStdString();
    }
    // Only the folder and the last extension are removed, so dots in the folder and inner dots in
    // the name remain.
    EXPECT_EQ(CHtmlExport::CanvasIdFor(QStringLiteral("/tmp/a.b/it's.page.html")), QStringLiteral("it's.page"));
}

TEST_F(HtmlExportTest, UnwritablePageLeavesNothingAndSaysSo)
{
    auto data = Drawing(10, 10);
    // The folders do not exist, so the page cannot be created.
    const QString path = m_dir.filePath(QStringLiteral("no/such/folder/page.html"));
    const CHtmlExport::CPageResult result = CHtmlExport::Export(*data, path);
    EXPECT_FALSE(result.written);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(CHtmlExport::MessageFor(result).isEmpty());
}

// ---- the document command -------------------------------------------------------

class HtmlExportCommandTest : public HtmlExportTest
{
protected:
    void SetUp() override
    {
        // Clearing the setting makes each test start from the default, which opens the page after
        // writing.
        CProfile().DeleteValue(QStringLiteral("Settings"), QStringLiteral("OpenHTMLFile"));
        m_doc.GetData()->width = 40;
        m_doc.GetData()->height = 30;
        // The opener and the dialog are replaced with recorders; an empty m_answer stands for a
        // cancelled dialog.
        m_commands.SetOpenPageHandler([this](const QString& path) { m_opened << path; });
        m_doc.SetSaveDialog([this](const CFileDialogDFRequest& request) {
            m_requests.push_back(request);
            return m_answer;
        });
    }

    CPlexaDoc m_doc;
    // Declared after m_doc so the document exists before the commands that take it are built.
    CExportCommands m_commands{m_doc};
    QString m_answer;
    std::vector<CFileDialogDFRequest> m_requests;
    QStringList m_opened;
};

TEST_F(HtmlExportCommandTest, WritesRemembersAndOpensThePage)
{
    // The remembered path becomes the dialog's initial name.
    m_doc.SetHtmlExportPath(QStringLiteral("old.html"));
    m_answer = PagePath();
    EXPECT_TRUE(m_commands.OnCommand(CExportCommands::ID_EXPORT_HTML));

    ASSERT_EQ(m_requests.size(), 1u);
    const CFileDialogDFRequest& request = m_requests.front();
    EXPECT_EQ(request.folderKey, QStringLiteral("HtmlOut"));
    EXPECT_EQ(request.initialName, QStringLiteral("old.html"));
    EXPECT_EQ(request.defaultExtension, QStringLiteral("html"));
    EXPECT_EQ(request.title, QStringLiteral("HTMLファイル出力"));
    EXPECT_EQ(request.filter, QStringLiteral("htmlファイル (*.html)|*.html|すべてのファイル (*.*)|*.*||"));

    EXPECT_TRUE(ReadText(PagePath()).contains(u"width=\"40\" height=\"30\""));
    EXPECT_EQ(m_doc.GetHtmlExportPath(), PagePath());
    // Remembering the export path does not mark the drawing as modified.
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_opened, QStringList{PagePath()});
}

TEST_F(HtmlExportCommandTest, OpenHtmlFileOffKeepsThePageClosed)
{
    // A value of 0 turns off opening the page, but the page is still written.
    CProfile().WriteInt(QStringLiteral("Settings"), QStringLiteral("OpenHTMLFile"), 0);
    m_answer = PagePath();
    m_commands.OnExportHtml();
    EXPECT_TRUE(QFileInfo::exists(PagePath()));
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(HtmlExportCommandTest, CancelChangesNothing)
{
    m_doc.SetHtmlExportPath(QStringLiteral("old.html"));
    // m_answer is empty here, so the dialog counts as cancelled and no file is written.
    m_commands.OnExportHtml();
    EXPECT_EQ(m_doc.GetHtmlExportPath(), QStringLiteral("old.html"));
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(FilesIn(m_dir.path()).isEmpty());
}

TEST_F(HtmlExportCommandTest, FailedPictureIsReportedOnce)
{
    auto& items = m_doc.GetData()->items;
    items.push_back(CExportPictureItem::Make(QRectF(0, 0, 10, 10), m_dir.filePath(QStringLiteral("gone1.png"))));
    items.push_back(CExportPictureItem::Make(QRectF(0, 0, 10, 10), m_dir.filePath(QStringLiteral("gone2.png"))));
    QStringList messages;
    // Collects every message shown while in scope. Two failing pictures must give only one
    // message, and the page still opens.
    CUserMessage::ScopedHandler collect([&messages](const QString& text, CUserMessage::Icon) { messages << text; });
    m_answer = PagePath();
    m_commands.OnExportHtml();
    EXPECT_EQ(messages, QStringList{QStringLiteral("画像ファイルを書き込めません。")});
    EXPECT_EQ(m_opened, QStringList{PagePath()});
}

// ---- font family typed by the user ----------------------------------------------

TEST(HtmlFontMappingInput, TypedFamilyIsStoredAsItsValue)
{
    // The lower-case word "font-family" is removed only at the start. When a colon follows, the
    // colon and the whitespace on both sides go too. Without a colon, only the word goes. Other
    // input, spaces included, is kept as typed.
    const struct { const char* typed; const char* stored; } cases[] = {
        {"font-family: 'Yu Gothic', sans-serif", "'Yu Gothic', sans-serif"},
        {"font-family:  'Yu Gothic',serif ;  ", "'Yu Gothic',serif ;"},
        {"'Yu Gothic',serif", "'Yu Gothic',serif"},
        {"  Meiryo  ", "  Meiryo  "},
        {"Font-Family: Arial", "Font-Family: Arial"},   // only the exact word is removed
        {"font-family Arial", " Arial"},
        {"font-family:", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CFontMappingInput::Normalize(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored))
            << c.typed;
    }

    CProfile profile;
    CFontMappingInput::Store(profile, QStringLiteral("メイリオ"), QStringLiteral("font-family: Meiryo, sans-serif"));
    EXPECT_EQ(CFontMappingInput::StoredFamily(profile, QStringLiteral("メイリオ")), QStringLiteral("Meiryo, sans-serif"));
    // Storing an input that normalises to empty removes the key instead of saving an empty value.
    CFontMappingInput::Store(profile, QStringLiteral("メイリオ"), QStringLiteral("font-family:  "));
    EXPECT_FALSE(profile.HasValue(QStringLiteral("FontMapping"), QStringLiteral("メイリオ")));
}

// The page dialog starts where the user works: the last page written, else
// beside the saved drawing under its name, else (untitled) in the folder
// remembered for pages.
TEST(HtmlExportDialog, StartsAtTheLastPageThenBesideTheSavedDrawing)
{
    // Native separators are used so the expected paths match on every platform.
    const QString folder = QDir::toNativeSeparators(QStringLiteral("/work/plans"));
    const QString project = folder + QDir::separator() + QStringLiteral("plan.PlexaProject");
    const QString page = QDir::toNativeSeparators(QStringLiteral("/pages/old.html"));
    EXPECT_EQ(CHtmlExport::DialogRequest(page, project).initialName, page);
    EXPECT_EQ(CHtmlExport::DialogRequest(QString(), project).initialName,
              folder + QDir::separator() + QStringLiteral("plan.html"));
    EXPECT_TRUE(CHtmlExport::DialogRequest(QString(), QString()).initialName.isEmpty());
}
