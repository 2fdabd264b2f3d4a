#include "lines/CElbowRoute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr double kMargin = 20.0;

enum Side { Left, Top, Right, Bottom };

// The end glued to the middle of one side of `box`.
CElbowEnd On(const QRectF& box, Side side)
{
    const QPointF c = box.center();
    switch (side) {
    case Left:
        return {QPointF(box.left(), c.y()), QPointF(-1, 0), box};
    case Top:
        return {QPointF(c.x(), box.top()), QPointF(0, -1), box};
    case Right:
        return {QPointF(box.right(), c.y()), QPointF(1, 0), box};
    case Bottom:
        break;
    }
    return {QPointF(c.x(), box.bottom()), QPointF(0, 1), box};
}

// Exactly equal (QPointF's == allows for rounding).
bool Same(const QPointF& a, const QPointF& b) { return a.x() == b.x() && a.y() == b.y(); }

CElbowEnd Free(double x, double y) { return {QPointF(x, y), QPointF(), QRectF()}; }

// The first item of every placement, and a second one placed around it.
const QRectF kA(0, 0, 100, 60);
QRectF B(double x, double y) { return QRectF(x, y, 80, 50); }

std::string Str(const QPointF& p) { return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")"; }

std::string Str(const std::vector<QPointF>& route)
{
    std::string s;
    for (const QPointF& p : route)
        s += Str(p) + " ";
    return s;
}

// The length of segment a-b inside the open interior of r.
double Inside(const QPointF& a, const QPointF& b, const QRectF& r)
{
    if (r.isNull())
        return 0;
    if (a.y() == b.y()) {
        if (!(r.top() < a.y() && a.y() < r.bottom()))
            return 0;
        return std::max(0.0, std::min(std::max(a.x(), b.x()), r.right())
                                 - std::max(std::min(a.x(), b.x()), r.left()));
    }
    if (!(r.left() < a.x() && a.x() < r.right()))
        return 0;
    return std::max(0.0, std::min(std::max(a.y(), b.y()), r.bottom())
                             - std::max(std::min(a.y(), b.y()), r.top()));
}

// How much of the route runs inside either item, the first segment's run out
// of the start's own item and the last one's into the end's excepted.
double Crossing(const std::vector<QPointF>& route, const CElbowEnd& start, const CElbowEnd& end)
{
    double inside = 0;
    const size_t last = route.size() - 2;
    for (size_t k = 0; k + 1 < route.size(); ++k) {
        if (k != 0)
            inside += Inside(route[k], route[k + 1], start.obstacle);
        if (k != last)
            inside += Inside(route[k], route[k + 1], end.obstacle);
    }
    return inside;
}

// Runs along `d` (a unit axis vector): parallel, same way.
bool Along(const QPointF& from, const QPointF& to, const QPointF& d)
{
    const QPointF v = to - from;
    return v.x() * d.y() == v.y() * d.x() && QPointF::dotProduct(v, d) > 0;
}

// Every promise of the route's shape: ends exact, only horizontal and vertical
// segments, no empty or collinear neighbours, leaving and arriving along the
// ends' directions.
::testing::AssertionResult IsOrthogonalRoute(const std::vector<QPointF>& route,
                                             const CElbowEnd& start, const CElbowEnd& end)
{
    if (route.size() < 2)
        return ::testing::AssertionFailure() << "fewer than two points";
    if (!Same(route.front(), start.point) || !Same(route.back(), end.point))
        return ::testing::AssertionFailure() << "ends moved: " << Str(route);
    for (size_t k = 0; k + 1 < route.size(); ++k) {
        const QPointF& a = route[k];
        const QPointF& b = route[k + 1];
        if (Same(a, b))
            return ::testing::AssertionFailure() << "empty segment " << k << ": " << Str(route);
        if (a.x() != b.x() && a.y() != b.y())
            return ::testing::AssertionFailure() << "slanted segment " << k << ": " << Str(route);
        if (k + 2 < route.size()) {
            const QPointF& c = route[k + 2];
            if ((a.x() == b.x() && b.x() == c.x()) || (a.y() == b.y() && b.y() == c.y()))
                return ::testing::AssertionFailure() << "collinear at " << k + 1 << ": " << Str(route);
        }
    }
    if (!start.direction.isNull() && !Along(route[0], route[1], start.direction))
        return ::testing::AssertionFailure() << "does not leave along the start's direction: " << Str(route);
    if (!end.direction.isNull() && !Along(route[route.size() - 2], route.back(), -end.direction))
        return ::testing::AssertionFailure() << "does not arrive against the end's direction: " << Str(route);
    return ::testing::AssertionSuccess();
}

struct Placement {
    const char* name;
    CElbowEnd start, end;
    int bends;        // -1: not asserted
    bool roomy;       // far enough apart that the route first runs out by the full margin
    bool avoidable;   // a route around both items exists
};

const Placement kPlacements[] = {
    // Facing sides in line: straight across.
    {"facing in line, right", On(kA, Right), On(B(300, 5), Left), 0, true, true},
    {"facing in line, left", On(kA, Left), On(B(-300, 5), Right), 0, true, true},
    {"facing in line, below", On(kA, Bottom), On(B(10, 300), Top), 0, true, true},
    {"facing in line, above", On(kA, Top), On(B(10, -300), Bottom), 0, true, true},
    // Facing sides offset: across the gap in two bends.
    {"facing offset, right and lower", On(kA, Right), On(B(300, 200), Left), 2, true, true},
    {"facing offset, below and left", On(kA, Bottom), On(B(-200, 300), Top), 2, true, true},
    {"facing offset, far diagonal", On(kA, Right), On(B(5000, 4000), Left), 2, true, true},
    // Perpendicular sides: one corner where it is free.
    {"perpendicular, right and lower, into the top", On(kA, Right), On(B(300, 200), Top), 1, true, true},
    {"perpendicular, right and higher, into the bottom", On(kA, Right), On(B(300, -300), Bottom), 1,
     true, true},
    {"perpendicular, left and lower, into the right", On(kA, Bottom), On(B(-300, 200), Right), 1,
     true, true},
    {"perpendicular, above and left, into the right", On(kA, Top), On(B(-300, -300), Right), 1, true,
     true},
    // ... and around the second item where the corner lies inside it.
    {"perpendicular, in line, into the top", On(kA, Right), On(B(300, 5), Top), 3, true, true},
    // The same side of both: out, across and back in.
    {"same side, right and lower", On(kA, Right), On(B(300, 200), Right), 2, true, true},
    {"same side, top, side by side", On(kA, Top), On(B(300, 5), Top), 2, true, true},
    {"same side, in line: around the second", On(kA, Right), On(B(300, 5), Right), 4, true, true},
    // Backs turned: around both.
    {"back to back, right", On(kA, Left), On(B(300, 5), Right), 4, true, true},
    {"back to back, below", On(kA, Top), On(B(10, 300), Bottom), 4, true, true},
    // Near: the gap is narrower than two margins; the fewest bends win.
    {"near, facing in line", On(kA, Right), On(B(110, 5), Left), 0, false, true},
    {"near, facing offset", On(kA, Right), On(B(110, 100), Left), 2, false, true},
    {"near, perpendicular", On(kA, Right), On(B(70, 150), Top), 1, false, true},
    {"near, same side", On(kA, Bottom), On(B(110, 70), Bottom), 2, false, true},
    // Both ends on one item.
    {"one item, right to top", On(kA, Right), On(kA, Top), 3, true, true},
    {"one item, left to right", On(kA, Left), On(kA, Right), 4, true, true},
    // Free ends.
    {"free ends, diagonal", Free(0, 0), Free(200, 100), 1, false, true},
    {"free ends, in line", Free(0, 0), Free(0, 300), 0, false, true},
    {"free end, right and lower", On(kA, Right), Free(400, 300), 1, true, true},
    {"free end, behind the start", On(kA, Right), Free(-200, 30), 3, true, true},
    {"free start, into the top", Free(-300, -200), On(kA, Top), 1, true, true},
    // A turned item's frame point inside its bounds: the stub runs out of it.
    {"point inside its item", {QPointF(80, 20), QPointF(1, 0), kA}, On(B(300, -5), Left), 0, true,
     true},
    {"point inside its item, around the second", {QPointF(80, 20), QPointF(1, 0), kA},
     On(B(300, 0), Right), 4, true, true},
    {"point inside its item, offset", {QPointF(50, 40), QPointF(0, 1), kA}, On(B(300, 200), Left), 1,
     true, true},
    // No way around.
    {"overlapping items", On(kA, Right), On(B(60, 30), Left), -1, false, false},
    {"end inside the other item", On(kA, Right), Free(50, 30), -1, false, false},
    {"start inside the other item", {QPointF(20, 20), QPointF(0, -1), B(0, 0)}, On(kA, Bottom), -1,
     false, false},
};

TEST(ElbowRoute, PlacementsGiveOrthogonalRoutesAroundBothItemsWithTheFewestBends)
{
    for (const Placement& c : kPlacements) {
        SCOPED_TRACE(c.name);
        const std::vector<QPointF> route = CElbowRoute::Route(c.start, c.end, kMargin);
        EXPECT_TRUE(IsOrthogonalRoute(route, c.start, c.end));
        if (route.size() < 2)
            continue;
        if (c.avoidable) {
            EXPECT_EQ(Crossing(route, c.start, c.end), 0.0) << Str(route);
        }
        if (c.bends >= 0) {
            EXPECT_EQ(int(route.size()) - 2, c.bends) << Str(route);
        }
        // Where the items leave room, a glued end's stub reaches past its
        // item's bounds by the margin before the first bend.
        if (c.roomy && route.size() > 2) {
            const auto clear = [](const CElbowEnd& e, const QPointF& turn) {
                const QRectF& r = e.obstacle;
                if (r.isNull())
                    return true;
                return turn.x() >= r.right() + kMargin || turn.x() <= r.left() - kMargin
                    || turn.y() >= r.bottom() + kMargin || turn.y() <= r.top() - kMargin;
            };
            EXPECT_TRUE(clear(c.start, route[1])) << Str(route);
            EXPECT_TRUE(clear(c.end, route[route.size() - 2])) << Str(route);
        }
        const std::vector<QPointF> again = CElbowRoute::Route(c.start, c.end, kMargin);
        EXPECT_TRUE(std::equal(again.begin(), again.end(), route.begin(), route.end(), Same)) << Str(again);
    }
}

// Whether some route with `bends` bends (at most 2) joins the ends without
// crossing either item. Whether a turning coordinate fits changes only at the
// items' edges and the ends' coordinates: trying those and the values between
// and beyond them tries every case.
bool SomeRouteHasBends(const CElbowEnd& start, const CElbowEnd& end, int bends)
{
    const QPointF a = start.point, b = end.point;
    const bool horizontal = start.direction.y() == 0;
    if (bends < 2) {
        const std::vector<QPointF> route =
            bends == 0 ? std::vector<QPointF>{a, b}
                       : std::vector<QPointF>{a, horizontal ? QPointF(b.x(), a.y()) : QPointF(a.x(), b.y()), b};
        return IsOrthogonalRoute(route, start, end) && Crossing(route, start, end) == 0;
    }
    // Two bends: out along the start's axis to t, across, and in along the same axis.
    const QPointF d0 = start.direction, d1 = end.direction;
    if ((d1.y() == 0) != horizontal)
        return false;
    const auto along = [&](const QPointF& p) { return horizontal ? p.x() : p.y(); };
    const auto across = [&](const QPointF& p) { return horizontal ? p.y() : p.x(); };
    if (across(a) == across(b))
        return false;
    std::vector<double> events{along(a), along(b)};
    for (const QRectF& r : {start.obstacle, end.obstacle}) {
        events.push_back(horizontal ? r.left() : r.top());
        events.push_back(horizontal ? r.right() : r.bottom());
    }
    std::sort(events.begin(), events.end());
    std::vector<double> tries{events.front() - 1, events.back() + 1};
    for (size_t k = 0; k < events.size(); ++k) {
        tries.push_back(events[k]);
        if (k + 1 < events.size())
            tries.push_back((events[k] + events[k + 1]) / 2);
    }
    for (double t : tries) {
        // Leaves along d0, arrives against d1.
        if ((t - along(a)) * along(d0) <= 0 || (along(b) - t) * along(d1) >= 0)
            continue;
        const std::vector<QPointF> route =
            horizontal ? std::vector<QPointF>{a, QPointF(t, a.y()), QPointF(t, b.y()), b}
                       : std::vector<QPointF>{a, QPointF(a.x(), t), QPointF(b.x(), t), b};
        if (Crossing(route, start, end) == 0)
            return true;
    }
    return false;
}

TEST(ElbowRoute, EverySideToEverySideAroundTheFirstItemAvoidsBothInTheFewestBends)
{
    // The second item at every place around the first, near and far, each
    // side to each side: whenever the items are apart, a route around them
    // exists; the route takes one, in at most four bends, and no route around
    // has two bends fewer (the sides fix whether the count is odd or even).
    const Side sides[] = {Left, Top, Right, Bottom};
    for (double x = -260; x <= 300; x += 20) {
        const double step = x > -100 && x < 200 ? 10 : 25;
        for (double y = -230; y <= 270; y += step) {
            const QRectF b = B(x + 3, y + 3);
            if (b.intersects(kA))
                continue;
            for (Side s0 : sides) {
                for (Side s1 : sides) {
                    const CElbowEnd start = On(kA, s0), end = On(b, s1);
                    SCOPED_TRACE(Str(b.topLeft()) + " sides " + std::to_string(s0) + " to "
                                 + std::to_string(s1));
                    const std::vector<QPointF> route = CElbowRoute::Route(start, end, kMargin);
                    ASSERT_TRUE(IsOrthogonalRoute(route, start, end));
                    ASSERT_EQ(Crossing(route, start, end), 0.0) << Str(route);
                    const int bends = int(route.size()) - 2;
                    ASSERT_LE(bends, 4) << Str(route);
                    if (bends >= 2) {
                        ASSERT_FALSE(SomeRouteHasBends(start, end, bends - 2)) << Str(route);
                    }
                }
            }
        }
    }
}

TEST(ElbowRoute, OverlappingItemsStillGiveTheFewestBends)
{
    // The second item overlaps the first: its left side lies left of the
    // first one's right side. Out +x from x = 100, in +x at x = 50: the route
    // turns round, in the fewest bends a turn round takes.
    const CElbowEnd start = On(kA, Right);
    const CElbowEnd end = On(QRectF(50, 5, 80, 50), Left);
    const std::vector<QPointF> route = CElbowRoute::Route(start, end, kMargin);
    ASSERT_TRUE(IsOrthogonalRoute(route, start, end));
    EXPECT_EQ(route.size(), 6u) << Str(route);
}

TEST(ElbowRoute, MarginSetsHowFarTheRouteRunsOutFirst)
{
    const CElbowEnd start = On(kA, Right), end = On(B(300, 200), Right);
    for (double margin : {0.0, 5.0, 20.0, 45.0}) {
        SCOPED_TRACE(margin);
        const std::vector<QPointF> route = CElbowRoute::Route(start, end, margin);
        ASSERT_TRUE(IsOrthogonalRoute(route, start, end));
        ASSERT_EQ(route.size(), 4u) << Str(route);
        // Out past the further right side (the second item's) by the margin,
        // with at least a pixel to turn on when there is no margin.
        EXPECT_EQ(route[1].x(), 380 + std::max(margin, 1.0)) << Str(route);
    }
}

TEST(ElbowRoute, EndGluedWithoutDirectionLeavesByTheSideItFaces)
{
    const struct {
        const char* name;
        QPointF point;
        std::vector<QPointF> firstSteps;   // the headings it may take
    } cases[] = {
        {"right side", QPointF(100, 30), {QPointF(1, 0)}},
        {"top side, near the left", QPointF(10, 0), {QPointF(0, -1)}},
        {"bottom right corner", QPointF(100, 60), {QPointF(1, 0), QPointF(0, 1)}},
        {"centre", QPointF(50, 30), {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const CElbowEnd& other : {Free(-400, -300), Free(500, 400), Free(30, 500)}) {
            const CElbowEnd start{c.point, QPointF(), kA};
            const std::vector<QPointF> route = CElbowRoute::Route(start, other, kMargin);
            ASSERT_TRUE(IsOrthogonalRoute(route, start, other));
            EXPECT_TRUE(std::any_of(c.firstSteps.begin(), c.firstSteps.end(),
                                    [&](const QPointF& d) { return Along(route[0], route[1], d); }))
                << Str(route);
            // From its outline, the route never runs through its own item.
            if (c.point != QPointF(50, 30)) {
                double inside = 0;
                for (size_t k = 0; k + 1 < route.size(); ++k)
                    inside += Inside(route[k], route[k + 1], kA);
                EXPECT_EQ(inside, 0.0) << Str(route);
            }
        }
    }
}

TEST(ElbowRoute, CoincidingOrNonFiniteEndsGiveTheTwoPoints)
{
    const CElbowEnd start = On(kA, Right);
    EXPECT_EQ(CElbowRoute::Route(start, Free(100, 30)),
              (std::vector<QPointF>{QPointF(100, 30), QPointF(100, 30)}));
    const CElbowEnd broken = Free(std::nan(""), 10);
    const std::vector<QPointF> route = CElbowRoute::Route(start, broken);
    ASSERT_EQ(route.size(), 2u);
    EXPECT_TRUE(Same(route[0], start.point));
    // A non-finite margin is no margin: still a route.
    EXPECT_TRUE(IsOrthogonalRoute(CElbowRoute::Route(start, On(B(300, 200), Left), std::nan("")), start,
                                  On(B(300, 200), Left)));
}

std::vector<QPointF> Points(std::initializer_list<QPointF> points) { return points; }

TEST(ElbowRoute, MiddleSegmentIsTheMiddleInnerSegment)
{
    const struct {
        int points, middle;
    } cases[] = {{0, -1}, {1, -1}, {2, -1}, {3, -1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        std::vector<QPointF> route;
        for (int k = 0; k < c.points; ++k)
            route.emplace_back(k % 2 ? k * 10 : (k + 1) * 10, k % 2 ? (k + 1) * 10 : k * 10);
        EXPECT_EQ(CElbowRoute::MiddleSegment(route), c.middle);
    }
}

TEST(ElbowRoute, MiddleOffsetMovesTheSegmentAndStretchesItsNeighbours)
{
    const struct {
        const char* name;
        std::vector<QPointF> route;
        double offset;
        std::vector<QPointF> expected;
    } cases[] = {
        {"vertical middle, +x", Points({{0, 0}, {50, 0}, {50, 100}, {200, 100}}), 30,
         Points({{0, 0}, {80, 0}, {80, 100}, {200, 100}})},
        {"vertical middle, past its start", Points({{0, 0}, {50, 0}, {50, 100}, {200, 100}}), -80,
         Points({{0, 0}, {-30, 0}, {-30, 100}, {200, 100}})},
        {"horizontal middle, -y", Points({{0, 0}, {0, -20}, {300, -20}, {300, 0}}), -10,
         Points({{0, 0}, {0, -30}, {300, -30}, {300, 0}})},
        {"onto the start: the emptied segment goes",
         Points({{0, 0}, {50, 0}, {50, 100}, {200, 100}}), -50, Points({{0, 0}, {0, 100}, {200, 100}})},
        {"onto an inner line: the emptied segment goes, its neighbours merge",
         Points({{0, 0}, {20, 0}, {20, 50}, {100, 50}, {100, 120}, {80, 120}}), -50,
         Points({{0, 0}, {100, 0}, {100, 120}, {80, 120}})},
        {"rounding lands on the end", Points({{0, 0}, {0.3, 0}, {0.3, 10}, {5, 10}}), -0.1 - 0.2,
         Points({{0, 0}, {0, 10}, {5, 10}})},
        {"no middle segment", Points({{0, 0}, {50, 0}, {50, 100}}), 30, Points({{0, 0}, {50, 0}, {50, 100}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CElbowRoute::WithMiddleOffset(c.route, c.offset), c.expected);
    }
}

TEST(ElbowRoute, MiddleOffsetKeepsRoutesOrthogonalWithTheirEnds)
{
    for (const Placement& c : kPlacements) {
        SCOPED_TRACE(c.name);
        const std::vector<QPointF> route = CElbowRoute::Route(c.start, c.end, kMargin);
        const int middle = CElbowRoute::MiddleSegment(route);
        if (middle < 0)
            continue;
        const bool vertical = route[size_t(middle)].x() == route[size_t(middle) + 1].x();
        const QPointF shift = vertical ? QPointF(4, 0) : QPointF(0, 4);
        const std::vector<QPointF> moved = CElbowRoute::WithMiddleOffset(route, 4);
        // An offset smaller than the neighbours moves the segment and keeps
        // every shape promise.
        EXPECT_TRUE(IsOrthogonalRoute(moved, c.start, c.end)) << Str(moved);
        ASSERT_EQ(moved.size(), route.size()) << Str(moved);
        EXPECT_EQ(moved[size_t(middle)], route[size_t(middle)] + shift);
        EXPECT_EQ(moved[size_t(middle) + 1], route[size_t(middle) + 1] + shift);
        // Any offset keeps the ends and orthogonality.
        for (double offset : {-1000.0, -37.5, 260.0}) {
            const std::vector<QPointF> far = CElbowRoute::WithMiddleOffset(route, offset);
            ASSERT_GE(far.size(), 2u);
            EXPECT_TRUE(Same(far.front(), route.front()));
            EXPECT_TRUE(Same(far.back(), route.back()));
            for (size_t k = 0; k + 1 < far.size(); ++k)
                EXPECT_TRUE(far[k].x() == far[k + 1].x() || far[k].y() == far[k + 1].y()) << Str(far);
        }
    }
}

} // namespace
