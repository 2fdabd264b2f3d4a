/*
 * Tests the shape items that live in a rectangular frame (rectangle, rounded rectangle, ellipse,
 * triangle, sector, trapezoid, rhombus), made through CCItemFactory. Their records must round-trip
 * byte for byte and end in fixed class records, and damaged outline records must fail to load.
 * Kinds must answer along their class path, and outlines are built in the frame's unit
 * coordinates. Drawing, handles, commands, polygon outlines, bounds and the --info report are
 * checked as well. MakeStyled gives every shape the same frame, line and fill, so probes can tell
 * the parts apart by colour; Store and Reload go through the archive helpers.
 */
#include "ItemTestSupport.h"
#include "../common/TestSupport.h"
#include "archive/CArchive.h"
#include "items/CCEllipseItem.h"
#include "items/CCGeometry.h"
#include "items/CCmdMsgResultItem.h"
#include "items/CCRectItem.h"
#include "items/CCRhombusItem.h"
#include "items/CCRoundRectItem.h"
#include "items/CCSectorItem.h"
#include "items/CCTrapezoidItem.h"
#include "items/CCTriangleItem.h"
#include "model/CCData.h"
#include "model/CCItemFactory.h"
#include "model/CProjectData.h"

#include <QFile>
#include <QJsonArray>
#include <QPainter>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

// Three distinct pixel values, so each probe shows whether background, fill or line covered that
// point.
constexpr quint32 kWhite = 0xFFFFFFFFu;
constexpr quint32 kFill = 0xFFFF0000u;
constexpr quint32 kLine = 0xFF0000FFu;

// The order matters: ShapeInfo reads item 3 as the triangle, 4 as the sector, 5 as the trapezoid
// and 6 as the rhombus.
const int kShapeTypes[] = {CCTypeId::RectItem,     CCTypeId::RoundRectItem, CCTypeId::EllipseItem,
                           CCTypeId::TriangleItem, CCTypeId::SectorItem,    CCTypeId::TrapezoidItem,
                           CCTypeId::RhombusItem};

// Every type in kShapeTypes is used through CCRectItemBase, so the factory's item must be of that
// kind.
std::shared_ptr<CCRectItemBase> MakeStyled(int type, const QRectF& frame)
{
    auto item = KindCast<CCRectItemBase>(CCItemFactory::CreateItemForLoad(type));
    item->SetFrame(frame);
    item->lineOn = true;
    item->lineWidth = 4.0f;
    item->lineColor = kLine;
    item->fillOn = true;
    item->fill = CCColorSpec::SolidColor(kFill);
    return item;
}

QByteArray Store(CCItem& item)
{
    return StoreToBytes([&item](CArchive& ar) { item.Serialize(ar); });
}

// Returns nullptr when the load fails, so callers can assert on the result as a bool.
std::shared_ptr<CCItem> Reload(int type, const QByteArray& bytes)
{
    auto item = CCItemFactory::CreateItemForLoad(type);
    if (!LoadFromBytes(bytes, [&item](CArchive& ar) { item->Serialize(ar); }))
        return nullptr;
    return item;
}

// ---- records ---------------------------------------------------------------------

TEST(ShapeRecords, EveryShapeRoundTripsByteForByte)
{
    // Rotation, a gradient with a half-transparent stop and an angle give many fields unusual
    // values. The second store matching the first shows that loading neither loses nor rewrites
    // any of them.
    for (int type : kShapeTypes) {
        auto item = MakeStyled(type, QRectF(10.25, 20.5, 130.75, 61.125));
        item->rotation = -4321.5f;
        item->fill.kind = CCColorSpec::LinearGradient;
        item->fill.points = {{0.0f, 0xFF102030u}, {1.0f, 0x80405060u}};
        item->fill.angle = 1234.0f;
        const QByteArray first = Store(*item);
        auto loaded = Reload(type, first);
        ASSERT_TRUE(loaded) << type;
        EXPECT_EQ(Store(*loaded), first) << type;
        auto frame = KindCast<CCRectItemBase>(loaded);
        EXPECT_EQ(frame->GetFrame(), item->GetFrame());
        EXPECT_EQ(frame->rotation, item->rotation);
        // A clone writes the same record too.
        EXPECT_EQ(Store(*item->Clone()), first) << type;
    }
}

TEST(ShapeRecords, RecordTailsCarryTheClassRecords)
{
    auto rect = MakeStyled(CCTypeId::RectItem, QRectF(0, 0, 10, 10));
    // The tails are fixed byte strings, so a change to any class's record layout shows up here.
    // The round-trip test alone would pass if writer and reader changed together.
    EXPECT_TRUE(Store(*rect).endsWith(Hex("88 0000 00000000 00000000 00002041 00002041 00000000"
                                          "39 0000")));
    auto round = std::static_pointer_cast<CCRoundRectItem>(
        MakeStyled(CCTypeId::RoundRectItem, QRectF(0, 0, 10, 10)));
    EXPECT_TRUE(Store(*round).endsWith(Hex("39 0000 3A 0000 0000A041")));   // 20.0
    auto rhombus = MakeStyled(CCTypeId::RhombusItem, QRectF(0, 0, 10, 10));
    EXPECT_TRUE(Store(*rhombus).endsWith(Hex(
        "1F 0000 04000000 0000003F 0000803F 00000000 0000003F 0000003F 00000000 0000803F 0000003F"
        "04000000 00000000 CC0000 00000000 CC0000 00000000 CC0000 00000000 CC0000"
        "00000000")));
    auto sector = MakeStyled(CCTypeId::SectorItem, QRectF(0, 0, 10, 10));
    EXPECT_TRUE(Store(*sector).endsWith(Hex("66 0000 00000000 00A00CC6")));   // 0, -9000
}

// The apex is kept both by Apex() and as outline point 1's u, and both must come back after
// loading.
TEST(ShapeRecords, TriangleApexSurvivesSaveAndLoad)
{
    auto triangle = std::static_pointer_cast<CCTriangleItem>(
        MakeStyled(CCTypeId::TriangleItem, QRectF(0, 0, 100, 100)));
    triangle->SetApex(0.2f);
    auto loaded = std::static_pointer_cast<CCTriangleItem>(
        Reload(CCTypeId::TriangleItem, Store(*triangle)));
    ASSERT_TRUE(loaded);
    EXPECT_FLOAT_EQ(loaded->Apex(), 0.2f);
    EXPECT_FLOAT_EQ(loaded->outlinePoints[1].u, 0.2f);
}

TEST(ShapeRecords, EllipseOutlineFollowsTheFrameWhenStored)
{
    auto ellipse = std::static_pointer_cast<CCEllipseItem>(
        MakeStyled(CCTypeId::EllipseItem, QRectF(0, 0, 100, 100)));
    auto loaded = std::static_pointer_cast<CCEllipseItem>(
        Reload(CCTypeId::EllipseItem, Store(*ellipse)));
    ASSERT_TRUE(loaded);
    // The frame is changed directly, so storing again must rebuild the outline for the new frame.
    // At 100 by 100, c1Along would be k·50·50 / (50² + 50²) ≈ 0.2761; at 100 by 50 it is k·50·50 /
    // (50² + 25²) ≈ 0.4418, with k = 4/3·tan(π/8) ≈ 0.5523.
    loaded->width = 100.0f;
    loaded->height = 50.0f;
    auto again = std::static_pointer_cast<CCEllipseItem>(
        Reload(CCTypeId::EllipseItem, Store(*loaded)));
    ASSERT_TRUE(again);
    ASSERT_EQ(again->outlineElements.size(), 4);
    EXPECT_NEAR(again->outlineElements[0].c1Along, 0.4418, 1e-4);
}

TEST(ShapeRecords, DamagedOutlineRecordsFailTheLoad)
{
    auto triangle = MakeStyled(CCTypeId::TriangleItem, QRectF(0, 0, 100, 100));
    const QByteArray good = Store(*triangle);
    CCClosedShapeProperty style = *triangle;
    const qsizetype propertyBytes =
        StoreToBytes([&style](CArchive& ar) { style.SerializeProperty(ar); }).size();
    // pointCount skips the style, a 3-byte part, 20 bytes and another 3-byte part. firstKind then
    // skips the 4-byte point count, the triangle's three 8-byte points and the 4-byte element
    // count.
    const qsizetype pointCount = propertyBytes + 3 + 20 + 3;
    const qsizetype firstKind = pointCount + 4 + 3 * 8 + 4;

    QByteArray unknownKind = good;
    unknownKind.replace(firstKind, 4, Hex("03000000"));
    QByteArray hugeCount = good;
    hugeCount.replace(pointCount, 4, Hex("FFFFFF7F"));
    QByteArray truncated = good.left(good.size() - 3);
    QByteArray newerVersion = good;
    // This byte lies in the 3-byte part just before the point count; setting it to 1 must be read
    // as a form the loader does not know.
    newerVersion[pointCount - 2] = 1;
    for (const QByteArray& bad : {unknownKind, hugeCount, truncated, newerVersion})
        EXPECT_FALSE(Reload(CCTypeId::TriangleItem, bad));
    EXPECT_TRUE(Reload(CCTypeId::TriangleItem, good));
}

// A kind answers true for each id on its path up to 0, and false for a sibling's id.
TEST(ShapeKinds, KindsAnswerForTheirPathToCCItem)
{
    auto rhombus = CCItemFactory::CreateItem(CCTypeId::RhombusItem);
    for (int id : {100103000, 102000, 100000, 0})
        EXPECT_TRUE(rhombus->IsKindOf(id)) << id;
    EXPECT_FALSE(rhombus->IsKindOf(103000));
    auto round = CCItemFactory::CreateItem(CCTypeId::RoundRectItem);
    for (int id : {101100, 101000, 100000, 0})
        EXPECT_TRUE(round->IsKindOf(id)) << id;
    EXPECT_FALSE(round->IsKindOf(102000));
    EXPECT_TRUE(CCItemFactory::CreateItem(CCTypeId::SectorItem)->IsKindOf(102000));
    EXPECT_FALSE(CCItemFactory::CreateItem(CCTypeId::SectorItem)->IsKindOf(102300));
}

// ---- outlines ---------------------------------------------------------------------------

TEST(ShapeOutlines, EllipseControlValueMatchesTheQuarterArcApproximation)
{
    CCEllipseItem ellipse;
    CCRectLineItemBase::COutline outline;
    ASSERT_TRUE(ellipse.BuildOutline(QRectF(0, 0, 100, 50), outline));
    // The expected value is c1's projection onto the chord from (50, 50) to (0, 25): 27.61·50 /
    // (50² + 25²) ≈ 0.4418, where 27.61 = k·50.
    EXPECT_NEAR(outline.elements[0].c1Along, 0.4418, 1e-4);
    // The first curve leaves the bottom middle heading straight left.
    const QRectF frame(0, 0, 100, 50);
    QPointF c1, c2;
    outline.elements[0].BezierControls(CCRectLineItemBase::MapUnit(frame, outline.points[0]),
                                       CCRectLineItemBase::MapUnit(frame, outline.points[1]), c1, c2);
    const double k = 4.0 / 3.0 * std::tan(M_PI / 8.0);
    EXPECT_NEAR(c1.x(), 50 - k * 50, 1e-4);
    EXPECT_NEAR(c1.y(), 50, 1e-4);
    EXPECT_NEAR(c2.x(), 0, 1e-4);
    EXPECT_NEAR(c2.y(), 25 + k * 25, 1e-4);
    // A frame of zero width has no outline, so BuildOutline reports false.
    EXPECT_FALSE(ellipse.BuildOutline(QRectF(0, 0, 0, 50), outline));
}

TEST(ShapeOutlines, SectorSplitsItsArcAtQuarterTurns)
{
    struct Case { float start, end; int points; CCUnitPoint first, last; } cases[] = {
        {0, -9000, 5, {1, 0.5f}, {0.5f, 0}},     // three quarters, top-right missing
        {4500, 0, 6, {0, 0}, {1, 0.5f}},          // 45 to 360
        {3000, 3000, 7, {0, 0}, {0, 0}},          // whole ellipse with one radius
        {1000, 2000, 3, {0, 0}, {0, 0}},          // inside one quarter: one curve
    };
    // Angles are in hundredths of a degree. The outline starts at the centre, leaves and returns
    // by straight elements, and splits its arc at quarter turns. For example, 0 to -9000 spans
    // three quarters, which gives 5 points: centre, start, two split points and the end.
    for (const Case& c : cases) {
        CCSectorItem sector;
        sector.startAngle = c.start;
        sector.endAngle = c.end;
        CCRectLineItemBase::COutline o;
        ASSERT_TRUE(sector.BuildOutline(QRectF(0, 0, 200, 100), o));
        ASSERT_EQ(o.points.size(), c.points) << c.start << " " << c.end;
        ASSERT_EQ(o.elements.size(), c.points);
        EXPECT_EQ(o.points[0], (CCUnitPoint{0.5f, 0.5f}));
        EXPECT_EQ(o.elements.first().kind, CCOutlineElement::Linear);
        EXPECT_EQ(o.elements.last().kind, CCOutlineElement::Linear);
        for (int i = 1; i + 1 < c.points; ++i)
            EXPECT_EQ(o.elements[i].kind, CCOutlineElement::Bezier);
        // A first point of (0, 0) marks a case whose end points are not checked.
        if (c.first.u != 0 || c.first.v != 0) {
            EXPECT_EQ(o.points[1], c.first);
            EXPECT_EQ(o.points.last(), c.last);
        }
        // The sector keeps exactly two control points, at the two ends of its arc.
        ASSERT_EQ(o.controlPoints.size(), 2);
        EXPECT_EQ(o.controlPoints[0], o.points[1]);
        EXPECT_EQ(o.controlPoints[1], o.points.last());
    }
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
    std::function<void(CCRectItemBase&)> setup;
    std::vector<Probe> probes;
};

class ShapeDrawing : public testing::TestWithParam<DrawCase> {};

TEST_P(ShapeDrawing, CoversTheExpectedPixels)
{
    const DrawCase& c = GetParam();
    auto item = MakeStyled(c.type, QRectF(50, 50, 100, 100));
    if (c.setup)
        c.setup(*item);
    const QImage image = Render(*item);
    for (const Probe& p : c.probes)
        EXPECT_EQ(image.pixel(p.at), p.colour) << c.name << " at " << p.at.x() << "," << p.at.y();
}

// Adapts a setup written for a concrete shape to the common signature. The static_cast is
// unchecked, so T must match the case's type.
template <typename T>
std::function<void(CCRectItemBase&)> As(std::function<void(T&)> f)
{
    return [f](CCRectItemBase& item) { f(static_cast<T&>(item)); };
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeDrawing,
    testing::Values(
        DrawCase{"rect", CCTypeId::RectItem, nullptr,
                 {{{100, 100}, kFill}, {{20, 20}, kWhite}, {{50, 100}, kLine}, {{100, 151}, kLine}}},
        DrawCase{"round rect", CCTypeId::RoundRectItem, nullptr,
                 {{{100, 100}, kFill}, {{52, 52}, kWhite}, {{50, 100}, kLine}, {{56, 56}, kLine}}},
        DrawCase{"round rect radius limited to half the short side", CCTypeId::RoundRectItem,
                 As<CCRoundRectItem>([](CCRoundRectItem& r) {
                     // At 30 by 100 the default radius of 20 is cut to 15, so the probe at (51,
                     // 52) lies outside the rounded corner.
                     r.SetFrame(QRectF(50, 50, 30, 100));
                 }),
                 {{{65, 100}, kFill}, {{50, 66}, kLine}, {{51, 52}, kWhite}, {{65, 50}, kLine}}},
        DrawCase{"ellipse", CCTypeId::EllipseItem, nullptr,
                 {{{100, 100}, kFill}, {{55, 55}, kWhite}, {{50, 100}, kLine}, {{100, 50}, kLine},
                  {{135, 135}, kLine}}},
        DrawCase{"rhombus", CCTypeId::RhombusItem, nullptr,
                 {{{100, 100}, kFill}, {{60, 60}, kWhite}, {{75, 75}, kLine}, {{140, 140}, kWhite}}},
        DrawCase{"triangle", CCTypeId::TriangleItem, nullptr,
                 {{{100, 120}, kFill}, {{60, 60}, kWhite}, {{100, 150}, kLine}, {{75, 100}, kLine}}},
        DrawCase{"triangle with moved apex", CCTypeId::TriangleItem,
                 As<CCTriangleItem>([](CCTriangleItem& t) { t.SetApex(0.0f); }),
                 {{{60, 120}, kFill}, {{130, 70}, kWhite}, {{51, 100}, kLine}}},
        DrawCase{"trapezoid", CCTypeId::TrapezoidItem, nullptr,
                 {{{100, 100}, kFill}, {{52, 55}, kWhite}, {{100, 50}, kLine}}},
        DrawCase{"trapezoid crossed over", CCTypeId::TrapezoidItem,
                 As<CCTrapezoidItem>([](CCTrapezoidItem& t) { t.SetInset(1.0f); }),
                 {{{100, 140}, kFill}, {{100, 60}, kFill}, {{60, 100}, kWhite},
                  {{100, 100}, kLine}}},
        DrawCase{"sector, top-right quarter missing", CCTypeId::SectorItem, nullptr,
                 {{{80, 120}, kFill}, {{120, 120}, kFill}, {{80, 80}, kFill}, {{125, 75}, kWhite},
                  {{125, 100}, kLine}, {{100, 75}, kLine}}},
        DrawCase{"sector 45 to 360", CCTypeId::SectorItem,
                 As<CCSectorItem>([](CCSectorItem& s) {
                     // The sector runs from 45 degrees round to 360, so the probe at (130, 108),
                     // just below the right-hand edge, stays white.
                     s.startAngle = 4500;
                     s.endAngle = 0;
                 }),
                 {{{125, 75}, kFill}, {{130, 108}, kWhite}, {{110, 130}, kFill}}},
        DrawCase{"sector with equal angles", CCTypeId::SectorItem,
                 As<CCSectorItem>([](CCSectorItem& s) {
                     // With equal angles the whole ellipse is drawn as one sector, with a single
                     // radius line back to the centre.
                     s.startAngle = 3000;
                     s.endAngle = 3000;
                 }),
                 {{{75, 75}, kFill}, {{125, 75}, kFill}, {{75, 125}, kFill}, {{122, 112}, kLine},
                  {{55, 55}, kWhite}}},
        DrawCase{"rotated rect", CCTypeId::RectItem,
                 [](CCRectItemBase& r) {
                     // The 160 by 20 frame turns a quarter about its centre (100, 100) and becomes
                     // upright and 20 wide, so (100, 40) is filled and (40, 100) is not.
                     r.SetFrame(QRectF(20, 90, 160, 20));
                     r.rotation = 9000.0f;
                 },
                 {{{100, 40}, kFill}, {{40, 100}, kWhite}}},
        DrawCase{"outline only", CCTypeId::EllipseItem,
                 [](CCRectItemBase& r) { r.fillOn = false; },
                 {{{100, 100}, kWhite}, {{50, 100}, kLine}}},
        DrawCase{"fill only", CCTypeId::RectItem, [](CCRectItemBase& r) { r.lineOn = false; },
                 {{{100, 100}, kFill}, {{49, 100}, kWhite}}}));

TEST(ShapeDrawingCull, NothingIsDrawnOutsideTheClip)
{
    auto rect = MakeStyled(CCTypeId::RectItem, QRectF(50, 50, 100, 100));
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter g(&image);
    g.setClipRect(QRect(0, 0, 40, 40));
    // Draw must respect the clip and put the painter back as it found it. After clipping is
    // switched off, the black point at (0, 0) proves that the pen and clip still work.
    rect->Draw(g, CCDrawContext{});
    g.setClipping(false);
    g.setPen(Qt::black);
    g.drawPoint(0, 0);   // the painter's state came back intact
    g.end();
    EXPECT_EQ(image.pixel(100, 100), kWhite);
    EXPECT_EQ(image.pixel(0, 0), 0xFF000000u);
}

TEST(ShapeHandles, HandlesAndControlPointsAreDrawnInWindowPixels)
{
    auto triangle = MakeStyled(CCTypeId::TriangleItem, QRectF(50, 50, 100, 100));
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter g(&image);
    CCHandleContext view;
    // Zoom 200 doubles coordinates. The frame edge at x = 50 lands at 100, the middle height 100
    // at 200, and the apex (100, 50) near (200, 100).
    view.zoom = 200.0;
    triangle->DrawHandles(g, view, nullptr);
    g.end();
    EXPECT_EQ(image.pixel(100, 200), kWhite);          // left middle handle, inside
    EXPECT_EQ(image.pixel(95, 200), 0xFF000000u);      // its outline
    EXPECT_EQ(image.pixel(200, 102), 0xFFFF0000u);     // apex control point
    EXPECT_EQ(image.pixel(200, 200), kWhite);          // inside the frame: nothing
}

// ---- commands --------------------------------------------------------------------------

TEST(ShapeCommands, AspectAndConversionCommands)
{
    auto rect = MakeStyled(CCTypeId::SectorItem, QRectF(0, 0, 200, 100));
    CCmdUI ui;
    ASSERT_TRUE(rect->UpdateCommandUI(CCCommand::AdjustAspect, ui));
    EXPECT_TRUE(ui.enabled);
    auto answer = rect->OnCommand(CCCommand::AdjustAspect);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->applyAsChange);
    // AdjustAspect squares the frame on its shorter side, 200 by 100 becoming 100 by 100. After
    // that the command has nothing to do, so it returns nothing and is disabled.
    rect->ExecuteCommand(CCCommand::AdjustAspect);
    EXPECT_EQ(rect->GetFrame(), QRectF(0, 0, 100, 100));
    EXPECT_FALSE(rect->OnCommand(CCCommand::AdjustAspect));
    rect->UpdateCommandUI(CCCommand::AdjustAspect, ui);
    EXPECT_FALSE(ui.enabled);
    ASSERT_TRUE(rect->UpdateCommandUI(CCCommand::ConvertToPolygon, ui));
    EXPECT_TRUE(ui.enabled);
    auto convert = rect->OnCommand(CCCommand::ConvertToPolygon);
    ASSERT_TRUE(convert);
    EXPECT_TRUE(bool(convert->action));
}

TEST(ShapeCommands, PolygonOutlineOfTheRectangleFamily)
{
    auto rect = MakeStyled(CCTypeId::RectItem, QRectF(0, 0, 200, 100));
    CCPolygonOutline o = rect->GetPolygonOutline();
    // The outline starts at the bottom-left corner and runs up, across and down.
    EXPECT_EQ(o.points, (QVector<QPointF>{{0, 100}, {0, 0}, {200, 0}, {200, 100}}));
    rect->rotation = 9000.0f;
    o = rect->GetPolygonOutline();
    // A quarter turn about the centre (100, 50) sends (0, 100) to (50, -50), and so on for the
    // other corners.
    EXPECT_EQ(o.points, (QVector<QPointF>{{50, -50}, {150, -50}, {150, 150}, {50, 150}}));

    auto round = std::static_pointer_cast<CCRoundRectItem>(
        MakeStyled(CCTypeId::RoundRectItem, QRectF(0, 0, 200, 100)));
    o = round->GetPolygonOutline();
    ASSERT_EQ(o.points.size(), 8);
    // With radius 20 the outline starts where the bottom-left arc begins and alternates arcs and
    // straight edges.
    EXPECT_EQ(o.points[0], QPointF(20, 100));
    EXPECT_EQ(o.points[7], QPointF(180, 100));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(o.elements[i].kind, i % 2 ? CCOutlineElement::Linear : CCOutlineElement::Arc);
    // A quarter circle: its arc passes through the corner's 45 degree point.
    QPointF centre;
    double radius, start, sweep;
    ASSERT_TRUE(o.elements[0].ArcGeometry(o.points[0], o.points[1], centre, radius, start, sweep));
    EXPECT_NEAR(centre.x(), 20, 1e-4);
    EXPECT_NEAR(centre.y(), 80, 1e-4);
    EXPECT_NEAR(radius, 20, 1e-4);
    EXPECT_NEAR(sweep, 90, 1e-3);

    // A width of 40 equals twice the radius, so the top and bottom edges vanish and two arcs meet
    // at (20, 0).
    round->SetFrame(QRectF(0, 0, 40, 100));   // no straight top or bottom
    o = round->GetPolygonOutline();
    ASSERT_EQ(o.points.size(), 6);
    EXPECT_EQ(o.points[3], QPointF(20, 0));
    EXPECT_EQ(o.elements[3].kind, CCOutlineElement::Arc);
    EXPECT_EQ(o.elements[5].kind, CCOutlineElement::Arc);

    round->radius = 0.0f;
    // With no radius only the four corners remain.
    EXPECT_EQ(round->GetPolygonOutline().points.size(), 4);

    auto ellipse = MakeStyled(CCTypeId::EllipseItem, QRectF(0, 0, 200, 100));
    o = ellipse->GetPolygonOutline();
    // The ellipse outline is the four edge midpoints joined by Beziers.
    EXPECT_EQ(o.points, (QVector<QPointF>{{100, 100}, {0, 50}, {100, 0}, {200, 50}}));
    for (const CCOutlineElement& e : o.elements)
        EXPECT_EQ(e.kind, CCOutlineElement::Bezier);
}

// ---- command line ----------------------------------------------------------------------

TEST(ShapeInfo, InfoListsEachShapesParameters)
{
    CProjectData project;
    project.data = std::make_shared<CCData>();
    for (int type : kShapeTypes)
        project.data->items.push_back(MakeStyled(type, QRectF(1, 2, 30, 40)));
    // Item 3 is the triangle, by kShapeTypes' order.
    std::static_pointer_cast<CCTriangleItem>(project.data->items[3])->SetApex(0.25f);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shapes.PlexaProject"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(StoreToBytes([&project](CArchive& ar) { project.Serialize(ar); }));
    file.close();

    QProcess process;
    // Runs the built program with --info on the stored project and parses the JSON it prints.
    process.start(PlexaBinary(), {QStringLiteral("--info"), path});
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QJsonArray items =
        QJsonDocument::fromJson(process.readAllStandardOutput()).object()[QStringLiteral("items")].toArray();
    ASSERT_EQ(items.size(), 7);
    EXPECT_EQ(items[0].toObject()[QStringLiteral("class")].toString(), QStringLiteral("CCRectItem"));
    EXPECT_EQ(items[1].toObject()[QStringLiteral("radius")].toDouble(), 20.0);
    EXPECT_EQ(items[3].toObject()[QStringLiteral("apex")].toDouble(), 0.25);
    EXPECT_EQ(items[4].toObject()[QStringLiteral("endAngle")].toDouble(), -9000.0);
    // The expected value is 0.1f widened to double, because the inset is held as a float.
    EXPECT_EQ(items[5].toObject()[QStringLiteral("inset")].toDouble(), 0.1f);
    EXPECT_EQ(items[6].toObject()[QStringLiteral("outline")].toArray().size(), 4);
}

} // namespace

namespace {

TEST(ShapeBounds, BoundsFollowTheRotatedOutline)
{
    auto ellipse = MakeStyled(CCTypeId::EllipseItem, QRectF(0, 0, 200, 100));
    ellipse->rotation = 4500.0f;
    // An ellipse with semi-axes 100 and 50 turned 45 degrees spans
    // sqrt((100^2 + 50^2) / 2) on either side of its centre (the cubic
    // approximation bulges out by a few hundredths).
    const double half = std::sqrt((100.0 * 100.0 + 50.0 * 50.0) / 2.0);
    const QRectF b = ellipse->GetBounds();
    EXPECT_NEAR(b.left(), 100 - half, 0.05);
    EXPECT_NEAR(b.top(), 50 - half, 0.05);
    EXPECT_NEAR(b.width(), 2 * half, 0.1);
    // The frame's corners reach further than the outline does.
    const QRectF loose = CCGeometry::RotatedBounds(ellipse->GetFrame(), 45.0);
    EXPECT_LT(loose.left(), b.left() - 10);
    EXPECT_TRUE(ellipse->IsInsideRect(b.adjusted(-0.01, -0.01, 0.01, 0.01)));

    auto rect = MakeStyled(CCTypeId::RectItem, QRectF(0, 0, 200, 100));
    rect->rotation = 9000.0f;
    // A turned rectangle's outline is its corners, so its bounds are exact.
    EXPECT_EQ(rect->GetBounds(), QRectF(50, -50, 100, 200));
    auto round = MakeStyled(CCTypeId::RoundRectItem, QRectF(0, 0, 200, 100));
    round->rotation = 9000.0f;
    const QRectF rb = round->GetBounds();
    EXPECT_NEAR(rb.left(), 50, 1e-9);
    EXPECT_NEAR(rb.height(), 200, 1e-9);
}

} // namespace

namespace {

TEST(OutlineElements, DefaultArcGeometry)
{
    QPointF centre;
    double radius, start, sweep;
    // The chord is 100 long and the bulge is 0.25, so the sagitta is 25. The radius is (50² + 25²)
    // / (2·25) = 62.5, the centre lies 37.5 from the chord at (50, 37.5), and the sweep is
    // 2·asin(50 / 62.5) ≈ 106.26 degrees.
    ASSERT_TRUE(CCOutlineElement::MakeArc(-0.25f).ArcGeometry(QPointF(0, 0), QPointF(100, 0), centre,
                                                               radius, start, sweep));
    EXPECT_NEAR(centre.x(), 50, 1e-9);
    EXPECT_NEAR(centre.y(), 37.5, 1e-9);
    EXPECT_NEAR(radius, 62.5, 1e-9);
    EXPECT_NEAR(start, -143.1301, 1e-4);
    EXPECT_NEAR(sweep, 106.2602, 1e-4);
    // A zero bulge is a straight segment, which has no circle.
    EXPECT_FALSE(CCOutlineElement::MakeArc(0.0f).ArcGeometry(QPointF(0, 0), QPointF(100, 0), centre,
                                                              radius, start, sweep));
    double along, across;
    // along is the point's projection along the chord as a fraction of its length; across is its
    // distance from the chord as a fraction of that length.
    CCOutlineElement::ToChord(QPointF(0, 0), QPointF(100, 0), QPointF(30, -20), along, across);
    EXPECT_DOUBLE_EQ(along, 0.3);
    EXPECT_DOUBLE_EQ(across, 0.2);   // left of travel on the y-down canvas
    EXPECT_EQ(CCOutlineElement::FromChord(QPointF(0, 0), QPointF(100, 0), along, across),
              QPointF(30, -20));
}

TEST(ShapeCopies, ClonesDrawIndependently)
{
    auto triangle = std::static_pointer_cast<CCTriangleItem>(
        MakeStyled(CCTypeId::TriangleItem, QRectF(50, 50, 100, 100)));
    // The original is drawn before cloning so that its cached geometry is filled; a clone sharing
    // that cache would then draw the old apex.
    Render(*triangle);   // fills the original's caches
    auto copy = std::static_pointer_cast<CCTriangleItem>(triangle->Clone());
    copy->SetApex(0.0f);
    EXPECT_EQ(Render(*copy).pixel(60, 100), kFill);
    EXPECT_EQ(Render(*triangle).pixel(60, 100), kWhite);
}

} // namespace
