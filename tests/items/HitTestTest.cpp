/*
 * Checks how rectangle-based items answer hit tests: distances around the stroke and fill, rounded
 * corners, ellipses, rotation, the frame border helper, and on selected items the order in which
 * frame handles, control points and the radius handle are tried. Each test builds a shape, probes
 * it with a CHitTestParam from Param and inspects the returned record, whose concrete kind is
 * checked with IsKind or KindCast. A null result means a miss.
 */
#include "ItemTestSupport.h"
#include "items/CCEllipseItem.h"
#include "items/CCGeometry.h"
#include "items/CCRectItem.h"
#include "items/CCRoundRectItem.h"
#include "items/CCTriangleItem.h"

#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

std::shared_ptr<CHitTestResultRectItemBase> AsRect(const std::shared_ptr<CHitTestResultItem>& r)
{
    // Gives the record kind that carries handle id and press point, or null when the result is of
    // another kind.
    return KindCast<CHitTestResultRectItemBase>(r);
}

// Rectangle (100, 100, 200, 100) with a 4 px outline: the stroke band runs
// from 98 to 102 on the left edge.
struct BandCase
{
    const char* name;
    bool fillOn;
    double x, y;
    bool hit;
    float distance;
};

class RectBodyTest : public ItemTest, public testing::WithParamInterface<BandCase> {};

TEST_P(RectBodyTest, DistanceAroundTheStroke)
{
    const BandCase& c = GetParam();
    auto rect = MakeShape<CCRectItem>(QRectF(100, 100, 200, 100), 4.0f, c.fillOn);
    const auto r = rect->HitTest(Param(c.x, c.y, 5.0), false);
    ASSERT_EQ(r != nullptr, c.hit) << c.name;
    if (!r)
        return;
    EXPECT_TRUE(r->hit);
    EXPECT_FLOAT_EQ(r->distance, c.distance) << c.name;
    // Body hits carry cursor kind 9, the same kind border hits on selected items get.
    EXPECT_EQ(r->cursorKind, 9);
    EXPECT_TRUE(IsKind<CHitTestResultRectItem>(*r));
}

// With tolerance 5 around the band 98 to 102, x = 95 is 3 outside, 105 is 3 inside and 92 is 6
// away and misses. At (95, 95) the nearest band point is its corner (98, 98), so the distance is
// hypot(3, 3).
INSTANTIATE_TEST_SUITE_P(
    Cases, RectBodyTest,
    testing::Values(BandCase{"3 px outside the stroke", false, 95, 150, true, 3.0f},
                    BandCase{"3 px inside the stroke", false, 105, 150, true, 3.0f},
                    BandCase{"on the stroke", false, 100, 150, true, 0.0f},
                    BandCase{"beyond tolerance outside", false, 92, 150, false, 0.0f},
                    BandCase{"outer corner region is Euclidean", false, 95, 95, true,
                             float(std::hypot(3.0, 3.0))},
                    BandCase{"middle of an unfilled rectangle", false, 200, 150, false, 0.0f},
                    BandCase{"middle of a filled rectangle", true, 200, 150, true, 0.0f},
                    BandCase{"outside a filled rectangle", true, 95, 150, true, 3.0f}));

TEST_F(ItemTest, RoundRectCornersFollowTheArc)
{
    // Radius 20: the top-left arc is centred on (120, 120).
    auto round = MakeShape<CCRoundRectItem>(QRectF(100, 100, 200, 100), 4.0f, false);
    round->radius = 20.0f;
    const double diag = 20.0 / std::sqrt(2.0);
    // On the arc, at the frame's corner (far outside the arc), and just inside it.
    auto onArc = round->HitTest(Param(120 - diag, 120 - diag, 5.0), false);
    ASSERT_TRUE(onArc);
    EXPECT_NEAR(onArc->distance, 0.0, 1e-4);
    // The frame corner is about 28.3 from the arc centre, 6.3 beyond the outer band edge at 22, so
    // it is out of tolerance.
    EXPECT_FALSE(round->HitTest(Param(100, 100, 5.0), false));
    auto inside = round->HitTest(Param(120 - 15 / std::sqrt(2.0), 120 - 15 / std::sqrt(2.0)), false);
    ASSERT_TRUE(inside);
    EXPECT_NEAR(inside->distance, 3.0, 1e-4);   // 18 - 15
    // Straight parts behave like the rectangle.
    auto edge = round->HitTest(Param(200, 97), false);
    ASSERT_TRUE(edge);
    // y = 97 is 1 px outside the band that starts at 98.
    EXPECT_FLOAT_EQ(edge->distance, 1.0f);
}

TEST_F(ItemTest, OutlineShapesUseTheStrokeThenTheFill)
{
    auto ellipse = MakeShape<CCEllipseItem>(QRectF(100, 100, 200, 100), 4.0f, false);
    auto onStroke = ellipse->HitTest(Param(100, 150), false);
    ASSERT_TRUE(onStroke);
    EXPECT_FLOAT_EQ(onStroke->distance, 0.0f);
    auto nearStroke = ellipse->HitTest(Param(96, 150), false);
    ASSERT_TRUE(nearStroke);
    EXPECT_FLOAT_EQ(nearStroke->distance, 2.5f);   // tolerance / 2
    EXPECT_FALSE(ellipse->HitTest(Param(200, 150), false));
    EXPECT_FALSE(ellipse->HitTest(Param(102, 102), false));   // frame corner, off the ellipse

    ellipse->fillOn = true;
    auto middle = ellipse->HitTest(Param(200, 150), false);
    ASSERT_TRUE(middle);
    EXPECT_FLOAT_EQ(middle->distance, 0.0f);
    // A filled outline shape answers with the line-base record kind.
    EXPECT_TRUE(IsKind<CHitTestResultRectLineItemBase>(*middle));
}

TEST_F(ItemTest, RotatedItemsAreTestedInTheirOwnFrame)
{
    // A 200 x 20 bar turned a quarter: it now stands upright through (200, 110).
    auto bar = MakeShape<CCRectItem>(QRectF(100, 100, 200, 20), 2.0f, true);
    // 9000 is 90 degrees about the centre (200, 110), so the bar covers x 190 to 210 and y 10 to
    // 210; (120, 110), inside the unturned bar, now misses.
    bar->rotation = 9000.0f;
    EXPECT_TRUE(bar->HitTest(Param(200, 30, 0.0), false));
    EXPECT_FALSE(bar->HitTest(Param(120, 110, 0.0), false));
    // Turning (200, 30) back by 90 degrees about the centre gives (120, 110), which is stored as
    // the press point.
    auto r = AsRect(bar->HitTest(Param(200, 30, 0.0), false));
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->pressX, 120.0, 1e-4);   // press point in the unrotated frame
    EXPECT_NEAR(r->pressY, 110.0, 1e-4);
}

TEST(FrameBorderTest, HitsNearTheBorderOnly)
{
    const QRectF r(0, 0, 100, 50);
    // For (0, 0, 100, 50) with tolerance 5, (-3, -4) is exactly 5 from the corner and still hits,
    // so the bound is inclusive; misses still report their distance, such as 25 from the middle.
    struct Case { QPointF p; bool hit; float distance; } cases[] = {
        {{-3, 25}, true, 3.0f},  {{3, 25}, true, 3.0f},   {{50, 25}, false, 25.0f},
        {{-3, -4}, true, 5.0f},  {{104, 56}, false, float(std::hypot(4.0, 6.0))},
    };
    for (const Case& c : cases) {
        const CCItem::HITTESTRECTFRAMERESULT res = CCRectItemBase::HitTestRectFrame(r, c.p, 5.0);
        EXPECT_EQ(res.hit, c.hit) << c.p.x() << "," << c.p.y();
        EXPECT_FLOAT_EQ(res.distance, c.distance);
    }
}

TEST_F(ItemTest, SelectedItemAnswersHandlesThenItsBorder)
{
    auto rect = MakeShape<CCRectItem>(QRectF(100, 100, 200, 100));
    // Not selected: no handle pass at all.
    EXPECT_FALSE(rect->HitTest(Param(100, 100, 5.0, false), true));

    // Each handle hits at distance 0 with a cursor kind equal to its id; (98, 97) and (303, 100)
    // show that presses a few pixels off still pick the handle.
    struct Case { QPointF p; int handle; } cases[] = {
        {{100, 150}, 1}, {{98, 97}, 2}, {{200, 104}, 3}, {{303, 100}, 4},
        {{300, 150}, 5}, {{300, 200}, 6}, {{200, 200}, 7}, {{100, 200}, 8},
    };
    for (const Case& c : cases) {
        auto r = AsRect(rect->HitTest(Param(c.p.x(), c.p.y(), 5.0, true), true));
        ASSERT_TRUE(r) << c.handle;
        EXPECT_EQ(r->handleId, c.handle);
        EXPECT_EQ(r->cursorKind, c.handle);
        EXPECT_FLOAT_EQ(r->distance, 0.0f);
    }
    // Along an edge between handles: the border, as a body hit.
    auto border = AsRect(rect->HitTest(Param(150, 102, 5.0, true), true));
    ASSERT_TRUE(border);
    EXPECT_EQ(border->handleId, 0);
    EXPECT_EQ(border->cursorKind, 9);
    EXPECT_FLOAT_EQ(border->distance, 2.0f);
    // The middle is too far from the border and, with nothing else there, misses.
    EXPECT_FALSE(rect->HitTest(Param(200, 150, 5.0, true), true));

    // With several items selected the handles are not offered.
    CHitTestParam many = Param(100, 150, 5.0, true);
    many.moreThanOneSelected = true;
    auto r = AsRect(rect->HitTest(many, true));
    ASSERT_TRUE(r);
    // With several items selected the same press becomes a border hit with handle 0.
    EXPECT_EQ(r->handleId, 0);
}

TEST_F(ItemTest, TinyFrameTieGoesToTheFirstTestedHandle)
{
    // 10 px high: the point midway between top-left (100, 100) and left
    // middle (100, 105) is equally near both; top-left is tested first.
    auto rect = MakeShape<CCRectItem>(QRectF(100, 100, 10, 10));
    auto r = AsRect(rect->HitTest(Param(100, 102.5, 5.0, true), true));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->handleId, 2);
}

TEST_F(ItemTest, HandleCursorTurnsWithTheItem)
{
    auto rect = MakeShape<CCRectItem>(QRectF(100, 100, 200, 100));
    // The cases fit shifting the cursor one step per 45 degrees, wrapping within 1 to 8: 90
    // degrees moves handle 3 to 5, and 179.99 degrees rounds to four steps, so handle 5 wraps to
    // 1.
    struct Case { float rotation; int handle; QPointF at; int cursor; } cases[] = {
        {9000.0f, 3, {200, 100}, 5},  {9000.0f, 1, {100, 150}, 3},
        {4500.0f, 1, {100, 150}, 2},  {-9000.0f, 3, {200, 100}, 1},
        {17999.0f, 5, {300, 150}, 1},
    };
    for (const Case& c : cases) {
        rect->rotation = c.rotation;
        // The handle position is turned about the centre by the rotation in degrees.
        const QPointF p = CCGeometry::RotatePoint(c.at, rect->GetCenter(), c.rotation / 100.0);
        auto r = AsRect(rect->HitTest(Param(p.x(), p.y(), 5.0, true), true));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->handleId, c.handle);
        EXPECT_EQ(r->cursorKind, c.cursor) << c.rotation;
    }
}

TEST_F(ItemTest, ControlPointsAndRadiusHandleComeBeforeFrameHandles)
{
    auto triangle = MakeShape<CCTriangleItem>(QRectF(100, 100, 200, 100));
    // The apex sits on the top-middle frame handle and wins over it.
    auto r = KindCast<CHitTestResultRectLineItemBase>(
        triangle->HitTest(Param(202, 101, 5.0, true), true));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->controlPoint, 0);
    EXPECT_EQ(r->handleId, 0);
    EXPECT_EQ(r->cursorKind, 17);
    // Pressed at (202, 101) on the apex at (200, 100), the record keeps the grab offset that later
    // drags carry over.
    EXPECT_FLOAT_EQ(r->grabDx, 2.0f);
    EXPECT_FLOAT_EQ(r->grabDy, 1.0f);

    // Below the size minimum control points are neither offered nor hit.
    triangle->SetFrame(QRectF(100, 100, 200, 1.5));
    auto small = KindCast<CHitTestResultRectLineItemBase>(
        triangle->HitTest(Param(200, 100, 5.0, true), true));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->controlPoint, -1);
    // A 1.5 px high frame offers no control point, so the press falls to the top-middle frame
    // handle 3.
    EXPECT_EQ(small->handleId, 3);

    auto round = MakeShape<CCRoundRectItem>(QRectF(100, 100, 200, 100));
    round->radius = 30.0f;
    // With radius 30 the radius handle sits near (130, 100); a press 1 px off in each axis starts
    // a radius drag.
    auto rr = KindCast<CHitTestResultRoundRectItem>(round->HitTest(Param(131, 99, 5.0, true), true));
    ASSERT_TRUE(rr);
    EXPECT_TRUE(rr->radiusDrag);
    EXPECT_EQ(rr->cursorKind, 17);
}

TEST(RecordNames, KindsAnswerForThemselvesAndTheirBases)
{
    CHitTestResultRoundRectItem round;
    EXPECT_EQ(round.GetTypeName(), QStringLiteral("CHitTestResultRoundRectItem"));
    for (const char16_t* name : {u"CHitTestResultRoundRectItem", u"CHitTestResultRectItem",
                                 u"CHitTestResultRectItemBase", u"CHitTestResultItem"})
        EXPECT_TRUE(round.IsTypeOf(QStringView(name)));
    EXPECT_FALSE(round.IsTypeOf(u"CHitTestResultRectLineItemBase"));

    std::shared_ptr<CHitTestResultItem> plain = std::make_shared<CHitTestResultItem>();
    EXPECT_FALSE(KindCast<CHitTestResultRectItemBase>(plain));
    // A fresh result holds the largest float distance.
    EXPECT_EQ(plain->distance, std::numeric_limits<float>::max());
}

} // namespace
