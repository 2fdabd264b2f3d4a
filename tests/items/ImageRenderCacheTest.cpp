/*
 * Checks when image items draw through a render cache of prescaled bitmaps: drawn smaller or faded
 * they fill one cache entry, while full-quality, quick and handle-drag drawing leave the cache
 * empty. The fixture writes a 400 x 300 quadrant PNG into a scoped picture store and gives it to a
 * bitmap item with a pixel budget. Draw paints the item onto a black canvas scaled by zoom / 100.
 * The undo tests also check that undo releases decoded pictures and drops cache entries for items
 * no longer shown.
 */
#include "PictureTestSupport.h"

#include "archive/CNCacheMan.h"
#include "document/CUndoBuffer.h"
#include "items/CCBitmapItem.h"
#include "items/CHitTestResultImageItem.h"
#include "items/CNBMSItem.h"
#include "model/CCData.h"

#include <QFileInfo>
#include <QPainter>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

class ImageRenderCacheTest : public testing::Test
{
protected:
    // A 400 x 300 picture with a preview (budget below its pixel count).
    std::shared_ptr<CCBitmapItem> LargeBitmap(qint64 budget = 30000)
    {
        // The default budget of 30000 is below 400 * 300 = 120000 pixels, so the item gets a
        // preview; passing 2147483647 leaves it without one, as SmallPicturesPaintDirectly
        // asserts.
        const QString path = scope.temp.filePath(QStringLiteral("large.png"));
        EXPECT_TRUE(WriteFile(path, EncodeImage(Quadrants(400, 300), "png")));
        auto item = std::make_shared<CCBitmapItem>();
        EXPECT_TRUE(item->TakePictureFile(path, budget));
        return item;
    }

    QImage Draw(const CCImageItem& item, CCDrawContext ctx, int w = 400, int h = 300)
    {
        QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::black);
        QPainter p(&out);
        // At zoom 50 the scale is 0.5, so the 400 x 300 frame covers 200 x 150 canvas pixels,
        // which is the cached bitmap size expected below.
        p.scale(ctx.zoom / 100.0, ctx.zoom / 100.0);
        item.Draw(p, ctx);
        return out;
    }

    ScopedPictureStore scope;
    CNCacheMan cache;
};

TEST_F(ImageRenderCacheTest, ShownSmallerItUsesAPrescaledCachedBitmap)
{
    auto item = LargeBitmap();
    item->SetFrame(QRectF(0.5, 0.5, 400, 300));
    CCDrawContext ctx;
    ctx.zoom = 50;
    ctx.renderCache = &cache;
    const QImage first = Draw(*item, ctx);
    ASSERT_NE(item->renderCacheId, 0u);
    const CNCacheMan::CEntry* entry = cache.Find(item->renderCacheId);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->bitmap.size(), QSize(200, 150));
    EXPECT_EQ(entry->zoom, 50.0f);
    // At zoom 50 each quadrant is 100 x 75, so (50, 40) lies in the top-left quadrant and (150,
    // 110) in the bottom-right one.
    EXPECT_TRUE(NearColor(first.pixel(50, 40), qRgb(255, 0, 0)));
    EXPECT_TRUE(NearColor(first.pixel(150, 110), qRgb(255, 255, 255)));

    // Full quality (export, printing) never touches the cache.
    CNCacheMan other;
    ctx.renderCache = &other;
    ctx.fullQuality = true;
    // Clearing the id shows whether the full-quality draw assigns a new entry; it must stay 0.
    item->renderCacheId = 0;
    Draw(*item, ctx);
    EXPECT_EQ(other.Count(), 0u);
    EXPECT_EQ(item->renderCacheId, 0u);
}

TEST_F(ImageRenderCacheTest, FadedAtFullSizeCachesTheOpacityAndOpaqueDropsTheEntry)
{
    auto item = LargeBitmap();
    item->SetFrame(QRectF(0.5, 0.5, 400, 300));
    item->opacity = 50;
    CCDrawContext ctx;
    ctx.renderCache = &cache;
    const QImage faded = Draw(*item, ctx);
    ASSERT_NE(cache.Find(item->renderCacheId), nullptr);
    EXPECT_EQ(cache.Find(item->renderCacheId)->bitmap.size(), QSize(400, 300));
    // Half opacity over the black canvas turns the white bottom-right quadrant to about 128 grey,
    // within a tolerance of 3.
    EXPECT_TRUE(NearColor(faded.pixel(300, 200), qRgb(128, 128, 128), 3));

    item->opacity = 100;
    Draw(*item, ctx);
    // Once the item is opaque at full size, the entry it cached earlier is removed.
    EXPECT_EQ(cache.Find(item->renderCacheId), nullptr);
}

TEST_F(ImageRenderCacheTest, QuickDrawingUsesThePreviewAndSaysSo)
{
    auto item = LargeBitmap();
    item->SetFrame(QRectF(0.5, 0.5, 400, 300));
    bool degraded = false;
    CCDrawContext ctx;
    ctx.renderCache = &cache;
    ctx.fastDraw = true;
    ctx.fastDrawDegraded = &degraded;
    const QImage shown = Draw(*item, ctx);
    // Quick drawing paints the preview, reports that through the flag and caches nothing.
    EXPECT_TRUE(degraded);
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_TRUE(NearColor(shown.pixel(50, 40), qRgb(255, 0, 0)));

    // A handle drag paints the preview into the pending frame, and is not a
    // degraded frame.
    degraded = false;
    ctx.fastDraw = false;
    // The pending frame spans 200 x 150 from the item's corner, so (150, 110) shows the white
    // quadrant and (300, 200), outside the frame, stays black.
    auto drag = std::make_shared<CHitTestResultImageItem>();
    drag->handleId = 6;
    drag->pending = true;
    drag->pendingLeft = 0.5f;
    drag->pendingTop = 0.5f;
    drag->pendingRight = 200.5f;
    drag->pendingBottom = 150.5f;
    ctx.dragHit = drag;
    const QImage dragged = Draw(*item, ctx);
    EXPECT_FALSE(degraded);
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_TRUE(NearColor(dragged.pixel(150, 110), qRgb(255, 255, 255)));
    EXPECT_TRUE(NearColor(dragged.pixel(300, 200), qRgb(0, 0, 0)));
}

TEST_F(ImageRenderCacheTest, SmallPicturesPaintDirectly)
{
    // Without a preview, drawing at zoom 25 paints straight from the picture and adds no cache
    // entry.
    auto item = LargeBitmap(2147483647);
    ASSERT_FALSE(item->hasPreview);
    CCDrawContext ctx;
    ctx.zoom = 25;
    ctx.renderCache = &cache;
    Draw(*item, ctx);
    EXPECT_EQ(cache.Count(), 0u);
}

TEST_F(ImageRenderCacheTest, UndoReleasesThePicturesBitmapAndRedoShowsItAgain)
{
    CUndoBuffer buffer(std::make_shared<CCData>());
    buffer.SetPicturesInUseHandler(&CNBMSMan::ReportInUse);
    auto item = LargeBitmap(2147483647);
    buffer.Push()->items.push_back(item);
    // The second step also holds the item, so the first undo below still shows the picture.
    buffer.Push();   // a later step; the picture is still shown
    item->picture->GetBitmap();   // painted
    ASSERT_TRUE(item->picture->IsLoaded());

    buffer.Undo();   // still shown in this step
    EXPECT_TRUE(item->picture->IsLoaded());
    // This undo returns to the empty step, so the decoded bitmap is released while the file stays
    // on disk.
    buffer.Undo();   // back before the picture was added
    EXPECT_FALSE(item->picture->IsLoaded());
    EXPECT_TRUE(QFileInfo::exists(item->picture->GetFilePath()));

    buffer.Redo();   // shown again: decoded from its file when painted
    // After redo, GetBitmap decodes the file again at its full 400 x 300 size.
    EXPECT_EQ(item->picture->GetBitmap().size(), QSize(400, 300));
    EXPECT_TRUE(item->picture->IsLoaded());
}

TEST_F(ImageRenderCacheTest, UndoPrunesTheRenderCacheToItemsShown)
{
    CUndoBuffer buffer(std::make_shared<CCData>());
    auto item = LargeBitmap();
    item->SetFrame(QRectF(0.5, 0.5, 400, 300));
    buffer.Push()->items.push_back(item);
    CCDrawContext ctx;
    ctx.zoom = 50;
    // The buffer owns this cache, so undoing to the step before the item was added removes its
    // entry.
    ctx.renderCache = &buffer.GetRenderCache();
    Draw(*item, ctx);
    ASSERT_EQ(buffer.GetRenderCache().Count(), 1u);
    buffer.Undo();
    EXPECT_EQ(buffer.GetRenderCache().Count(), 0u);
}

} // namespace
