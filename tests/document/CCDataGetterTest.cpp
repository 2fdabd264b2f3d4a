/*
 * Tests for CCDataGetter, which turns clipboard or drop data into items for the current drawing.
 * Sources include its own canvas and text records, dropped picture and project files, text from
 * other programs and raw image data. Each test fills a QMimeData, builds a getter on it and calls
 * GetItems with a target point and the current CCData. It then checks the items, their placement
 * and the allowed effects. The fixture installs a picture store in a temporary folder as the
 * application store and counts system beeps through a handler. TearDown undoes both.
 */
#include "TestSupport.h"
#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "document/CCDataGetter.h"
#include "items/CCBitmapItem.h"
#include "items/CCRectItem.h"
#include "items/CNBMSMan.h"
#include "model/CCData.h"
#include "model/CCInsetItem.h"
#include "platform/CClipboardFormats.h"
#include "platform/CSystemBeep.h"
#include "text/CCTextElement.h"
#include "text/CCTextItem.h"
#include "text/CCTextLine.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

std::shared_ptr<CCRectItem> Rect(float x, float y, float w, float h)
{
    auto item = std::make_shared<CCRectItem>();
    item->SetFrame(QRectF(x, y, w, h));
    return item;
}

// The canvas record our own items format carries.
QByteArray CanvasRecord(const CCData& data)
{
    // Serialize is called on a copy, since data arrives const.
    CCData copy = data;
    return CArchiveBlob::Store([&](CArchive& ar) { copy.Serialize(ar); });
}

class CCDataGetterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Asserting here ends the test before any store is installed if the temporary folder could
        // not be made.
        ASSERT_TRUE(m_temp.isValid());
        m_store = std::make_unique<CNBMSMan>(m_temp.filePath(QStringLiteral("store")));
        ASSERT_TRUE(m_store->IsUsable());
        // The store is installed globally, so loading picture items copies into it. TearDown
        // clears it before the fixture destroys m_store.
        CNBMSMan::SetApplicationStore(m_store.get());
        // Every beep, of any kind, counts; tests compare m_beeps with the number of refusals they
        // expect.
        CSystemBeep::SetHandler([this](CSystemBeep::Kind) { ++m_beeps; });
        m_current.width = 400;
        m_current.height = 300;
    }
    void TearDown() override
    {
        CSystemBeep::SetHandler({});
        CNBMSMan::SetApplicationStore(nullptr);
    }

    // A w × h PNG file in the test folder.
    QString PictureFile(const QString& name, int w, int h)
    {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(0xFF336699u);
        const QString path = m_temp.filePath(name);
        EXPECT_TRUE(image.save(path, "png"));
        return path;
    }

    // Builds a uri-list payload: one encoded file URL per line, each ended by CR LF.
    static QByteArray UriList(const QStringList& paths)
    {
        QByteArray list;
        for (const QString& path : paths)
            list += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
        return list;
    }

    QTemporaryDir m_temp;
    std::unique_ptr<CNBMSMan> m_store;
    CCData m_current;
    int m_beeps = 0;
};

TEST_F(CCDataGetterTest, PasteOntoTheOriginalsShiftsBy20EachTime)
{
    m_current.items = {Rect(10, 10, 50, 40)};
    CCData copied = m_current;
    copied.selection = {0};
    QMimeData mime;
    mime.setData(CClipboardFormats::kCDataMime, CanvasRecord(copied));

    // Both pastes are expected at (30, 30): the copied rectangle at (10, 10) moves by 20 in each
    // direction. The point (200, 150) plays no part, because positions are kept. Adding the first
    // copy to m_current does not change where the second one lands.
    for (int paste = 0; paste < 2; ++paste) {
        CCDataGetter getter(mime);
        const CCDataGetter::CGetCItemsResult& result = getter.GetItems(QPointF(200, 150), &m_current);
        ASSERT_EQ(result.items.size(), 1u);
        EXPECT_TRUE(result.keepPositions);
        EXPECT_EQ(result.allowedEffects, CCDataGetter::EffectCopy | CCDataGetter::EffectMove);
        EXPECT_EQ(result.items[0]->GetBounds().topLeft(), QPointF(30, 30)) << "paste " << paste;
        EXPECT_FALSE(result.items[0]->m_selected);
        m_current.items.push_back(result.items[0]);
    }
}

TEST_F(CCDataGetterTest, WholeCanvasBecomesOneInsetItemCentredOnThePoint)
{
    CCData copied;
    copied.width = 120;
    copied.height = 80;
    copied.items = {Rect(0, 0, 10, 10), Rect(50, 50, 10, 10)};
    // wholeCanvas makes the record arrive as one inset item holding both rectangles, centred on
    // the point instead of keeping positions.
    copied.wholeCanvas = true;
    QMimeData mime;
    mime.setData(CClipboardFormats::kCDataMime, CanvasRecord(copied));

    CCDataGetter getter(mime);
    const CCDataGetter::CGetCItemsResult& result = getter.GetItems(QPointF(200, 150), &m_current);
    ASSERT_EQ(result.items.size(), 1u);
    auto inset = KindCast<CCInsetItem>(result.items[0]);
    ASSERT_TRUE(inset);
    EXPECT_EQ(inset->data->items.size(), 2u);
    EXPECT_FALSE(result.keepPositions);
    EXPECT_EQ(inset->GetBounds().center(), QPointF(200, 150));
}

TEST_F(CCDataGetterTest, DroppedPicturesCascadeFromThePoint)
{
    // The upper-case extension of b.PNG must be accepted as well.
    const QStringList files = {PictureFile(QStringLiteral("a.png"), 40, 20), PictureFile(QStringLiteral("b.PNG"), 10, 10),
                               PictureFile(QStringLiteral("c.png"), 30, 30)};
    QMimeData mime;
    mime.setData(CCDataGetter::kUriListMime, UriList(files));

    CCDataGetter getter(mime);
    EXPECT_EQ(getter.AllowedEffects(), CCDataGetter::EffectCopy);
    // Worked: a is 40 × 20, so centring it on (100.3, 50.6) gives a corner of (80.3, 40.6), which
    // lands on (80, 41). Each following picture's corner is 20 further in x and y, whatever its
    // size.
    const CCDataGetter::CGetCItemsResult& result = getter.GetItems(QPointF(100.3, 50.6), &m_current);
    ASSERT_EQ(result.items.size(), 3u);
    // The first is centred on the point with its corner on whole pixels.
    EXPECT_EQ(result.items[0]->GetBounds().topLeft(), QPointF(80, 41));
    EXPECT_EQ(result.items[1]->GetBounds().topLeft(), QPointF(100, 61));
    EXPECT_EQ(result.items[2]->GetBounds().topLeft(), QPointF(120, 81));
    EXPECT_EQ(m_beeps, 0);
}

TEST_F(CCDataGetterTest, BudgetBeepsOnceAndKeepsThePicturesTakenBefore)
{
    const QStringList files = {PictureFile(QStringLiteral("a.png"), 100, 100), PictureFile(QStringLiteral("b.png"), 100, 100),
                               PictureFile(QStringLiteral("c.png"), 100, 100), PictureFile(QStringLiteral("d.png"), 1, 1)};
    QMimeData mime;
    mime.setData(CCDataGetter::kUriListMime, UriList(files));

    // Only the first two pictures come in, with a single beep. The 1 × 1 fourth, though tiny, is
    // not taken after the third is refused.
    CCDataGetter getter(mime, 25000);
    const CCDataGetter::CGetCItemsResult& result = getter.GetItems(QPointF(100, 100), &m_current);
    EXPECT_EQ(result.items.size(), 2u);
    EXPECT_EQ(m_beeps, 1);
}

// File managers and toolkits offer every file list with the names as text
// beside it; the files must come in as files. A list naming nothing paste
// takes leaves the text to come in as text.
struct CFilesWithTextCase
{
    const char* name;
    bool projectFile;      // a project file instead of a PNG picture
    bool webAddress;       // the list names a web address instead
    bool withText;         // text/plain and text/x-moz-url offered too
    int expectedType;      // type id of the one item that comes in
    int expectedEffects;
};

class CCDataGetterFilesWithText : public CCDataGetterTest,
                                  public ::testing::WithParamInterface<CFilesWithTextCase>
{
};

TEST_P(CCDataGetterFilesWithText, FilesWinOverTheTextNamingThem)
{
    const CFilesWithTextCase& c = GetParam();
    QString path = PictureFile(QStringLiteral("pic.png"), 40, 30);
    if (c.projectFile) {
        path = m_temp.filePath(QStringLiteral("drawing.PlexaProject"));
        ASSERT_TRUE(QFile::copy(plexa::test::DataPath(QStringLiteral("projects/v1_solid.PlexaProject")), path));
    }
    // The web address is not a local file. Per the cases below, it comes in as a text item that
    // allows move as well as copy.
    const QByteArray url = c.webAddress ? QByteArray("https://example.com/pic.png") : QUrl::fromLocalFile(path).toEncoded();
    QMimeData mime;
    mime.setData(CCDataGetter::kUriListMime, url + "\r\n");
    if (c.withText) {
        // text/x-moz-url gets the address as UTF-8 bytes, and plain text gets the raw URL.
        mime.setData(QStringLiteral("text/x-moz-url"), QString::fromUtf8(url).toUtf8());
        mime.setData(CCDataGetter::kPlainTextMime, url);
    }

    CCDataGetter getter(mime);
    EXPECT_EQ(getter.AllowedEffects(), c.expectedEffects);
    const CCDataGetter::CGetCItemsResult& result = getter.GetItems(QPointF(200, 150), &m_current);
    ASSERT_EQ(result.items.size(), 1u);
    EXPECT_EQ(result.items[0]->GetTypeId(), c.expectedType);
    EXPECT_EQ(result.allowedEffects, c.expectedEffects);
}

// Files, whether picture or project, come in as a picture or inset item with copy only, even when
// text is offered too. Only the web address falls back to text.
INSTANTIATE_TEST_SUITE_P(
    Cases, CCDataGetterFilesWithText,
    ::testing::Values(
        CFilesWithTextCase{"pictureAlone", false, false, false, CCBitmapItem::kTypeId, CCDataGetter::EffectCopy},
        CFilesWithTextCase{"pictureWithText", false, false, true, CCBitmapItem::kTypeId, CCDataGetter::EffectCopy},
        CFilesWithTextCase{"projectWithText", true, false, true, CCInsetItem::kTypeId, CCDataGetter::EffectCopy},
        CFilesWithTextCase{"webAddressWithText", false, true, true, CCTextItem::kTypeId,
                           CCDataGetter::EffectCopy | CCDataGetter::EffectMove}),
    [](const auto& info) { return std::string(info.param.name); });

struct CPlaceCase
{
    const char* name;
    QRectF item;            // incoming, keeping its position
    double expectedLeft;
    double expectedTop;
};

class CCDataGetterPlace : public ::testing::TestWithParam<CPlaceCase>
{
};

// Blocks sticking out are pulled back; none ends left of or above the origin.
TEST_P(CCDataGetterPlace, KeptPositionsArePulledInsideTheCanvas)
{
    const CPlaceCase& c = GetParam();
    CCData current;
    current.width = 400;
    current.height = 300;
    CCDataGetter::CGetCItemsResult result;
    result.keepPositions = true;
    result.items = {Rect(c.item.x(), c.item.y(), c.item.width(), c.item.height())};
    // The point passed is the null point. With keepPositions set, each block is shifted back
    // inside current's 400 × 300 canvas.
    CCDataGetter::Place(result, QPointF(), &current);
    const QRectF bounds = result.items[0]->GetBounds();
    EXPECT_DOUBLE_EQ(bounds.left(), c.expectedLeft);
    EXPECT_DOUBLE_EQ(bounds.top(), c.expectedTop);
}

// Worked: the 50 × 50 block at (380, 290) overhangs by 30 and 40, so it moves to (350, 250). A
// 600-wide block cannot fit and, like the one at (-70, -30), ends at the origin.
INSTANTIATE_TEST_SUITE_P(
    Cases, CCDataGetterPlace,
    ::testing::Values(CPlaceCase{"inside", QRectF(10, 20, 50, 50), 10, 20},
                      CPlaceCase{"sticksOutRightAndBottom", QRectF(380, 290, 50, 50), 350, 250},
                      CPlaceCase{"widerThanTheCanvas", QRectF(100, 0, 600, 10), 0, 0},
                      CPlaceCase{"leftOfAndAboveTheOrigin", QRectF(-70, -30, 50, 50), 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CCDataGetterTest, TextFromAnotherProgramBecomesOneTextItem)
{
    QMimeData mime;
    // The line feed comes back as CR LF in the item's text, and the item is not left in edit mode.
    mime.setData(CCDataGetter::kPlainTextUtf8Mime, QStringLiteral("こんにちは\nworld").toUtf8());
    CCDataGetter getter(mime);
    EXPECT_EQ(getter.AllowedEffects(), CCDataGetter::EffectCopy | CCDataGetter::EffectMove);
    const CCDataGetter::CGetCItemsResult& result = getter.GetItems(QPointF(200, 150), &m_current);
    ASSERT_EQ(result.items.size(), 1u);
    auto text = KindCast<CCTextItem>(result.items[0]);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetText(), QStringLiteral("こんにちは\r\nworld"));
    EXPECT_FALSE(text->editing);
}

TEST_F(CCDataGetterTest, NarrowJapaneseTextIsDecodedFromCp932)
{
    QMimeData mime;
    // The charset parameter in the MIME type selects CP932 decoding for these narrow bytes.
    mime.setData(QStringLiteral("text/plain;charset=shift_jis"), QByteArray("\x82\xa0\x82\xa2"));   // あい
    CCDataGetter getter(mime);
    const CCDataGetter::CGetCItemsResult& result = getter.GetItems(QPointF(200, 150), &m_current);
    ASSERT_EQ(result.items.size(), 1u);
    EXPECT_EQ(KindCast<CCTextItem>(result.items[0])->GetText(), QStringLiteral("あい"));
}

TEST_F(CCDataGetterTest, PrivateTextRecordKeepsTheRunStyles)
{
    CCTextDeco bold;
    bold.bold = true;
    CCTextDeco plain;
    auto item = std::make_shared<CCTextItem>();
    auto line = std::make_shared<CCTextLine>(plain);
    line->runs = {std::make_shared<CCTextElement>(QStringLiteral("太字"), bold),
                  std::make_shared<CCTextElement>(QStringLiteral("普通"), plain)};
    item->lines = {line};
    QMimeData mime;
    // The private text record is the whole text item serialized through CArchiveBlob, so the style
    // of each run travels with it.
    mime.setData(CClipboardFormats::kCTextMime, CArchiveBlob::Store([&](CArchive& ar) { item->Serialize(ar); }));
    // Plain text offered beside it loses: our own record comes first.
    mime.setText(QStringLiteral("ignored"));

    CCDataGetter getter(mime);
    const CCDataGetter::CGetCItemsResult& result = getter.GetItems(QPointF(200, 150), &m_current);
    ASSERT_EQ(result.items.size(), 1u);
    auto text = KindCast<CCTextItem>(result.items[0]);
    ASSERT_TRUE(text);
    ASSERT_EQ(text->lines.size(), 1u);
    ASSERT_EQ(text->lines[0]->runs.size(), 2u);
    // Each run's style must keep its own bold flag after the round trip.
    EXPECT_TRUE(text->lines[0]->runs[0]->style->bold);
    EXPECT_FALSE(text->lines[0]->runs[1]->style->bold);
    EXPECT_EQ(text->GetText(), QStringLiteral("太字普通"));
}

TEST(CCDataGetterNames, AcceptedFilesAreMatchedWithoutRegardToCase)
{
    // Names are matched by extension alone. A bare "png" with no dot is no picture name, svg is
    // not accepted, and a trailing .bak after the project extension stops a name being a project.
    EXPECT_TRUE(CCDataGetter::IsAcceptedImageName(QStringLiteral("/a/b.JPEG")));
    EXPECT_TRUE(CCDataGetter::IsAcceptedImageName(QStringLiteral("x.Tif")));
    EXPECT_FALSE(CCDataGetter::IsAcceptedImageName(QStringLiteral("x.svg")));
    EXPECT_FALSE(CCDataGetter::IsAcceptedImageName(QStringLiteral("png")));
    EXPECT_TRUE(CCDataGetter::IsProjectName(QStringLiteral("/a/drawing.plexaproject")));
    EXPECT_FALSE(CCDataGetter::IsProjectName(QStringLiteral("/a/drawing.PlexaProject.bak")));
}

// Untrusted payloads: each is refused cleanly or gives a bounded result, and
// the drawing the items would go into is never changed.
struct CBadInput
{
    const char* name;
    // fill receives the fixture's temporary folder so that cases can create real files.
    std::function<void(QMimeData&, const QString& folder)> fill;
    // Upper bound on the number of items GetItems may return.
    size_t maxItems;
    // Exact number of beeps expected.
    int beeps;
};

class CCDataGetterBadInput : public CCDataGetterTest, public ::testing::WithParamInterface<CBadInput>
{
};

TEST_P(CCDataGetterBadInput, IsRefusedOrBoundedAndLeavesTheDrawingAlone)
{
    const CBadInput& c = GetParam();
    // existing keeps its own pointer, so the test can check that the very same item stays at index
    // 0, unmoved, with the selection intact.
    const std::shared_ptr<CCItem> existing = Rect(10, 10, 20, 20);
    m_current.items = {existing};
    m_current.selection = {0};
    QMimeData mime;
    c.fill(mime, m_temp.path());

    CCDataGetter getter(mime);
    const CCDataGetter::CGetCItemsResult& result = getter.GetItems(QPointF(100, 100), &m_current);
    EXPECT_LE(result.items.size(), c.maxItems);
    EXPECT_EQ(m_beeps, c.beeps);
    ASSERT_EQ(m_current.items.size(), 1u);
    EXPECT_EQ(m_current.items[0], existing);
    EXPECT_EQ(existing->GetBounds(), QRectF(10, 10, 20, 20));
    EXPECT_EQ(m_current.selection, std::vector<int>{0});
}

// Writes a 2 × 2 PNG into folder and returns its file URL, for cases that need a real, readable
// picture.
QByteArray SmallPng(const QString& folder)
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = QDir(folder).filePath(QStringLiteral("small.png"));
    image.save(path, "png");
    return QUrl::fromLocalFile(path).toEncoded();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CCDataGetterBadInput,
    ::testing::Values(
        CBadInput{"truncatedPrivatePayload",
                  [](QMimeData& m, const QString&) {
                      CCData d;
                      d.items = {Rect(1, 1, 5, 5), Rect(2, 2, 5, 5)};
                      const QByteArray full = CanvasRecord(d);
                      // Dropping the last 7 bytes cuts the record short, so its load must fail and
                      // give no items.
                      m.setData(CClipboardFormats::kCDataMime, full.left(full.size() - 7));
                  },
                  0, 0},
        CBadInput{"canvasRecordWithHugeCounts",
                  [](QMimeData& m, const QString&) {
                      // Version 1: width, height, colour, then an item count of 2^31 - 1.
                      m.setData(CClipboardFormats::kCDataMime,
                                plexa::test::Hex("44 01 00  64 00 00 00  64 00 00 00  FF FF FF FF  FF FF FF 7F"));
                  },
                  0, 0},
        CBadInput{"uriListOf10000Entries",
                  [](QMimeData& m, const QString& folder) {
                      const QByteArray entry = SmallPng(folder) + "\r\n";
                      // 10000 lines naming the same picture must give at most kMaxFileEntries
                      // items, with no beep.
                      m.setData(CCDataGetter::kUriListMime, entry.repeated(10000));
                  },
                  size_t(CCDataGetter::kMaxFileEntries), 0},
        CBadInput{"nonFileUrls",
                  [](QMimeData& m, const QString&) {
                      // None of these is a local file URL: the web, another host's file, smb and
                      // data URLs all give nothing, silently.
                      m.setData(CCDataGetter::kUriListMime,
                                "http://example.com/a.png\r\nfile://otherhost/tmp/a.png\r\nsmb://h/a.png\r\n"
                                "data:image/png;base64,AAAA\r\n");
                  },
                  0, 0},
        CBadInput{"directoryNamedLikeAPicture",
                  [](QMimeData& m, const QString& folder) {
                      // A folder whose name ends in .png must not be read as a picture.
                      const QString dir = QDir(folder).filePath(QStringLiteral("folder.png"));
                      QDir().mkpath(dir);
                      m.setData(CCDataGetter::kUriListMime, QUrl::fromLocalFile(dir).toEncoded());
                  },
                  0, 0},
        CBadInput{"pathLongerThan260",
                  [](QMimeData& m, const QString&) {
                      // A 300-character path that does not exist is refused without a beep.
                      const QString path = QStringLiteral("/") + QString(300, u'a') + QStringLiteral(".png");
                      m.setData(CCDataGetter::kUriListMime, QUrl::fromLocalFile(path).toEncoded());
                  },
                  0, 0},
        CBadInput{"png60000x60000",
                  [](QMimeData& m, const QString&) {
                      // A PNG header claiming 60000 × 60000 pixels must give no item and exactly
                      // one beep.
                      m.setData(QStringLiteral("image/png"),
                                plexa::test::Hex("89 50 4e 47 0d 0a 1a 0a 00 00 00 0d 49 48 44 52 00 00 ea 60 00 00 ea 60"
                                                 "08 06 00 00 00 80 d2 75 42 00 00 00 0b 49 44 41 54 78 9c 63 60 80 01"
                                                 "00 00 0a 00 01 7f 80 74 5e 00 00 00 00 49 45 4e 44 ae 42 60 82"));
                  },
                  0, 1},
        CBadInput{"undecodableImageData",
                  [](QMimeData& m, const QString&) { m.setData(QStringLiteral("image/png"), "not a picture"); }, 0,
                  0},
        CBadInput{"emptyText", [](QMimeData& m, const QString&) { m.setText(QString()); }, 0, 0},
        CBadInput{"text100MB",
                  [](QMimeData& m, const QString&) {
                      // 100 MB of text gives no item and one beep.
                      m.setData(CCDataGetter::kPlainTextUtf8Mime, QByteArray(100 * 1024 * 1024, 'x'));
                  },
                  0, 1},
        CBadInput{"garbagePrivateTextRecord",
                  [](QMimeData& m, const QString&) {
                      // A short, malformed private text record gives no item and no beep.
                      m.setData(CClipboardFormats::kCTextMime, plexa::test::Hex("55 00 00 FF FF FF 7F"));
                  },
                  0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
