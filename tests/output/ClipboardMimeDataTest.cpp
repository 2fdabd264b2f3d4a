/*
 * Tests CClipboardMimeData. The fixture installs a store in a temporary folder and builds a 200 x
 * 100 drawing of three filled rectangles; each test turns it into a clipboard copy with
 * BuildClipboardData and then asks the mime object for its formats. The checks cover which items
 * the copy keeps and in what order, that the source drawing is unchanged, the content and size of
 * each format, a format that fails on its own, the owner and permissions of the private file
 * folder, and removing the picture file only while it still matches what was written.
 */
#include "TestSupport.h"
#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "document/CCDataGetter.h"
#include "items/CCRectItem.h"
#include "items/CNBMSMan.h"
#include "model/CCData.h"
#include "output/CClipboardMimeData.h"
#include "platform/CClipboardFormats.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A rectangle with fill and no outline, placed by its frame; `color` is 0xAARRGGBB, the layout the
// pixel checks below compare against.
std::shared_ptr<CCRectItem> Rect(float x, float y, float w, float h, quint32 color)
{
    auto item = std::make_shared<CCRectItem>();
    item->SetFrame(QRectF(x, y, w, h));
    item->lineOn = false;
    item->fillOn = true;
    item->fill = CCColorSpec::SolidColor(color);
    return item;
}

// Serializes a copy of `data` to bytes, so a test can show that a drawing is unchanged, byte for
// byte, after an operation on it.
QByteArray Stored(const CCData& data)
{
    CCData copy = data;
    return CArchiveBlob::Store([&](CArchive& ar) { copy.Serialize(ar); });
}

class ClipboardMimeDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        // The store lives under the test's temporary folder and is installed as the application
        // store for the test; TearDown uninstalls it.
        m_store = std::make_unique<CNBMSMan>(m_temp.filePath(QStringLiteral("store")));
        CNBMSMan::SetApplicationStore(m_store.get());
        m_drawing.width = 200;
        m_drawing.height = 100;
        m_drawing.background = CCColorSpec::SolidColor(0x00FFFFFFu);   // transparent
        // In z-order: red at index 0, green at index 1, blue at index 2, which lies far outside
        // the 200 x 100 canvas.
        m_drawing.items = {Rect(10, 10, 20, 20, 0xFFFF0000u), Rect(50, 40, 30, 10, 0xFF00FF00u),
                           Rect(500, 500, 10, 10, 0xFF0000FFu)};
        // Selection order differs from z-order; the last one lies off the canvas.
        m_drawing.selection = {1, 0, 2};
        m_drawing.SetFlagsFromSelection();
    }
    // The global pointer is cleared here because m_store, which it points to, is destroyed with
    // the fixture right afterwards.
    void TearDown() override { CNBMSMan::SetApplicationStore(nullptr); }

    QTemporaryDir m_temp;
    std::unique_ptr<CNBMSMan> m_store;
    CCData m_drawing;
};

TEST_F(ClipboardMimeDataTest, CopyTakesTheSelectionInOrderCleanedUpAndSharesNothingItChanges)
{
    const QByteArray before = Stored(m_drawing);
    // false copies only the selection.
    std::shared_ptr<CCData> copy = CClipboardMimeData::BuildClipboardData(m_drawing, false);
    // The item off the canvas is dropped as saving drops it.
    ASSERT_EQ(copy->items.size(), 2u);
    // The copy follows the selection order {1, 0, 2}: green first, then red, and blue is gone.
    EXPECT_EQ(copy->items[0]->GetBounds(), m_drawing.items[1]->GetBounds());
    EXPECT_EQ(copy->items[1]->GetBounds(), m_drawing.items[0]->GetBounds());
    // The copy's selection is renumbered to its own indices and covers every kept item.
    EXPECT_EQ(copy->selection, (std::vector<int>{0, 1}));
    EXPECT_FALSE(copy->wholeCanvas);
    EXPECT_EQ(copy->width, 200);
    // Identical bytes show that building the copy changed nothing in the source drawing.
    EXPECT_EQ(Stored(m_drawing), before);

    // With true the copy keeps the canvas z-order, so item 0 is red again, and it still drops the
    // off-canvas blue rectangle.
    std::shared_ptr<CCData> whole = CClipboardMimeData::BuildClipboardData(m_drawing, true);
    EXPECT_TRUE(whole->wholeCanvas);
    EXPECT_EQ(whole->items.size(), 2u);
    EXPECT_EQ(whole->items[0]->GetBounds(), m_drawing.items[0]->GetBounds());
}

TEST_F(ClipboardMimeDataTest, EveryFormatRendersOnRequest)
{
    const QString folder = m_temp.filePath(QStringLiteral("clip"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The folder is passed so that the picture file offered as text/uri-list can be written there.
    CClipboardMimeData mime(CClipboardMimeData::BuildClipboardData(m_drawing, false), folder);
    for (const char* format : {"application/x-plexa-cdata", "image/png", "application/x-qt-image", "text/uri-list",
                               "image/svg+xml"})
        EXPECT_TRUE(mime.hasFormat(QString::fromLatin1(format))) << format;

    // Our own items read back as the same items, at the same places.
    CCData target;
    target.width = 200;
    target.height = 100;
    // Pasted into a target of the same size at the origin, the rectangles come back at their
    // original coordinates, in the copy's order: green, then red.
    CCDataGetter getter(mime);
    const CCDataGetter::CGetCItemsResult& result = getter.GetItems(QPointF(), &target);
    ASSERT_EQ(result.items.size(), 2u);
    EXPECT_EQ(result.items[0]->GetBounds(), QRectF(50, 40, 30, 10));
    EXPECT_EQ(result.items[1]->GetBounds(), QRectF(10, 10, 20, 20));

    // The bitmap formats: opaque, of the selection's region.
    const QImage png = QImage::fromData(mime.data(QStringLiteral("image/png")), "png");
    ASSERT_FALSE(png.isNull());
    // The region is the union of the two kept rectangles: x from 10 to 50 + 30 = 80 and y from 10
    // to 40 + 10 = 50, so 70 x 40.
    EXPECT_EQ(png.size(), QSize(70, 40));
    EXPECT_FALSE(png.hasAlphaChannel());
    const QImage qtImage = qvariant_cast<QImage>(mime.imageData());
    EXPECT_EQ(qtImage.size(), QSize(70, 40));

    // The file keeps alpha and lies in the folder given.
    const QList<QUrl> urls = mime.urls();
    ASSERT_EQ(urls.size(), 1);
    const QString path = urls[0].toLocalFile();
    // The file sits at PictureFilePath(folder), the same path that RemoveIfUnchanged is checked
    // against below.
    EXPECT_EQ(path, CClipboardMimeData::PictureFilePath(folder));
    const QImage file(path);
    ASSERT_FALSE(file.isNull());
    EXPECT_TRUE(file.hasAlphaChannel());
    // File pixel (69, 0) is canvas point (79, 10), outside both rectangles, so it is transparent
    // here while the PNG format is opaque.
    EXPECT_EQ(qAlpha(file.pixel(69, 0)), 0);
    // File pixel (5, 5) is canvas point (15, 15), inside the red rectangle.
    EXPECT_EQ(file.pixel(5, 5), 0xFFFF0000u);

    const QByteArray svg = mime.data(QStringLiteral("image/svg+xml"));
    EXPECT_TRUE(svg.contains("<svg"));
    // The SVG's viewBox covers the same 70 x 40 region as the bitmaps.
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 70 40\"")) << svg.left(400).constData();
}

TEST_F(ClipboardMimeDataTest, AFormatThatCannotBeMadeStaysEmptyAndTheOthersWork)
{
    // A folder that does not exist: the file cannot be written.
    CClipboardMimeData mime(CClipboardMimeData::BuildClipboardData(m_drawing, true),
                            m_temp.filePath(QStringLiteral("missing/folder")));
    // The file cannot be written, so no URL is offered; the other formats below still come out.
    EXPECT_TRUE(mime.data(QStringLiteral("text/uri-list")).isEmpty());
    EXPECT_FALSE(mime.data(CClipboardFormats::kCDataMime).isEmpty());
    const QImage png = QImage::fromData(mime.data(QStringLiteral("image/png")), "png");
    // A whole-canvas copy renders the full 200 x 100 canvas rather than a selection's region.
    EXPECT_EQ(png.size(), QSize(200, 100));

    // A drawing with no area renders no picture, but its items still travel.
    CCData empty;
    empty.width = 0;
    empty.height = 0;
    // A zero-size canvas gives a bitmap format with no bytes and no picture file, while the item
    // format is still filled.
    CClipboardMimeData none(CClipboardMimeData::BuildClipboardData(empty, true), m_temp.path());
    EXPECT_TRUE(none.data(QStringLiteral("image/png")).isEmpty());
    EXPECT_TRUE(none.data(QStringLiteral("text/uri-list")).isEmpty());
    EXPECT_FALSE(none.data(CClipboardFormats::kCDataMime).isEmpty());
}

TEST(ClipboardFileFolder, IsOwnedByTheUserAndClosedToOthers)
{
    // The folder must exist, belong to the effective user and grant no group or other permission
    // bits.
    const QString folder = CClipboardMimeData::PrivateFileFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QFileInfo info(folder);
    EXPECT_TRUE(info.isDir());
    EXPECT_EQ(info.ownerId(), ::geteuid());
    // Masking with every group and other bit must leave an empty permission set.
    EXPECT_EQ(QFile::permissions(folder) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                            | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
}

} // namespace

namespace {

// The picture file is shared by every instance of the user: the exit clean-up
// removes it only while it is still the file this instance wrote.
TEST_F(ClipboardMimeDataTest, PictureFileIsRemovedOnlyWhileItIsTheOneWrittenHere)
{
    // A shared record that the mime object fills in when it writes the picture file;
    // RemoveIfUnchanged later compares the file on disk with it.
    auto written = std::make_shared<CClipboardMimeData::CWrittenFile>();
    CClipboardMimeData mime(CClipboardMimeData::BuildClipboardData(m_drawing, false), m_temp.path(), written);
    // The file is written only when urls() is asked for, so at this point the record does not
    // match any file.
    EXPECT_FALSE(CClipboardMimeData::RemoveIfUnchanged(*written)) << "nothing written yet";
    ASSERT_EQ(mime.urls().size(), 1);
    const QString path = CClipboardMimeData::PictureFilePath(m_temp.path());
    ASSERT_EQ(written->path, path);

    // Another instance replaced it: kept.
    CClipboardMimeData::CWrittenFile stale = *written;
    // Changing the recorded size by one stands for a file that another instance has rewritten
    // since; RemoveIfUnchanged refuses to delete it.
    stale.size += 1;
    EXPECT_FALSE(CClipboardMimeData::RemoveIfUnchanged(stale));
    EXPECT_TRUE(QFile::exists(path));

    // The real record still matches the file, so it is deleted.
    EXPECT_TRUE(CClipboardMimeData::RemoveIfUnchanged(*written));
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
