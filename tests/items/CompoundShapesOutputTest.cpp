/*
 * Tests how compound shapes are rasterised and written as HTML canvas script. MakeStyled creates
 * an item through the factory and gives it a 4 px line and a solid fill in two distinct colours.
 * Pixel probes of a render can then tell fill, outline and white background apart. The
 * parameterised drawing cases probe fixed pixels of each shape in a 100 px frame at (50, 50). The
 * extent tests check that a balloon tail reaching outside the frame is painted and included in the
 * redraw rectangle, and that a dashed mitered balloon puts no ink far from its bounds. The HTML
 * tests match fragments of the script emitted after PrepareHtml and EmitHtml.
 */
#include "ItemTestSupport.h"
#include "../output/HtmlTestSupport.h"
#include "items/CCBlockArrowItem.h"
#include "items/CCGridItem.h"
#include "items/CCRegularNGonItem.h"
#include "model/CCItemFactory.h"

#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

// The colours are opaque ARGB values, the format QImage::pixel returns, so probes compare them
// directly.
constexpr quint32 kWhite = 0xFFFFFFFFu;
constexpr quint32 kFill = 0xFFFF0000u;
constexpr quint32 kLine = 0xFF0000FFu;

std::shared_ptr<CCRectItemBase> MakeStyled(int type, const QRectF& frame, int tool = -1)
{
    auto item = KindCast<CCRectItemBase>(CCItemFactory::CreateItemForLoad(type));
    // A negative tool keeps the factory's load-time defaults; otherwise InitForTool runs before
    // the frame and style are set.
    if (tool >= 0)
        item->InitForTool(tool);
    item->SetFrame(frame);
    item->lineOn = true;
    item->lineWidth = 4.0f;
    item->lineColor = kLine;
    item->roundJoins = true;
    item->fillOn = true;
    item->fill = CCColorSpec::SolidColor(kFill);
    return item;
}

// ---- drawing ---------------------------------------------------------------------------

struct Probe
{
    QPoint at;
    quint32 colour;
};

struct DrawCase
{
    const char* name;
    int type;
    int tool;
    std::function<void(CCRectItemBase&)> setup;
    std::vector<Probe> probes;
};

class CompoundShapeDrawing : public testing::TestWithParam<DrawCase> {};

TEST_P(CompoundShapeDrawing, CoversTheExpectedPixels)
{
    const DrawCase& c = GetParam();
    auto item = MakeStyled(c.type, QRectF(50, 50, 100, 100), c.tool);
    // setup is optional; a null function leaves the styled defaults.
    if (c.setup)
        c.setup(*item);
    const QImage image = Render(*item);
    for (const Probe& p : c.probes)
        EXPECT_EQ(image.pixel(p.at), p.colour) << c.name << " at " << p.at.x() << "," << p.at.y();
}

void Grid(CCRectItemBase& item, int columns, int rows, bool fill)
{
    // The cast is unchecked, so Grid must only be given a grid item; only the GridItem cases pass
    // it.
    auto& grid = static_cast<CCGridItem&>(item);
    grid.columns = columns;
    grid.rows = rows;
    grid.fillOn = fill;
}

INSTANTIATE_TEST_SUITE_P(
    CompoundShapes, CompoundShapeDrawing,
    testing::Values(
        DrawCase{"triangle polygon", CCTypeId::RegularNGonItem, 5, nullptr,
                 {{{100, 120}, kFill}, {{60, 60}, kWhite}, {{100, 150}, kLine}, {{75, 100}, kLine}}},
        DrawCase{"hexagon", CCTypeId::RegularNGonItem, 8, nullptr,
                 {{{100, 100}, kFill}, {{52, 52}, kWhite}, {{50, 100}, kLine}, {{52, 148}, kWhite}}},
        DrawCase{"star", CCTypeId::StarShapeItem, -1, nullptr,
                 {{{100, 100}, kFill}, {{60, 60}, kWhite}, {{100, 148}, kWhite},
                  {{55, 145}, kWhite}, {{146, 88}, kLine}}},
        DrawCase{"curved star", CCTypeId::CurvedStarShapeItem, -1, nullptr,
                 {{{100, 100}, kFill}, {{55, 55}, kWhite}, {{148, 100}, kLine},
                  {{132, 68}, kWhite}}},
        DrawCase{"explosion", CCTypeId::ExplosionShapeItem, -1, nullptr,
                 {{{100, 100}, kFill}, {{52, 52}, kWhite}, {{148, 148}, kWhite}}},
        DrawCase{"block arrow", CCTypeId::BlockArrowItem, 23, nullptr,
                 {{{60, 100}, kFill}, {{60, 60}, kWhite}, {{110, 100}, kFill}, {{110, 60}, kWhite},
                  {{148, 100}, kLine}}},
        DrawCase{"vertical block arrow, head at the start", CCTypeId::BlockArrowItem, 27, nullptr,
                 {{{100, 140}, kFill}, {{60, 140}, kWhite}, {{100, 52}, kLine}, {{80, 110}, kFill}, {{60, 90}, kWhite}}},
        DrawCase{"grid 3 x 2, outline only", CCTypeId::GridItem, 29,
                 [](CCRectItemBase& g) { Grid(g, 3, 2, false); },
                 {{{83, 120}, kLine}, {{117, 80}, kLine}, {{70, 100}, kLine}, {{70, 70}, kWhite},
                  {{100, 125}, kWhite}, {{50, 75}, kLine}}},
        DrawCase{"grid 1 x 1 has no inner lines", CCTypeId::GridItem, 29,
                 [](CCRectItemBase& g) { Grid(g, 1, 1, false); },
                 {{{100, 100}, kWhite}, {{83, 120}, kWhite}, {{50, 100}, kLine}}},
        DrawCase{"filled grid", CCTypeId::GridItem, 29, nullptr,
                 {{{75, 75}, kFill}, {{100, 75}, kLine}, {{20, 20}, kWhite}}},
        DrawCase{"rect balloon", CCTypeId::RectBalloonItem, -1, nullptr,
                 {{{100, 100}, kFill}, {{110, 157}, kFill}, {{90, 160}, kWhite},
                  {{51, 51}, kWhite}, {{100, 50}, kLine}}},
        DrawCase{"sector balloon", CCTypeId::SectorBalloonItem, -1, nullptr,
                 {{{100, 100}, kFill}, {{110, 157}, kFill}, {{90, 160}, kWhite},
                  {{55, 55}, kWhite}, {{50, 100}, kLine}}}));

TEST(CompoundShapeDrawingExtent, ATipOutsideTheFrameIsDrawnAndRepainted)
{
    // The frame ends at y = 100; the tail's tip reaches y = 116.
    auto balloon = MakeStyled(CCTypeId::RectBalloonItem, QRectF(50, 0, 100, 100));
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter g(&image);
    // The clip keeps only rows from y = 102 down, below the frame, so any fill seen there comes
    // from the tail.
    g.setClipRect(QRect(0, 102, 200, 98));
    balloon->Draw(g, CCDrawContext{});
    g.end();
    EXPECT_EQ(image.pixel(110, 104), kFill);

    const QRectF redraw = balloon->GetRedrawRect(CCHandleContext{}, nullptr);
    // The redraw rectangle must reach past the tip at y = 116 and cover the item's full bounds.
    EXPECT_GT(redraw.bottom(), 116.0);
    EXPECT_TRUE(redraw.contains(balloon->GetBounds()));
    // Shapes that stay inside their frame keep the frame's rectangle.
    auto arrow = MakeStyled(CCTypeId::BlockArrowItem, QRectF(50, 0, 100, 100));
    // A block arrow stays inside its frame, so its redraw rectangle is just the frame grown by 7
    // px on each side.
    EXPECT_EQ(arrow->GetRedrawRect(CCHandleContext{}, nullptr),
              QRectF(50, 0, 100, 100).adjusted(-7, -7, 7, 7));
}

// ---- HTML ------------------------------------------------------------------------------

QString EmitOf(const CCItem& item)
{
    HtmlScriptFixture page;
    // PrepareHtml runs before EmitHtml on the same context, and the joined page text is what the
    // tests match.
    item.PrepareHtml(page.Context());
    item.EmitHtml(page.Context());
    return page.Joined();
}

TEST(CompoundShapeDrawingExtent, ADashedMiteredBalloonPutsNoInkAwayFromItsOutline)
{
    // Corner arcs rebuilt from rounded outline points once came with
    // zero-length slivers at their starts; the miter join across such a
    // reversal painted the straight edges on far across the canvas.
    for (const bool antialiased : {false, true}) {
        // Fill is off and joins are mitered and dashed, so only strokes reach the image and any
        // stray join would show as ink far away.
        auto balloon = MakeStyled(CCTypeId::RectBalloonItem, QRectF(932, 620, 58, 35));
        balloon->fillOn = false;
        balloon->roundJoins = false;
        balloon->dash = 3;
        QImage image(1200, 900, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter g(&image);
        g.setRenderHint(QPainter::Antialiasing, antialiased);
        balloon->Draw(g, CCDrawContext{});
        g.end();

        // Ink is allowed within the line width plus 1 px of the bounds; pixel centres are tested
        // with the 0.5 offset.
        const double reach = balloon->lineWidth + 1.0;
        const QRectF near = balloon->GetBounds().adjusted(-reach, -reach, reach, reach);
        int inked = 0, stray = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == kWhite)
                    continue;
                ++inked;
                if (!near.contains(QPointF(x + 0.5, y + 0.5)))
                    ++stray;
            }
        }
        // The lower bound guards against a render that paints nothing and so trivially has no
        // stray pixels.
        EXPECT_GT(inked, 100) << "antialiased " << antialiased;
        EXPECT_EQ(stray, 0) << "antialiased " << antialiased;
    }
}

TEST(CompoundShapeHtml, GridWritesItsLinesThroughTheGridEmitter)
{
    CCGridItem grid;
    grid.SetFrame(QRectF(10, 20, 30, 40));
    grid.SetCounts(3, 2);
    grid.fillOn = true;
    grid.fill = CCColorSpec::SolidColor(kFill);
    const QString script = EmitOf(grid);
    // The fill goes first, then the inner lines are drawn by script loops; for columns p = 10 + 30
    // * i / 3 gives x = 20 and 30, and everything is stroked once at the end.
    EXPECT_TRUE(script.endsWith(QStringLiteral(
        "x.beginPath();x.rect(10,20,30,40);x.closePath();x.fill();"
        "for(var i=1;i<3;i++){var p=10+30*i/3;x.moveTo(p,20);x.lineTo(p,60);x.closePath();}"
        "for(var i=1;i<2;i++){var p=20+40*i/2;x.moveTo(10,p);x.lineTo(40,p);x.closePath();}"
        "x.stroke();")))
        << script.toStdString();

    grid.SetCounts(1, 1);
    grid.fillOn = false;
    // A 1 x 1 grid emits no loops, and with the line off only the fill remains.
    EXPECT_TRUE(EmitOf(grid).endsWith(
        QStringLiteral("x.beginPath();x.rect(10,20,30,40);x.closePath();x.stroke();")));
    grid.lineOn = false;
    grid.fillOn = true;
    EXPECT_TRUE(EmitOf(grid).endsWith(QStringLiteral("x.closePath();x.fill();")));

    grid.lineOn = true;
    grid.rotation = 9000.0f;
    grid.SetCounts(2, 1);
    const QString rotated = EmitOf(grid);
    // Rotation 9000 turns the drawing 90 degrees about the frame centre (25, 40): e = 25 - (0 * 25
    // - 1 * 40) = 65 and f = 40 - (1 * 25 + 0 * 40) = 15.
    EXPECT_TRUE(rotated.contains(QStringLiteral("x.save();x.transform(0,1,-1,0,65,15);x.beginPath();")));
    // The transform is wrapped in save and restore so the rotation does not leak into later items.
    EXPECT_TRUE(rotated.endsWith(QStringLiteral("x.closePath();}x.stroke();x.restore();")));
}

TEST(CompoundShapeHtml, OutlineShapesWriteTheirSegments)
{
    auto star = MakeStyled(CCTypeId::StarShapeItem, QRectF(0, 0, 100, 100));
    star->fillOn = false;
    const QString stars = EmitOf(*star);
    EXPECT_TRUE(stars.contains(QStringLiteral("x.beginPath();x.moveTo(50,0);")));
    // Ten lineTo calls means nine between the ten star points plus the closing one back to (50,
    // 0).
    EXPECT_EQ(stars.count(QStringLiteral("x.lineTo(")), 10);
    EXPECT_TRUE(stars.endsWith(QStringLiteral("x.lineTo(50,0);x.closePath();x.stroke();")));

    auto curved = MakeStyled(CCTypeId::CurvedStarShapeItem, QRectF(0, 0, 100, 100));
    EXPECT_EQ(EmitOf(*curved).count(QStringLiteral("x.bezierCurveTo(")), 12);

    // The balloon body: four corner arcs, the tail as straight lines to the tip.
    auto balloon = MakeStyled(CCTypeId::RectBalloonItem, QRectF(0, 0, 200, 100));
    balloon->fillOn = false;
    const QString balloons = EmitOf(*balloon);
    // One arc per corner; the lower-right corner of a 200 x 100 frame with radius 20 is centred at
    // (180, 80) and sweeps from 0 to pi / 2.
    EXPECT_EQ(balloons.count(QStringLiteral("x.arc(")), 4);
    EXPECT_TRUE(balloons.contains(QStringLiteral("x.arc(180,80,20,0,1.5708,false);")))
        << balloons.toStdString();

    auto arrow = MakeStyled(CCTypeId::BlockArrowItem, QRectF(0, 0, 200, 100));
    arrow->fillOn = false;
    // The default arrow's shaft spans y 25 to 75 and its head starts at x = 130, 0.65 of the
    // length.
    EXPECT_TRUE(EmitOf(*arrow).contains(QStringLiteral(
        "x.moveTo(0,75);x.lineTo(0,25);x.lineTo(130,25);x.lineTo(130,0);x.lineTo(200,50);"
        "x.lineTo(130,100);x.lineTo(130,75);x.lineTo(0,75);x.closePath();")));
}

} // namespace
