/*
 * Covers bitmap and inset items from file to screen, archive and hit test. It checks preview
 * reduction, taking a picture file, tool file requests, placement geometry, mask-based hit testing
 * and drawing with flips, rotation and opacity. It also checks frame commands, render cache keys,
 * archive round trips and the inset item's lazily built mask and preview. The fixture writes a
 * preview budget into the profile at SetUp and builds items from bytes written into the scoped
 * picture store's temporary folder. Render paints an item over a coloured ground so pixel checks
 * can tell covered from shown-through areas, and the colour checks read Quadrants pictures as red
 * top-left, green top-right, blue bottom-left and white bottom-right.
 */
#include "PictureTestSupport.h"
#include "TestSupport.h"

#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "archive/CNCacheMan.h"
#include "items/CCBitmapItem.h"
#include "items/CIPUP.h"
#include "items/CNBMSItem.h"
#include "items/CPixelsRealTime.h"
#include "items/CTransparencyMap.h"
#include "model/CCData.h"
#include "model/CCImageItemTools.h"
#include "model/CCInsetItem.h"
#include "model/CCItemFactory.h"
#include "model/CProjectData.h"
#include "model/CProjectInfo.h"
#include "platform/CIndentedJsonWriter.h"
#include "platform/CProfile.h"

#include <QBuffer>
#include <QFile>
#include <QJsonDocument>
#include <QPainter>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace plexa::test;

namespace {

// A budget above the pixel count of every picture here; PreviewFactor answers 0 once the whole
// picture fits the budget, so items built with it get no preview.
constexpr qint64 kNoPreview = 2147483647;

// A picture of w x h: the top-left quarter opaque black, the rest clear.
QImage CornerPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, Qt::black);
    return image;
}

// The item's entry of the `--info` item list, read back.
QJsonObject DescribedItem(const CCItem& item)
{
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    {
        CIndentedJsonWriter writer(buffer);
        CProjectInfo::DescribeItem(item, writer);
    }
    return QJsonDocument::fromJson(text).object();
}

class ImageItemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Sets the profile value PixelsRealTime2 to kNoPreview before each test;
        // LoadedInsetRendersMaskAndPreviewOnlyWhenFirstNeeded lowers it to 1 when it wants quick
        // drawing to use the preview.
        CProfile().WriteInt(QStringLiteral("Settings"), QStringLiteral("PixelsRealTime2"),
                            static_cast<int>(kNoPreview));
    }

    // Writes the bytes under name, then lets TakePictureFile read that file with the given preview
    // budget; a failure is recorded, yet the item is still returned.
    std::shared_ptr<CCBitmapItem> BitmapFrom(const QByteArray& bytes, const QString& name,
                                             qint64 budget = kNoPreview)
    {
        const QString path = scope.temp.filePath(name);
        EXPECT_TRUE(WriteFile(path, bytes));
        auto item = std::make_shared<CCBitmapItem>();
        EXPECT_TRUE(item->TakePictureFile(path, budget));
        return item;
    }

    std::shared_ptr<CCBitmapItem> Bitmap(const QImage& image, qint64 budget = kNoPreview)
    {
        return BitmapFrom(EncodeImage(image, "png"), QStringLiteral("picture.png"), budget);
    }

    // Paints `item` onto a w x h image first filled with `ground`.
    static QImage Render(const CCItem& item, int w, int h, QColor ground = Qt::red)
    {
        QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
        out.fill(ground);
        QPainter p(&out);
        CCDrawContext ctx;
        item.Draw(p, ctx);
        return out;
    }

    ScopedPictureStore scope;
};

TEST(ImagePreviewRuleTest, FactorsForTwelveMegapixelsAtFourBudgets)
{
    const struct {
        qint64 budget;
        double factor;
    } cases[] = {{3000000, 0.5}, {2000000, 0.25}, {500000, 0.125}, {12000000, 0.0},
                 {20000000, 0.0}, {749999, 0.125}, {750000, 0.25}, {2999999, 0.25}};
    // 4000 x 3000 is 12,000,000 pixels. The factor is the largest of 1/2, 1/4 and 1/8 whose
    // reduced pixel count fits the budget: 0.5 gives 3,000,000, so 2,999,999 falls to 0.25
    // (750,000) and 749,999 falls to 0.125. A budget that holds the whole picture gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(CPixelsRealTime::PreviewFactor(4000, 3000, c.budget), c.factor) << c.budget;
}

TEST_F(ImageItemTest, PreviewIsTheRoundedUpReducedPicture)
{
    const struct {
        int w, h;
        qint64 budget;
        QSize preview;  // empty: no preview
    } cases[] = {
        {400, 300, 30000, QSize(200, 150)},
        {400, 300, 20000, QSize(100, 75)},
        {400, 300, 5000, QSize(50, 38)},
        {400, 300, 120000, QSize()},
        {401, 301, 100, QSize(51, 38)},
    };
    // Preview sides are rounded up: 400 x 300 at 1/8 is 50 x 37.5, kept as 50 x 38. At budget 100
    // even 1/8 exceeds the budget for 401 x 301, yet the factor stays 1/8, giving 51 x 38. Budget
    // 120000 holds all 120000 pixels, so that picture gets no preview.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.budget);
        auto item = Bitmap(Quadrants(c.w, c.h), c.budget);
        EXPECT_EQ(item->hasPreview, !c.preview.isEmpty());
        EXPECT_EQ(item->PreviewImage().size(), c.preview.isEmpty() ? QSize(0, 0) : c.preview);
        if (item->hasPreview) {
            const double f = CPixelsRealTime::PreviewFactor(c.w, c.h, c.budget);
            EXPECT_FLOAT_EQ(item->previewWidth, float(f * c.w));
            // The preview shows the picture: red at its top-left.
            EXPECT_TRUE(NearColor(item->PreviewImage().pixel(2, 2), qRgb(255, 0, 0)));
        }
    }
}

TEST_F(ImageItemTest, TakingAPictureSetsSizeFrameAndMask)
{
    auto opaque = Bitmap(Quadrants(40, 20));
    EXPECT_EQ(opaque->GetImageSize(), QSize(40, 20));
    // A taken picture's frame starts at the origin at natural size, and its pixel count is width
    // times height.
    EXPECT_EQ(opaque->GetFrame(), QRectF(0, 0, 40, 20));
    EXPECT_EQ(opaque->GetPixelCount(), 800);
    EXPECT_EQ(opaque->mask, nullptr);   // nothing transparent: no mask kept

    auto clear = Bitmap(CornerPicture(20, 20));
    ASSERT_NE(clear->mask, nullptr);
    // CornerPicture leaves (15, 15) clear and (0, 0) opaque, so a mask is kept.
    EXPECT_TRUE(clear->mask->IsOpaque(0, 0));
    EXPECT_FALSE(clear->mask->IsOpaque(15, 15));
}

TEST_F(ImageItemTest, SidewaysPhotoStandsUprightWithTurnedNaturalSize)
{
    // EXIF orientation 6 makes the stored 64 x 32 picture stand 32 x 64, and the natural size and
    // frame follow the turned picture.
    auto item = BitmapFrom(JpegWithOrientation(Quadrants(64, 32), 6), QStringLiteral("photo.jpg"));
    EXPECT_EQ(item->GetImageSize(), QSize(32, 64));
    EXPECT_EQ(item->GetFrame(), QRectF(0, 0, 32, 64));
    // Turned a quarter clockwise: the former bottom-left (blue) is top-left.
    const QImage shown = Render(*item, 32, 64);
    EXPECT_TRUE(NearColor(shown.pixel(8, 16), qRgb(0, 0, 255)));
    EXPECT_TRUE(NearColor(shown.pixel(24, 16), qRgb(255, 0, 0)));
}

TEST_F(ImageItemTest, UndecodableFileMakesNoItemAndSaysSo)
{
    const QString path = scope.temp.filePath(QStringLiteral("bad.png"));
    ASSERT_TRUE(WriteFile(path, "definitely not a png"));
    QString message;
    // Tool 35 makes bitmap items and tool 36 makes insets from project files. Each reports its own
    // message when the file can't be used, and both return nullptr.
    EXPECT_EQ(CCImageItemTools::CreateItemForToolFromFile(35, path, &message), nullptr);
    EXPECT_EQ(message, QStringLiteral("画像をロードできません。"));

    EXPECT_EQ(CCImageItemTools::CreateItemForToolFromFile(36, path, &message), nullptr);
    EXPECT_EQ(message, QStringLiteral("ファイルを開けません"));
    // The tools never make an item without a file.
    EXPECT_EQ(CCItemFactory::CreateItemForTool(35), nullptr);
    EXPECT_EQ(CCItemFactory::CreateItemForTool(36), nullptr);
}

TEST_F(ImageItemTest, ToolsAskForTheirFiles)
{
    const auto picture = CCImageItemTools::FileRequestForTool(35);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->key, QStringLiteral("ImageIn"));
    const QString patterns = QStringLiteral(
        "*.png;*.jpg;*.jpeg;*.jfif;*.gif;*.bmp;*.tif;*.tiff;*.exif");
    // The filter is pipe-separated pairs of label and pattern list, ended by an empty pair; the
    // image pattern list appears once inside the label and once as the pattern.
    EXPECT_EQ(picture->filter, QStringLiteral("画像ファイル(") + patterns + QStringLiteral(")|")
                                   + patterns + QStringLiteral("|すべてのファイル(*.*)|*||"));
    const auto project = CCImageItemTools::FileRequestForTool(36);
    ASSERT_TRUE(project.has_value());
    EXPECT_EQ(project->key, QStringLiteral("document"));
    EXPECT_EQ(project->defaultExtension, QStringLiteral("PlexaProject"));
    // Tool 1 takes no file, so it has no request.
    EXPECT_FALSE(CCImageItemTools::FileRequestForTool(1).has_value());

    const QString path = scope.temp.filePath(QStringLiteral("ok.png"));
    ASSERT_TRUE(WriteFile(path, EncodeImage(Quadrants(8, 6), "png")));
    // A decodable file gives a BitmapItem through tool 35.
    auto item = CCImageItemTools::CreateItemForToolFromFile(35, path);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetTypeId(), CCTypeId::BitmapItem);
}

TEST_F(ImageItemTest, PlacementDraggedUpAndLeftMirrorsBothWays)
{
    const struct {
        QPointF pointer;
        bool centred;
        QRectF frame;
        bool flipH, flipV;
    } cases[] = {
        // aspect 0.5 (W 200, H 100); start (100, 100)
        {QPointF(40, 70), false, QRectF(40, 70, 60, 30), true, true},
        {QPointF(160, 110), false, QRectF(100, 100, 60, 30), false, false},
        {QPointF(110, 160), false, QRectF(100, 100, 120, 60), false, false},
        {QPointF(160, 90), false, QRectF(100, 70, 60, 30), false, true},
        {QPointF(160, 110), true, QRectF(40, 70, 120, 60), false, false},
    };
    for (const auto& c : cases) {
        bool flipH = false, flipV = false;
        // With start (100, 100) and aspect 0.5, the width is the larger of |dx| and |dy| / 0.5, so
        // (110, 160) with dy 60 gives 120 x 60. Moving left or up puts that edge at the pointer
        // and sets the matching flip. Centred doubles the extent around the start, so (160, 110)
        // gives 120 x 60 at (40, 70).
        const QRectF frame = CCImageItem::PlacementFrame(QPointF(100, 100), c.pointer, 0.5,
                                                         c.centred, flipH, flipV);
        EXPECT_EQ(frame, c.frame) << c.pointer.x() << "," << c.pointer.y();
        EXPECT_EQ(flipH, c.flipH);
        EXPECT_EQ(flipV, c.flipV);
    }
}

TEST_F(ImageItemTest, ClearPixelsMissAndNearbyOpaquePixelsHitAtHalfTolerance)
{
    auto item = Bitmap(CornerPicture(20, 20));   // opaque pixels 0..9 in both axes
    const struct {
        QPointF p;
        bool flipH;
        bool hit;
        double distance;
    } cases[] = {
        {QPointF(4, 4), false, true, 0.0},
        {QPointF(15, 15), false, false, 0.0},
        {QPointF(11, 4), false, true, 1.5},    // pixel 11 clear, pixel 9 within 3
        {QPointF(14, 4), false, false, 0.0},   // nearest opaque pixel 5 away
        {QPointF(15, 4), true, true, 0.0},     // mirrored: the opaque part is on the right
        {QPointF(4, 4), true, false, 0.0},
        {QPointF(-1, 4), false, true, 1.5},    // just outside the frame, near opaque pixels
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x() << "," << c.p.y() << " flip " << c.flipH);
        // Each case sets the flip before testing, so the mirrored rows read the mask from the
        // other side: with flipHorizontal, point 15 maps to source pixel 20 - 1 - 15 = 4, which is
        // opaque.
        item->flipHorizontal = c.flipH;
        double distance = -1.0;
        // A near miss within tolerance 3 reports half the tolerance, 1.5, not the real gap; (14,
        // 4) is 5 from pixel 9 and misses.
        EXPECT_EQ(item->HitTestBody(c.p, 3.0, distance), c.hit);
        if (c.hit) {
            EXPECT_DOUBLE_EQ(distance, c.distance);
        }
    }
}

TEST_F(ImageItemTest, OpaquePictureHitsInsideItsPaintedRectangleOnly)
{
    auto item = Bitmap(Quadrants(10, 10));
    double distance = -1.0;
    // Without a mask, the hit area is the frame moved by -0.5 and half open: -0.5 is inside while
    // 9.5 and -0.6 are not, so the tolerance does not widen it.
    EXPECT_TRUE(item->HitTestBody(QPointF(-0.5, -0.5), 3.0, distance));
    EXPECT_EQ(distance, 0.0);
    EXPECT_FALSE(item->HitTestBody(QPointF(9.5, 5), 3.0, distance));
    EXPECT_FALSE(item->HitTestBody(QPointF(-0.6, 5), 3.0, distance));
}

TEST_F(ImageItemTest, DrawingHonoursFlipsRotationAndOpacity)
{
    auto item = Bitmap(Quadrants(40, 20));
    item->SetFrame(QRectF(0.5, 0.5, 40, 20));   // painted into (0, 0, 40, 20)

    // (5, 5) lies in the red quarter and (35, 15) in the white one.
    QImage plain = Render(*item, 40, 20);
    EXPECT_TRUE(NearColor(plain.pixel(5, 5), qRgb(255, 0, 0)));
    EXPECT_TRUE(NearColor(plain.pixel(35, 15), qRgb(255, 255, 255)));

    item->flipHorizontal = true;
    // Mirroring brings green to the top-left and blue to the bottom-right, and the black ground
    // would show through any uncovered pixel.
    QImage mirrored = Render(*item, 40, 20, Qt::black);
    EXPECT_TRUE(NearColor(mirrored.pixel(5, 5), qRgb(0, 255, 0)));
    EXPECT_TRUE(NearColor(mirrored.pixel(35, 15), qRgb(0, 0, 255)));
    item->flipHorizontal = false;

    item->rotation = 18000;   // half a turn about the frame centre
    QImage turned = Render(*item, 40, 20, Qt::black);
    EXPECT_TRUE(NearColor(turned.pixel(5, 5), qRgb(255, 255, 255)));
    EXPECT_TRUE(NearColor(turned.pixel(35, 15), qRgb(255, 0, 0)));
    item->rotation = 0;

    item->opacity = 50;
    // Opacity 50 paints white at half strength over black, giving grey near 128, with 3 levels of
    // error allowed.
    QImage faded = Render(*item, 40, 20, Qt::black);
    EXPECT_TRUE(NearColor(faded.pixel(35, 15), qRgb(128, 128, 128), 3));
}

TEST_F(ImageItemTest, AspectAndOriginalSizeCommands)
{
    auto item = Bitmap(Quadrants(200, 100));
    CCmdUI ui;
    // At the natural frame neither command returns a result, and OriginalSize is disabled because
    // it would change nothing.
    EXPECT_EQ(item->OnCommand(CCCommand::AdjustAspect), nullptr);
    EXPECT_EQ(item->OnCommand(CCCommand::OriginalSize), nullptr);
    ASSERT_TRUE(item->UpdateCommandUI(CCCommand::OriginalSize, ui));
    EXPECT_FALSE(ui.enabled);

    const struct {
        QRectF frame;
        int command;
        QRectF result;
    } cases[] = {
        {QRectF(5, 6, 100, 80), CCCommand::AdjustAspect, QRectF(5, 6, 100, 50)},
        {QRectF(5, 6, 100, 20), CCCommand::AdjustAspect, QRectF(5, 6, 40, 20)},
        {QRectF(5, 6, 100, 20), CCCommand::OriginalSize, QRectF(5, 6, 200, 100)},
    };
    // AdjustAspect keeps the top-left corner and fits the 2:1 picture inside the frame: 100 x 80
    // becomes 100 x 50, while 100 x 20 becomes 40 x 20 because the height limits it. OriginalSize
    // restores 200 x 100.
    for (const auto& c : cases) {
        item->SetFrame(c.frame);
        ASSERT_NE(item->OnCommand(c.command), nullptr);
        EXPECT_TRUE(item->UpdateCommandUI(c.command, ui) && ui.enabled);
        item->ExecuteCommand(c.command);
        EXPECT_EQ(item->GetFrame(), c.result);
    }
    EXPECT_EQ(item->GetContextMenu(), 389);
}

TEST_F(ImageItemTest, DuplicateAndNewOpacityGetFreshRenderCacheKeys)
{
    auto item = Bitmap(Quadrants(8, 8));
    item->renderCacheId = 7;
    // Clone keeps the render cache key, while Duplicate clears it to 0.
    EXPECT_EQ(std::static_pointer_cast<CCImageItem>(item->Clone())->renderCacheId, 7u);
    EXPECT_EQ(std::static_pointer_cast<CCImageItem>(item->Duplicate())->renderCacheId, 0u);

    QList<qint64> ids;
    item->CollectPictureIds(ids);
    // The render cache key is listed before the stored picture's id.
    EXPECT_EQ(ids, (QList<qint64>{7, item->picture->GetId()}));

    CIPUP_Image update;
    update.fieldMask = CIPUP_Image::FlipHorizontal;
    update.flipHorizontal = true;
    // A flip update keeps the key; an opacity update resets it to 0.
    item->ApplyPropertyUpdate(update);
    EXPECT_EQ(item->renderCacheId, 7u);
    update.fieldMask = CIPUP_Image::Opacity;
    update.opacity = 40;
    item->ApplyPropertyUpdate(update);
    EXPECT_EQ(item->renderCacheId, 0u);
}

TEST_F(ImageItemTest, BitmapItemRecordRoundTripsThroughADrawing)
{
    CCData data;
    auto item = Bitmap(CornerPicture(20, 10));
    item->SetFrame(QRectF(3, 4, 50, 25));
    item->rotation = 4500;
    item->opacity = 70;
    item->flipVertical = true;
    data.items.push_back(item);

    const QByteArray bytes = StoreToBytes([&](CArchive& ar) { data.Serialize(ar); });
    CCData loaded;
    ASSERT_TRUE(LoadFromBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }));
    ASSERT_EQ(loaded.items.size(), 1u);
    auto copy = KindCast<CCBitmapItem>(loaded.items[0]);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetFrame(), QRectF(3, 4, 50, 25));
    EXPECT_EQ(copy->rotation, 4500.0f);
    EXPECT_EQ(copy->opacity, 70.0f);
    EXPECT_TRUE(copy->flipVertical);
    EXPECT_EQ(copy->GetImageSize(), QSize(20, 10));
    EXPECT_NE(copy->mask, nullptr);
    EXPECT_NE(copy->picture, item->picture);   // loading makes a new stored picture
    // Storing the loaded drawing again gives identical bytes, so the round trip neither loses nor
    // changes a field.
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { loaded.Serialize(ar); }), bytes);

    // Any cut through the record fails the load and leaves the drawing alone.
    for (const qsizetype keep : {qsizetype(20), bytes.size() / 2, bytes.size() - 7}) {
        // A failed load must leave width and items as they were, so a CCData load succeeds whole
        // or not at all.
        CCData target;
        target.width = 123;
        EXPECT_FALSE(LoadFromBytes(bytes.left(keep), [&](CArchive& ar) { target.Serialize(ar); }))
            << keep;
        EXPECT_EQ(target.width, 123);
        EXPECT_TRUE(target.items.empty());
    }
}

TEST_F(ImageItemTest, LoadingWithoutAPictureStoreFails)
{
    CCData data;
    data.items.push_back(Bitmap(Quadrants(4, 4)));
    const QByteArray bytes = StoreToBytes([&](CArchive& ar) { data.Serialize(ar); });
    // With no application store, a picture record can't be loaded; the store is put back
    // afterwards so the rest of the run finds it again.
    CNBMSMan::SetApplicationStore(nullptr);
    CCData loaded;
    EXPECT_FALSE(LoadFromBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }));
    CNBMSMan::SetApplicationStore(scope.store.get());
}

// Makes a w by h drawing with a solid ARGB background; alpha zero makes that background clear.
std::shared_ptr<CCData> Drawing(int w, int h, quint32 background)
{
    auto data = std::make_shared<CCData>();
    data->width = w;
    data->height = h;
    data->background = CCColorSpec::SolidColor(background);
    return data;
}

TEST_F(ImageItemTest, InsetWithClearBackgroundShowsWhatLiesBelow)
{
    auto embedded = Drawing(40, 40, 0x00FFFFFFu);
    auto picture = Bitmap(Quadrants(10, 10));
    picture->SetFrame(QRectF(0.5, 0.5, 10, 10));
    embedded->items.push_back(picture);

    CCInsetItem inset;
    ASSERT_TRUE(inset.TakeData(embedded, kNoPreview));
    // The inset takes its canvas size as natural size and frame. Its pixel count is that of its
    // pictures, 10 x 10 = 100, not the canvas's 1600.
    EXPECT_EQ(inset.GetFrame(), QRectF(0, 0, 40, 40));
    EXPECT_EQ(inset.GetImageSize(), QSize(40, 40));
    EXPECT_EQ(inset.GetPixelCount(), 100);
    // The clear background leaves the mask opaque only where the picture is.
    ASSERT_NE(inset.GetMask(), nullptr);
    EXPECT_TRUE(inset.GetMask()->IsOpaque(2, 2));
    EXPECT_FALSE(inset.GetMask()->IsOpaque(30, 30));

    inset.SetFrame(QRectF(0.5, 0.5, 80, 80));   // twice the size, painted at (0, 0)
    const QImage shown = Render(inset, 80, 80, Qt::black);
    // At scale 2, (4, 4) is canvas point (2, 2) in the red quarter, and (16, 16) is canvas point
    // (8, 8) in the white one.
    EXPECT_TRUE(NearColor(shown.pixel(4, 4), qRgb(255, 0, 0)));
    EXPECT_TRUE(NearColor(shown.pixel(16, 16), qRgb(255, 255, 255)));
    EXPECT_TRUE(NearColor(shown.pixel(60, 60), qRgb(0, 0, 0)));   // the ground shows through
    double distance = -1;
    // The mask also drives hit testing, so the shown-through area misses.
    EXPECT_FALSE(inset.HitTestBody(QPointF(60, 60), 2.0, distance));
    EXPECT_TRUE(inset.HitTestBody(QPointF(4, 4), 2.0, distance));

    QList<qint64> ids;
    inset.CollectPictureIds(ids);
    // Only the embedded picture's id is collected for an inset.
    EXPECT_EQ(ids, (QList<qint64>{picture->picture->GetId()}));
}

TEST_F(ImageItemTest, InsetWithOpaqueBackgroundCoversAndHasNoMask)
{
    CCInsetItem inset;
    ASSERT_TRUE(inset.TakeData(Drawing(30, 20, 0xFF00FF00u), kNoPreview));
    // An opaque background covers the whole canvas, so there is no mask and every pixel shows
    // green.
    EXPECT_EQ(inset.GetMask(), nullptr);
    inset.SetFrame(QRectF(0.5, 0.5, 30, 20));
    const QImage shown = Render(inset, 30, 20, Qt::black);
    EXPECT_TRUE(NearColor(shown.pixel(0, 0), qRgb(0, 255, 0)));
    EXPECT_TRUE(NearColor(shown.pixel(29, 19), qRgb(0, 255, 0)));
}

TEST_F(ImageItemTest, HugeInsetCanvasKeepsRenderingAndPreviewSmall)
{
    // The canvas size of an embedded drawing comes from its file; a huge one
    // must not make the preview (or the rendering) allocate for every pixel.
    CCInsetItem inset;
    // Budget 1 forces a preview whatever the canvas size.
    ASSERT_TRUE(inset.TakeData(Drawing(60000, 60000, 0xFF00FF00u), 1));
    ASSERT_NE(inset.GetPreview(), nullptr);
    const QImage preview = inset.PreviewImage();
    // The preview may exceed kMaxRenderPixels only by rounding up each side, hence the width +
    // height + 1 slack.
    EXPECT_LE(qint64(preview.width()) * preview.height(),
              CCInsetItem::kMaxRenderPixels + preview.width() + preview.height() + 1);
    // Each side of the rendering is held too, whatever aspect the file claims.
    const struct { QSize natural; QSize rendered; } cases[] = {
        {{50, 30}, {50, 30}},
        {{60000, 60000}, {2048, 2048}},
        {{200, 536871012}, {1, CCInsetItem::kMaxRenderSide}},
        {{0, 10}, {}},
    };
    // RenderSize scales a 60000 square down to 2048 and keeps small sizes as they are. It clamps a
    // very tall canvas to kMaxRenderSide with width at least 1, and gives an empty size for a zero
    // side.
    for (const auto& c : cases)
        EXPECT_EQ(CCInsetItem::RenderSize(c.natural), c.rendered) << c.natural.width();
}

TEST_F(ImageItemTest, LoadedInsetRendersMaskAndPreviewOnlyWhenFirstNeeded)
{
    // The embedded canvas claims far more pixels than the frame shows: loading
    // renders neither the mask nor the preview, export needs neither, quick
    // drawing needs only the preview and hit testing only the mask.
    auto embedded = Drawing(60000, 60000, 0x00FFFFFFu);
    auto picture = Bitmap(Quadrants(10, 10));
    picture->SetFrame(QRectF(0.5, 0.5, 30000, 30000));
    embedded->items.push_back(picture);
    auto original = std::make_shared<CCInsetItem>();
    ASSERT_TRUE(original->TakeData(embedded, 1));   // budget 1: every canvas gets a preview
    original->SetFrame(QRectF(0.5, 0.5, 100, 100));
    EXPECT_FALSE(original->IsMaskBuilt());
    EXPECT_FALSE(original->IsPreviewBuilt());

    CProjectData project;
    project.data = std::make_shared<CCData>();
    project.data->width = 100;
    project.data->height = 100;
    project.data->items.push_back(original);
    QByteArray bytes = CArchiveBlob::Store([&](CArchive& ar) { project.Serialize(ar); });
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CProjectData loaded;
    ASSERT_TRUE(loaded.LoadFromStream(buffer));
    ASSERT_EQ(loaded.data->items.size(), 1u);
    const auto* inset = KindCast<CCInsetItem>(loaded.data->items[0].get());
    ASSERT_NE(inset, nullptr);
    EXPECT_FALSE(inset->IsMaskBuilt());
    EXPECT_FALSE(inset->IsPreviewBuilt());

    // Each draw gets its own render cache, so the two items never share a cached rendering.
    // fullQuality and fastDraw are always set opposite.
    const auto draw = [](const CCItem& item, bool fullQuality) {
        CNCacheMan cache;
        CCDrawContext ctx;
        ctx.fullQuality = fullQuality;
        ctx.fastDraw = !fullQuality;
        ctx.renderCache = &cache;
        QImage out(100, 100, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::black);
        QPainter p(&out);
        item.Draw(p, ctx);
        return out;
    };
    const QImage exported = draw(*inset, true);
    // Full-quality drawing of the loaded inset matches the original and builds neither mask nor
    // preview.
    EXPECT_EQ(exported, draw(*original, true));
    EXPECT_TRUE(NearColor(exported.pixel(10, 10), qRgb(255, 0, 0)));
    EXPECT_TRUE(NearColor(exported.pixel(80, 80), qRgb(0, 0, 0)));
    EXPECT_FALSE(inset->IsMaskBuilt());
    EXPECT_FALSE(inset->IsPreviewBuilt());

    // Lowering PixelsRealTime2 to 1 lets quick drawing use the preview, which is then built and
    // matches the original's.
    CProfile().WriteInt(QStringLiteral("Settings"), QStringLiteral("PixelsRealTime2"), 1);
    const QImage quick = draw(*inset, false);
    EXPECT_EQ(quick, draw(*original, false));
    EXPECT_TRUE(NearColor(quick.pixel(10, 10), qRgb(255, 0, 0)));
    EXPECT_TRUE(inset->IsPreviewBuilt());
    EXPECT_FALSE(inset->IsMaskBuilt());
    ASSERT_NE(inset->GetPreview(), nullptr);
    EXPECT_EQ(inset->PreviewImage(), original->PreviewImage());

    const QPointF points[] = {{10, 10}, {40, 40}, {60, 60}, {99, 2}};
    // Hit tests must give the same answer and distance as on the original. They build the mask,
    // which is 2048 wide as RenderSize gives for the 60000 canvas.
    for (const QPointF& point : points) {
        double distance = -1;
        double expected = -1;
        EXPECT_EQ(inset->HitTestBody(point, 2.0, distance),
                  original->HitTestBody(point, 2.0, expected)) << point.x();
        EXPECT_EQ(distance, expected) << point.x();
    }
    EXPECT_TRUE(inset->IsMaskBuilt());
    EXPECT_EQ(inset->GetMask()->Width(), 2048);
}

TEST_F(ImageItemTest, InsetRenderingsAreBuiltOnceForAllThreadsAndClones)
{
    // Export paints bands on several threads; whichever asks first renders.
    CCInsetItem inset;
    ASSERT_TRUE(inset.TakeData(Drawing(300, 200, 0x00FFFFFFu), 1));
    const std::shared_ptr<CCItem> clone = inset.Clone();
    std::vector<std::shared_ptr<const CTransparencyMap>> masks(8);
    std::vector<std::shared_ptr<CBudgetedImage>> previews(8);
    {
        std::vector<std::thread> threads;
        // Odd indexes ask the inset and even ones its clone. Every thread must receive the same
        // mask and preview objects, so the clone shares the original's lazily built renderings.
        for (size_t i = 0; i < masks.size(); ++i) {
            const CCImageItem& item = i % 2 ? static_cast<const CCImageItem&>(inset)
                                            : *KindCast<CCImageItem>(clone.get());
            threads.emplace_back([&item, &masks, &previews, i] {
                masks[i] = item.GetMask();
                previews[i] = item.GetPreview();
            });
        }
        for (std::thread& t : threads)
            t.join();
    }
    ASSERT_NE(masks[0], nullptr);
    ASSERT_NE(previews[0], nullptr);
    for (size_t i = 1; i < masks.size(); ++i) {
        EXPECT_EQ(masks[i], masks[0]);
        EXPECT_EQ(previews[i], previews[0]);
    }

    // Another drawing starts afresh.
    ASSERT_TRUE(inset.TakeData(Drawing(30, 20, 0xFF00FF00u), 1));
    EXPECT_FALSE(inset.IsMaskBuilt());
    EXPECT_EQ(inset.GetMask(), nullptr);
    EXPECT_NE(KindCast<CCImageItem>(clone.get())->GetMask(), nullptr);
}

TEST_F(ImageItemTest, FullyTransparentColours)
{
    CCColorSpec gradient;
    gradient.kind = CCColorSpec::LinearGradient;
    gradient.points = {{0.0f, 0x00FF0000u}, {1.0f, 0x000000FFu}};
    // A gradient counts as fully transparent only if every stop has alpha 0; one stop of alpha 1
    // makes it visible.
    EXPECT_TRUE(CCInsetItem::IsFullyTransparent(gradient));
    gradient.points[1].color = 0x010000FFu;
    EXPECT_FALSE(CCInsetItem::IsFullyTransparent(gradient));
    EXPECT_TRUE(CCInsetItem::IsFullyTransparent(CCColorSpec::SolidColor(0x00123456u)));
    EXPECT_FALSE(CCInsetItem::IsFullyTransparent(CCColorSpec::SolidColor(0xFF000000u)));
}

TEST_F(ImageItemTest, InsetFromProjectFileRoundTripsAndCountsItsItems)
{
    CProjectData project;
    project.data = Drawing(50, 30, 0xFFFFFFFFu);
    project.data->items.push_back(Bitmap(Quadrants(6, 6)));
    project.data->items.push_back(Bitmap(Quadrants(4, 4)));
    const QString path = scope.temp.filePath(QStringLiteral("inner.PlexaProject"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The project is written through CArchive straight into the file, and Flush runs before
        // the QFile closes at the end of the scope.
        CArchive ar(&file, CArchive::Store);
        project.Serialize(ar);
        ar.Flush();
    }
    auto item = CCImageItemTools::CreateItemForToolFromFile(36, path);
    ASSERT_NE(item, nullptr);
    auto inset = std::static_pointer_cast<CCInsetItem>(item);
    EXPECT_EQ(inset->GetFrame(), QRectF(0, 0, 50, 30));
    // The pixel count sums the embedded pictures, 6 x 6 + 4 x 4.
    EXPECT_EQ(inset->GetPixelCount(), 36 + 16);

    const QJsonObject info = DescribedItem(*inset);
    // The --info description reports the embedded item count and the natural width of the inset.
    EXPECT_EQ(info.value(QStringLiteral("embeddedItemCount")).toInt(), 2);
    EXPECT_EQ(info.value(QStringLiteral("naturalWidth")).toInt(), 50);

    CCData outer;
    outer.items.push_back(item);
    const QByteArray bytes = StoreToBytes([&](CArchive& ar) { outer.Serialize(ar); });
    CCData loaded;
    ASSERT_TRUE(LoadFromBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }));
    auto copy = KindCast<CCInsetItem>(loaded.items.at(0));
    ASSERT_NE(copy, nullptr);
    // After the archive round trip the inset still carries both embedded items.
    EXPECT_EQ(copy->data->items.size(), 2u);
}

TEST_F(ImageItemTest, DeeplyNestedInsetsAreRefused)
{
    // nest(depth) wraps the 4 x 4 drawing in depth insets, each inside a new outer drawing, and
    // stores the outermost one.
    const auto nest = [&](int depth) {
        std::shared_ptr<CCData> data = Drawing(4, 4, 0xFFFFFFFFu);
        for (int i = 0; i < depth; ++i) {
            auto inset = std::make_shared<CCInsetItem>();
            EXPECT_TRUE(inset->TakeData(data, kNoPreview));
            auto outer = Drawing(4, 4, 0xFFFFFFFFu);
            outer->items.push_back(inset);
            data = outer;
        }
        return StoreToBytes([&](CArchive& ar) { data->Serialize(ar); });
    };
    CCData loaded;
    EXPECT_TRUE(LoadFromBytes(nest(8), [&](CArchive& ar) { loaded.Serialize(ar); }));
    // Eight levels load, while kMaxNesting + 2 levels are refused.
    EXPECT_FALSE(LoadFromBytes(nest(CCInsetItem::kMaxNesting + 2),
                               [&](CArchive& ar) { loaded.Serialize(ar); }));
}

TEST_F(ImageItemTest, IdentityAndKinds)
{
    auto bitmap = CCItemFactory::CreateItemForLoad(CCTypeId::BitmapItem);
    auto inset = CCItemFactory::CreateItemForLoad(CCTypeId::InsetItem);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(inset, nullptr);
    // A bitmap item is a kind of BitmapItem, ImageItem and id 0, but not InsetItem or
    // RectItemBase; the factory makes no item for the ImageItem id itself.
    for (int id : {int(CCTypeId::BitmapItem), int(CCTypeId::ImageItem), 0})
        EXPECT_TRUE(bitmap->IsKindOf(id)) << id;
    EXPECT_FALSE(bitmap->IsKindOf(CCTypeId::InsetItem));
    EXPECT_FALSE(bitmap->IsKindOf(CCTypeId::RectItemBase));
    EXPECT_TRUE(inset->IsKindOf(CCTypeId::ImageItem));
    EXPECT_TRUE(bitmap->HasProperty(u"CCImageProperty"));
    EXPECT_EQ(bitmap->GetPlacementCursorIndex(), 13);
    EXPECT_EQ(inset->GetPlacementCursorIndex(), 14);
    EXPECT_EQ(CCItemFactory::CreateItemForLoad(CCTypeId::ImageItem), nullptr);
}

TEST(TransparencyMapTest, BlockSearchCrossesWordBoundaries)
{
    // A 130-wide row puts pixels 64 and 129 past the first 64 columns, so searches must carry on
    // across word boundaries.
    QImage image(130, 3, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Alpha 1 already counts as opaque.
    image.setPixel(64, 1, qRgba(0, 0, 0, 1));
    image.setPixel(129, 2, qRgba(0, 0, 0, 255));
    const CTransparencyMap map(image);
    ASSERT_TRUE(map.HasTransparency());
    EXPECT_TRUE(map.IsOpaque(64, 1));
    EXPECT_FALSE(map.IsOpaque(63, 1));
    EXPECT_FALSE(map.IsOpaque(130, 2));   // outside
    // AnyOpaqueIn takes inclusive corners: (60, 0)-(64, 1) reaches pixel (64, 1), and (65,
    // 0)-(128, 2) stops short of (129, 2). Corners beyond the image are clipped, and a box wholly
    // outside finds nothing.
    EXPECT_TRUE(map.AnyOpaqueIn(60, 0, 64, 1));
    EXPECT_FALSE(map.AnyOpaqueIn(0, 0, 63, 2));
    EXPECT_FALSE(map.AnyOpaqueIn(65, 0, 128, 2));
    EXPECT_TRUE(map.AnyOpaqueIn(100, 2, 500, 40));
    EXPECT_FALSE(map.AnyOpaqueIn(-10, -10, -1, -1));
}

} // namespace
