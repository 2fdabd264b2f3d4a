/*
 * Tests the rectangle and sector balloon items. Outlines built by OutlineFor must put the two tail
 * cuts on the body and on rays from the frame centre, and every arc piece must run on a corner
 * circle of the body. Dragging each control point must change the matching item parameter. Canvas
 * maps unit points to pixels. BodyDistance and OnRay measure where a mapped point lands.
 * DragControl drives a drag in the order hit test, OnMouseSelect, TrackHandleDrag,
 * ApplyHandleDrag. Angles are in hundredths of a degree, so 9000 points straight down on this
 * y-down canvas.
 */
#include "ItemTestSupport.h"
#include "items/CCCompoundShapeSupport.h"
#include "items/CCRectBalloonItem.h"
#include "items/CCSectorBalloonItem.h"
#include "items/CDrawResources.h"
#include "items/COnMouseSelectResultItem.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

// Short aliases keep the expected element-kind tables readable.
constexpr auto L = CCOutlineElement::Linear;
constexpr auto A = CCOutlineElement::Arc;

QPointF Canvas(const CCRectLineItemBase& item, const CCUnitPoint& p)
{
    return CCRectLineItemBase::MapUnit(item.GetFrame(), p);
}

// Signed distance of `p` from the outline of the rounded rectangle.
double BodyDistance(const QRectF& frame, double r, const QPointF& p)
{
    // q is how far |p - centre| reaches past the rectangle shrunk by r on each side; for frame
    // 200x100, r = 20, p = (100, 100): qx = 0 - 80 = -80 and qy = 50 - 30 = 20.
    const double qx = std::fabs(p.x() - frame.center().x()) - (frame.width() / 2 - r);
    const double qy = std::fabs(p.y() - frame.center().y()) - (frame.height() / 2 - r);
    // Outside the shrunk box the hypot term gives the corner-rounded distance and inside it the
    // min term goes negative; the example gives hypot(0, 20) + 0 - 20 = 0, which is on the bottom
    // edge.
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

// True when `p` lies on the ray from the frame centre in direction `angle`.
::testing::AssertionResult OnRay(const QRectF& frame, double angle, const QPointF& p)
{
    const QPointF d = CCCompoundShape::DirectionVector(frame, angle);
    const QPointF v = p - frame.center();
    // The cross product divided by |d| is the perpendicular distance in pixels from the line
    // through the centre.
    const double cross = (d.x() * v.y() - d.y() * v.x()) / std::hypot(d.x(), d.y());
    // The positive dot product rejects points on the opposite half of the line, which would also
    // have a near-zero cross.
    if (std::fabs(cross) < 1e-3 && d.x() * v.x() + d.y() * v.y() > 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "(" << p.x() << ", " << p.y() << ") is " << cross << " px off the ray at " << angle;
}

// Presses control point `index` and drags the pointer to `to`; answers the
// status text of the press.
QString DragControl(CCRectLineItemBase& item, int index, QPointF to, int keys = 0)
{
    // The control point is looked up from a freshly built outline, so its index must match the
    // item's current control-point order.
    const QPointF at = Canvas(item, item.OutlineFor(item.GetFrame()).controlPoints[index]);
    const CHitTestParam param = Param(at.x(), at.y(), 5.0, true);
    auto hit = KindCast<CHitTestResultRectLineItemBase>(item.HitTest(param, true));
    // A miss is recorded as a test failure and the drag is skipped, so later checks fail on
    // unchanged parameters instead of crashing.
    EXPECT_TRUE(hit && hit->controlPoint == index) << index;
    if (!hit || hit->controlPoint != index)
        return QString();
    // The press comes first because it supplies the status text, and track must come before apply
    // so the apply step has a pointer position to use.
    auto select = item.OnMouseSelect(nullptr, param, keys, hit);
    item.TrackHandleDrag(to, keys, hit);
    item.ApplyHandleDrag(hit);
    return select ? select->statusText : QString();
}

// ---- rectangle balloon ----------------------------------------------------------------

struct CutCase
{
    const char* name;
    // tau is the tail direction and beta its half-width, both in hundredths of a degree; corner is
    // the corner-radius ratio.
    float corner, tau, beta;
    // Points are in canvas pixels and listed in outline order.
    std::vector<QPointF> body;   // outline points after the first cut, before the last
    std::vector<CCOutlineElement::Kind> kinds;
};

class RectBalloonCuts : public testing::TestWithParam<CutCase> {};

TEST_P(RectBalloonCuts, CutsLieOnTheBodyAndOnTheirDirections)
{
    const CutCase& c = GetParam();
    const QRectF frame(0, 0, 200, 100);
    CCRectBalloonItem balloon;
    balloon.SetFrame(frame);
    balloon.cornerRatio = c.corner;
    balloon.tailAngle = c.tau;
    balloon.tailHalfWidth = c.beta;
    const double r = balloon.CornerRadius(frame);
    const auto o = balloon.OutlineFor(frame);
    // The outline is tip, first cut, body points, last cut, so it has body.size() + 3 points.
    ASSERT_EQ(o.points.size(), qsizetype(c.body.size() + 3)) << c.name;
    // The outline is closed, so element i runs from point i to point i + 1 and there is one
    // element per point.
    ASSERT_EQ(o.elements.size(), o.points.size());

    const QPointF first = Canvas(balloon, o.points[1]);
    const QPointF last = Canvas(balloon, o.points.last());
    // The first cut sits at tau + beta and the last at tau - beta, so the body is walked from the
    // far side of the gap round to the near side.
    EXPECT_TRUE(OnRay(frame, c.tau + c.beta, first)) << c.name;
    EXPECT_TRUE(OnRay(frame, c.tau - c.beta, last)) << c.name;
    EXPECT_NEAR(BodyDistance(frame, r, first), 0.0, 1e-3) << c.name;
    EXPECT_NEAR(BodyDistance(frame, r, last), 0.0, 1e-3) << c.name;
    for (size_t i = 0; i < c.body.size(); ++i) {
        const QPointF p = Canvas(balloon, o.points[qsizetype(i) + 2]);
        EXPECT_NEAR(p.x(), c.body[i].x(), 1e-3) << c.name << " point " << i + 2;
        EXPECT_NEAR(p.y(), c.body[i].y(), 1e-3) << c.name << " point " << i + 2;
    }
    for (qsizetype i = 0; i < o.elements.size(); ++i) {
        EXPECT_EQ(o.elements[i].kind, c.kinds[size_t(i)]) << c.name << " element " << i;
        if (o.elements[i].kind != A)
            continue;
        // Every arc piece runs on a corner circle of the body.
        QPointF centre;
        double radius, start, sweep;
        const QPointF from = Canvas(balloon, o.points[i]);
        // The modulo closes the last element back onto the tip at point 0.
        const QPointF to = Canvas(balloon, o.points[(i + 1) % o.points.size()]);
        ASSERT_TRUE(o.elements[i].ArcGeometry(from, to, centre, radius, start, sweep));
        EXPECT_NEAR(radius, r, 1e-3) << c.name << " element " << i;
        // Corner centres sit r inside the frame's sides, at 100 ± (100 - r) and 50 ± (50 - r).
        EXPECT_NEAR(std::fabs(centre.x() - 100), 100 - r, 1e-3) << c.name << " element " << i;
        EXPECT_NEAR(std::fabs(centre.y() - 50), 50 - r, 1e-3) << c.name << " element " << i;
        EXPECT_GT(sweep, 0.0);
        // A cut may split a corner, so an arc piece can be shorter than a quarter circle but never
        // longer.
        EXPECT_LE(sweep, 90.0 + 1e-3);
    }
}

// With cornerRatio 0.1 on a 200 px wide frame, r = 20; the body starts at the bottom-left corner
// and runs left, top, right, back to the bottom.
const std::vector<QPointF> kFullBodyFromBottom = {{20, 100}, {0, 80}, {0, 20}, {20, 0},
                                                  {180, 0},  {200, 20}, {200, 80}, {180, 100}};

INSTANTIATE_TEST_SUITE_P(
    CompoundShapes, RectBalloonCuts,
    testing::Values(
        CutCase{"both cuts on the bottom edge", 0.1f, 9000, 1000, kFullBodyFromBottom,
                {L, L, A, L, A, L, A, L, A, L, L}},
        CutCase{"both cuts on one corner arc", 0.1f, 4500, 500,
                {{180, 100}, {20, 100}, {0, 80}, {0, 20}, {20, 0}, {180, 0}, {200, 20}, {200, 80}},
                {L, A, L, A, L, A, L, A, L, A, L}},
        CutCase{"cuts on a corner arc and the right edge", 0.1f, 3000, 2000,
                {{180, 100}, {20, 100}, {0, 80}, {0, 20}, {20, 0}, {180, 0}, {200, 20}},
                {L, A, L, A, L, A, L, A, L, L}},
        CutCase{"square corners, cuts on the bottom and right edges", 0.0f, 3000, 2000,
                {{0, 100}, {0, 0}, {200, 0}}, {L, L, L, L, L, L}},
        CutCase{"no gap: the whole body", 0.1f, 9000, 0,
                {{20, 100}, {0, 80}, {0, 20}, {20, 0}, {180, 0}, {200, 20}, {200, 80}, {180, 100}},
                {L, L, A, L, A, L, A, L, A, L, L}}));

TEST(CompoundShapes, RectBalloonTipAndControlPoints)
{
    CCRectBalloonItem balloon;
    balloon.SetFrame(QRectF(0, 0, 200, 100));
    balloon.tailAngle = 9000.0f;
    const auto o = balloon.OutlineFor(balloon.GetFrame());
    // Straight down: the body is 50 px away, the tip 2 x 0.66 times that.
    EXPECT_NEAR(Canvas(balloon, o.points[0]).x(), 100, 1e-3);
    EXPECT_NEAR(Canvas(balloon, o.points[0]).y(), 116, 1e-3);
    // The handle order is corner radius, tail direction, half-width, tip; the corner handle sits r
    // = 20 along the top edge.
    ASSERT_EQ(o.controlPoints.size(), 4);
    EXPECT_NEAR(Canvas(balloon, o.controlPoints[0]).x(), 20, 1e-3);   // corner handle
    EXPECT_NEAR(Canvas(balloon, o.controlPoints[0]).y(), 0, 1e-3);
    EXPECT_NEAR(Canvas(balloon, o.controlPoints[1]).x(), 100, 1e-3);  // body at tau
    EXPECT_NEAR(Canvas(balloon, o.controlPoints[1]).y(), 100, 1e-3);
    EXPECT_EQ(o.controlPoints[2], o.points[1]);                        // cut at tau + beta
    EXPECT_EQ(o.controlPoints[3], o.points[0]);                        // tip
    const CDrawResources& res = CDrawResources::Get();
    EXPECT_EQ(balloon.GetControlPointBrush(1), res.highlightedBrush);
    EXPECT_EQ(balloon.GetControlPointBrush(2), res.secondaryControlPointBrush);
    EXPECT_EQ(balloon.GetControlPointBrush(3), res.secondaryControlPointBrush);

    CCRectLineItemBase::COutline none;
    // A zero-width frame and a NaN angle both make BuildOutline answer false.
    EXPECT_FALSE(balloon.BuildOutline(QRectF(0, 0, 0, 100), none));
    balloon.tailAngle = std::nanf("");
    EXPECT_FALSE(balloon.BuildOutline(QRectF(0, 0, 200, 100), none));
}

TEST_F(ItemTest, RectBalloonControlDrags)
{
    auto balloon = MakeShape<CCRectBalloonItem>(QRectF(0, 0, 200, 100));
    // 40 px on a 200 px wide frame gives ratio 40 / 200 = 0.2.
    DragControl(*balloon, 0, QPointF(40, 0));
    EXPECT_FLOAT_EQ(balloon->cornerRatio, 0.2f);
    // 190 px asks for 0.95, but the radius is held to half the 100 px height: 50 / 200 = 0.25.
    DragControl(*balloon, 0, QPointF(190, 0));   // at most half the height
    EXPECT_FLOAT_EQ(balloon->cornerRatio, 0.25f);

    // The tail direction, measured on the frame's ellipse; Shift rounds it.
    EXPECT_EQ(DragControl(*balloon, 1, QPointF(200, 100)), QStringLiteral("ドラッグ中  Shift:水平/垂直"));
    EXPECT_NEAR(balloon->tailAngle, 4500.0, 1e-2);
    // (60, 110) normalises to (-0.4, 1.2), about 108 degrees; Shift rounds that to 90.
    DragControl(*balloon, 1, QPointF(60, 110), CCKeys::Shift);
    EXPECT_FLOAT_EQ(balloon->tailAngle, 9000.0f);

    // Half-width: the direction past tau, limited to the maximum.
    DragControl(*balloon, 2, QPointF(0, 100));
    EXPECT_FLOAT_EQ(balloon->tailHalfWidth, 2000.0f);
    // A pointer straight below the centre lies on tau itself, so the half-width falls to 0.
    DragControl(*balloon, 2, QPointF(100, 130));
    EXPECT_NEAR(balloon->tailHalfWidth, 0.0, 1e-3);

    // The tip lands under the pointer (no grid).
    DragControl(*balloon, 3, QPointF(30, 140));
    const auto o = balloon->OutlineFor(balloon->GetFrame());
    EXPECT_NEAR(Canvas(*balloon, o.points[0]).x(), 30, 1e-3);
    EXPECT_NEAR(Canvas(*balloon, o.points[0]).y(), 140, 1e-3);
}

// ---- sector balloon --------------------------------------------------------------------

TEST(CompoundShapes, SectorBalloonIsTheEllipseWithATailGap)
{
    CCSectorBalloonItem balloon;
    balloon.SetFrame(QRectF(0, 0, 200, 100));
    // The defaults give start = tau + beta and end = tau - beta, around an 80 degree tail 10
    // degrees wide on each side.
    EXPECT_FLOAT_EQ(balloon.startAngle, 9000.0f);
    EXPECT_FLOAT_EQ(balloon.endAngle, 7000.0f);
    const auto o = balloon.OutlineFor(balloon.GetFrame());
    // The tip replaces the centre: 0.66 of the unit radius straight down.
    EXPECT_NEAR(o.points[0].u, 0.5 + 0.66 * std::cos(80 * M_PI / 180), 1e-6);
    EXPECT_NEAR(o.points[0].v, 0.5 + 0.66 * std::sin(80 * M_PI / 180), 1e-6);
    EXPECT_EQ(o.elements.first().kind, L);
    EXPECT_EQ(o.elements.last().kind, L);
    EXPECT_NEAR(o.points[1].u, 0.5, 1e-6);   // the gap starts at 90 degrees
    EXPECT_NEAR(o.points[1].v, 1.0, 1e-6);
    ASSERT_EQ(o.controlPoints.size(), 3);
    EXPECT_NEAR(o.controlPoints[0].u, 0.5 + 0.5 * std::cos(80 * M_PI / 180), 1e-6);
    EXPECT_EQ(o.controlPoints[1], o.points[1]);
    EXPECT_EQ(o.controlPoints[2], o.points[0]);
    EXPECT_EQ(balloon.GetControlPointBrush(0), CDrawResources::Get().highlightedBrush);
    EXPECT_EQ(balloon.GetControlPointBrush(2), CDrawResources::Get().secondaryControlPointBrush);

    // Angles fold into [-18000, 18000].
    balloon.tailAngle = 17500.0f;
    // 17500 + 1000 = 18500 folds to 18500 - 36000 = -17500, while 17500 - 1000 = 16500 is already
    // in range.
    balloon.UpdateSectorAngles();
    EXPECT_FLOAT_EQ(balloon.startAngle, -17500.0f);
    EXPECT_FLOAT_EQ(balloon.endAngle, 16500.0f);
}

TEST_F(ItemTest, SectorBalloonControlDrags)
{
    auto balloon = MakeShape<CCSectorBalloonItem>(QRectF(0, 0, 200, 100));
    // (100, 100) is straight down, so tau becomes 9000 and the start angle becomes 9000 + 1000.
    DragControl(*balloon, 0, QPointF(100, 100));   // straight down
    EXPECT_NEAR(balloon->tailAngle, 9000.0, 1e-3);
    EXPECT_NEAR(balloon->startAngle, 10000.0, 1e-3);

    // Past 20 degrees the half-width handle stops at 2000.
    DragControl(*balloon, 1, QPointF(0, 50));
    EXPECT_FLOAT_EQ(balloon->tailHalfWidth, 2000.0f);
    EXPECT_NEAR(balloon->startAngle, 11000.0, 1e-3);
    EXPECT_NEAR(balloon->endAngle, 7000.0, 1e-3);

    // The tip: direction and distance in unit coordinates; it snaps.
    CGridSettings::Application().gridOn = true;
    DragControl(*balloon, 2, QPointF(151, 121));   // snaps to (152, 120)
    // (152, 120) in unit coordinates is (0.76, 1.2), an offset of (0.26, 0.7) from the centre
    // (0.5, 0.5).
    EXPECT_NEAR(balloon->tipDistance, std::hypot(0.26, 0.7), 1e-6);
    const auto o = balloon->OutlineFor(balloon->GetFrame());
    EXPECT_NEAR(Canvas(*balloon, o.points[0]).x(), 152, 1e-3);
    EXPECT_NEAR(Canvas(*balloon, o.points[0]).y(), 120, 1e-3);
}

} // namespace
