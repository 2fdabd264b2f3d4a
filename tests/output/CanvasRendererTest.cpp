/*
 * Tests CCanvasRenderer on small drawings of CTestItem rectangles: the dashed frame and handles
 * drawn around the canvas, whole-canvas bitmaps with and without alpha, selection renders cut to
 * the canvas, the region a selection covers, and zero-area cases. Each test fills a CCData's items
 * and selection, which holds indices into items, builds a renderer on it and checks single pixels
 * of the result.
 */
#include "../document/DocTestItems.h"

#include "model/CCData.h"
#include "output/CCanvasRenderer.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using plexa::test::CTestItem;

namespace {

// An empty drawing of the given canvas size.
CCData MakeDrawing(int width, int height)
{
    // Only the canvas size is set; background, items and selection keep their defaults.
    CCData data;
    data.width = width;
    data.height = height;
    return data;
}

} // namespace

TEST(CanvasRendererFrame, NothingIsDrawnWhileItemsAreSelectedOrWhenSuppressed)
{
    CCData data = MakeDrawing(100, 80);
    data.items.push_back(CTestItem::Make(0, 0, 5, 5));
    // Index 0 is selected, which alone keeps the frame from being drawn.
    data.selection = {0};

    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter g(&image);
        CCanvasRenderer(data).DrawCanvasFrame(g, 100, false);
    }
    // Zero is a fully transparent pixel, i.e. untouched since the fill.
    EXPECT_EQ(image.pixel(0, 0), 0u) << "nothing is drawn while items are selected";

    data.selection.clear();
    {
        QPainter g(&image);
        // The selection is now empty, so only the third argument, true, can be what keeps the
        // frame off.
        CCanvasRenderer(data).DrawCanvasFrame(g, 100, true);
    }
    EXPECT_EQ(image.pixel(0, 0), 0u) << "nothing is drawn when suppressed";
}

TEST(CanvasRendererFrame, DrawsDashedOutlineAndWhiteHandlesAtZoom)
{
    CCData data = MakeDrawing(100, 80);
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter g(&image);
        g.translate(20, 20);
        // 200 scales the canvas by two, as the handle position below shows, with the frame shifted
        // by the translation.
        CCanvasRenderer(data).DrawCanvasFrame(g, 200, false);
    }
    // The bottom-right handle sits at (99.5, 79.5) * 2 + (20, 20): its
    // centre is white, its outline black.
    const QPoint centre(20 + 199, 20 + 159);
    EXPECT_EQ(QColor(image.pixel(centre)).rgb(), qRgb(255, 255, 255));
    EXPECT_EQ(qAlpha(image.pixel(centre)), 255);
    // Somewhere along the top edge between handles both dash colours appear.
    bool black = false, white = false;
    // Rows 19 and 20 are both scanned, since the outline may land on either; a pixel counts as
    // black when alpha > 200 and red < 60, and as white when red > 200.
    for (int x = 60; x < 140; ++x) {
        const QRgb p = image.pixel(x, 20 - 1);
        const QRgb q = image.pixel(x, 20);
        for (QRgb c : {p, q}) {
            if (qAlpha(c) > 200 && qRed(c) < 60)
                black = true;
            if (qAlpha(c) > 200 && qRed(c) > 200)
                white = true;
        }
    }
    EXPECT_TRUE(black);
    EXPECT_TRUE(white);
}

TEST(CanvasRenderer, WholeCanvasKeepsAlphaUnlessOpaque)
{
    CCData data = MakeDrawing(4, 3);
    data.background = CCColorSpec::SolidColor(0x80FF0000u);

    const QImage transparent = CCanvasRenderer(data).RenderToBitmap(true, false);
    ASSERT_EQ(transparent.size(), QSize(4, 3));
    EXPECT_EQ(transparent.format(), QImage::Format_ARGB32);
    // The background's alpha 0x80 is kept within 1 for rounding in the non-opaque ARGB32 result.
    EXPECT_NEAR(qAlpha(transparent.pixel(0, 0)), 0x80, 1);
    EXPECT_NEAR(qRed(transparent.pixel(3, 2)), 255, 1);

    const QImage opaque = CCanvasRenderer(data).RenderToBitmap(true, true);
    EXPECT_EQ(opaque.format(), QImage::Format_RGB32);
    // Half-transparent red over white.
    const QRgb p = opaque.pixel(2, 1);
    // Over white, green and blue come to 255 × (1 − 128/255) ≈ 127.
    EXPECT_EQ(qRed(p), 255);
    EXPECT_NEAR(qGreen(p), 127, 2);
    EXPECT_NEAR(qBlue(p), 127, 2);
}

TEST(CanvasRenderer, SelectionIsCutToTheCanvasAndDrawnWithoutBackground)
{
    CCData data = MakeDrawing(30, 20);
    data.background = CCColorSpec::SolidColor(0xFF00FF00u);
    data.items = {CTestItem::Make(-5, -5, 10, 10, 0xFFFF0000u),     // sticks out top-left
                  CTestItem::Make(10, 0, 4, 4, 0xFF000000u),        // not selected
                  CTestItem::Make(25, 15, 10, 10, 0xFF0000FFu)};    // sticks out bottom-right
    // The selection is listed out of item order.
    data.selection = {2, 0};

    // The region stays the 30×20 canvas although both selected items stick out past it.
    EXPECT_EQ(CCanvasRenderer(data).RenderRegion(false), QRect(0, 0, 30, 20));
    const QImage image = CCanvasRenderer(data).RenderToBitmap(false, false);
    ASSERT_EQ(image.size(), QSize(30, 20));
    // (0, 0) comes from the red item at -5..5 and (29, 19) from the blue one at 25..35.
    EXPECT_EQ(image.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(29, 19), 0xFF0000FFu);
    EXPECT_EQ(qAlpha(image.pixel(11, 1)), 0) << "unselected items and the background stay out";

    // Opaque output does draw the background.
    const QImage opaque = CCanvasRenderer(data).RenderToBitmap(false, true);
    EXPECT_EQ(opaque.pixel(11, 1), 0xFF00FF00u);
}

TEST(CanvasRenderer, RegionInsideCanvasStartsAtTheSelection)
{
    CCData data = MakeDrawing(100, 100);
    data.items = {CTestItem::Make(10.4f, 20.6f, 5, 5, 0xFFFF0000u)};
    data.selection = {0};
    // Each coordinate is rounded: 10.4 gives 10 and 20.6 gives 21.
    EXPECT_EQ(CCanvasRenderer(data).RenderRegion(false), QRect(10, 21, 5, 5));
}

TEST(CanvasRenderer, ZeroAreaRendersNothing)
{
    CCData empty = MakeDrawing(0, 50);
    EXPECT_TRUE(CCanvasRenderer(empty).RenderToBitmap(true, false).isNull());

    CCData outside = MakeDrawing(50, 50);
    outside.items = {CTestItem::Make(80, 80, 5, 5)};
    outside.selection = {0};
    // An item wholly outside the canvas leaves no region, so even opaque output is a null image.
    EXPECT_TRUE(CCanvasRenderer(outside).RenderToBitmap(false, true).isNull());
}
