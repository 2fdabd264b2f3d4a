/*
 * Tests how a line or polygon item is created for a drawing tool and then placed by a press, drags
 * and a release. Each test gets a placement record from BeginPlacement, passes that same record to
 * TrackPlacement, OnPlacementKey and EndPlacement, and then asks FinishPlacement whether the item
 * is kept. The LineTest fixture switches grid snapping off before each test and restores the
 * application grid afterwards, so a test that wants snapping turns it on itself.
 */
#include "LineTestSupport.h"

#include "items/CCItemTypes.h"
#include "items/COnDragResultItem.h"
#include "model/CCItemFactory.h"

#include <cmath>

using namespace plexa::test::lines;

namespace {

// Modifier flags for TrackPlacement; with Shift, the tracked end is pulled level with or plumb
// below the previous point, as the grid test below shows.
constexpr int kShift = CCKeys::Shift;
// Key input that OnPlacementKey treats as adding a corner; the other key input tried below is
// refused.
const CCKeyInput kCtrlKey{17, false, true, false};

using LinePlacement = LineTest;

// Builds the tool's item through the factory and casts it to the line base; the first test's
// ASSERT_TRUE(item) guards against a null result.
std::shared_ptr<CCLineItemBase> ForTool(int tool)
{
    return KindCast<CCLineItemBase>(CCItemFactory::CreateItemForTool(tool));
}

TEST_F(LinePlacement, ToolsStartWithTwoPointsAndTheirSegment)
{
    // Each case gives the tool number, the element kind of the last segment, the expected start
    // and end arrow flags and the segment count; the polygon tool starts with two segments because
    // its outline closes back to the first point.
    struct Case { int tool; int kind; bool start; bool end; size_t segments; };
    const Case cases[] = {
        {30, CCLineElementKind::Straight, false, false, 1},
        {31, CCLineElementKind::Straight, false, true, 1},
        {32, CCLineElementKind::Straight, true, true, 1},
        {33, CCLineElementKind::Arc, false, false, 1},
        {34, CCLineElementKind::Bezier, false, false, 1},
        {15, CCLineElementKind::Straight, false, false, 2},
    };
    for (const Case& c : cases) {
        auto item = ForTool(c.tool);
        ASSERT_TRUE(item) << c.tool;
        ASSERT_EQ(item->points.size(), 2u);
        EXPECT_TRUE(item->points[1].selected);
        EXPECT_FALSE(item->segmentMode);
        ASSERT_EQ(item->segments.size(), c.segments);
        EXPECT_EQ(item->segments.back().element->GetKind(), c.kind) << c.tool;
        // Arrow flags belong to CCLineItem, so the polygon case skips this check.
        if (auto line = KindCast<CCLineItem>(item)) {
            EXPECT_EQ(line->startArrow, c.start) << c.tool;
            EXPECT_EQ(line->endArrow, c.end) << c.tool;
        }
    }
    // InitForTool refuses a tool of the other class: the line class rejects the polygon tool and
    // the polygon class rejects the straight-line tool.
    EXPECT_FALSE(CCLineItem().InitForTool(15));
    EXPECT_FALSE(CCPolygonItem().InitForTool(30));
}

TEST_F(LinePlacement, AClickPlacesADefaultLineOrTriangle)
{
    auto line = ForTool(30);
    auto data = line->BeginPlacement(QPointF(10, 20));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->statusText,
              QString::fromUtf8("ドラッグ中  Shift:水平/垂直  Ctrl:角を追加  Alt:グリッド"));
    line->EndPlacement(data);
    // A click with no drag gives a default end 200 right and 200 below the press, so (10, 20)
    // becomes (210, 220), and the line is left in segment mode with its only segment selected.
    EXPECT_EQ(Points(*line), (std::vector<QPointF>{{10, 20}, {210, 220}}));
    EXPECT_TRUE(line->segmentMode);
    EXPECT_TRUE(line->segments[0].selected);
    EXPECT_EQ(line->SelectedPointCount(), 0);
    // FinishPlacement hands back the item itself when it is kept.
    EXPECT_EQ(line->FinishPlacement(line), line);

    auto polygon = ForTool(15);
    auto placement = polygon->BeginPlacement(QPointF(0, 0));
    polygon->EndPlacement(placement);
    // The default triangle is equilateral on the side from (0, 0) to (200, 200): from the midpoint
    // (100, 100) its height 100·√6 along the perpendicular (-1, 1)/√2 moves by (-100·√3, +100·√3),
    // which h holds.
    const double h = 100.0 * std::sqrt(3.0);
    ASSERT_EQ(polygon->points.size(), 3u);
    ASSERT_EQ(polygon->segments.size(), 3u);
    EXPECT_EQ(polygon->points[1].Pos(), QPointF(200, 200));
    EXPECT_NEAR(polygon->points[2].x, 100 - h, 1e-3);
    EXPECT_NEAR(polygon->points[2].y, 100 + h, 1e-3);
    EXPECT_TRUE(polygon->segmentMode);
    EXPECT_EQ(polygon->SelectedSegmentCount(), 0);
}

TEST_F(LinePlacement, DraggingPlacesTheEndWithShiftAndGrid)
{
    CGridSettings::Application().gridOn = true;      // 8-pixel preset
    auto line = ForTool(30);
    auto data = line->BeginPlacement(QPointF(3, 5));
    // With the grid on, the press itself snaps: (3, 5) rounds to the nearest multiple of 8 on each
    // axis, giving (0, 8).
    EXPECT_EQ(line->points[0].Pos(), QPointF(0, 8));
    // (2, 6) snaps to the same grid point, so nothing would move, while (50, 6) snaps to (48, 8).
    EXPECT_FALSE(line->WouldPlacementChange(data, QPointF(2, 6), 0));
    EXPECT_TRUE(line->WouldPlacementChange(data, QPointF(50, 6), 0));
    // (97, 21) moves more across than down from (0, 8), so Shift keeps y at 8 and x snaps from 97
    // to 96; below, (9, 70) moves more down, so x stays 0 and y snaps to 72.
    auto step = line->TrackPlacement(data, QPointF(97, 21), kShift);
    ASSERT_TRUE(step && step->changed);
    EXPECT_EQ(line->points[1].Pos(), QPointF(96, 8));         // level with the start
    line->TrackPlacement(data, QPointF(9, 70), kShift);
    EXPECT_EQ(line->points[1].Pos(), QPointF(0, 72));         // plumb below it

    // Ctrl fixes a corner and goes on from it.
    line->TrackPlacement(data, QPointF(100, 100), 0);
    EXPECT_TRUE(line->OnPlacementKey(data, kCtrlKey));
    EXPECT_FALSE(line->OnPlacementKey(data, kCtrlKey));       // nothing between the last two
    EXPECT_FALSE(line->OnPlacementKey(data, CCKeyInput{16, false, false, true}));
    ASSERT_EQ(line->points.size(), 3u);
    EXPECT_FALSE(line->points[1].selected);
    EXPECT_TRUE(line->points[2].selected);
    // The corner tracked to (100, 100) snapped to (104, 104); Shift keeps y at 104 and 150 snaps
    // to 152.
    line->TrackPlacement(data, QPointF(150, 90), kShift);     // aligned with the corner
    EXPECT_EQ(line->points[2].Pos(), QPointF(152, 104));
    line->EndPlacement(data);
    EXPECT_EQ(line->points.size(), 3u);                       // a drag keeps its points
    // Ending the drag selects only the last segment, the one just drawn.
    EXPECT_TRUE(line->segments[1].selected);
    EXPECT_FALSE(line->segments[0].selected);
}

TEST_F(LinePlacement, PolygonCornersAddedWhilePlacingCloseTheOutline)
{
    auto polygon = ForTool(15);
    auto data = polygon->BeginPlacement(QPointF(0, 0));
    // After Ctrl fixes (100, 0) as a corner, the release leaves three points, and the closing
    // segment back to (0, 0) makes three segments.
    polygon->TrackPlacement(data, QPointF(100, 0), 0);
    ASSERT_TRUE(polygon->OnPlacementKey(data, kCtrlKey));
    polygon->TrackPlacement(data, QPointF(100, 100), 0);
    polygon->EndPlacement(data);
    EXPECT_EQ(Points(*polygon), (std::vector<QPointF>{{0, 0}, {100, 0}, {100, 100}}));
    EXPECT_EQ(polygon->segments.size(), 3u);
    EXPECT_EQ(polygon->FinishPlacement(polygon), polygon);

    // A press and release on one spot after a zero drag leaves nothing.
    auto line = ForTool(30);
    // Unlike the bare click above, tracking to the press point counts as a zero-length drag, after
    // which FinishPlacement returns null so the item is dropped.
    auto still = line->BeginPlacement(QPointF(5, 5));
    line->TrackPlacement(still, QPointF(5, 5), 0);
    line->EndPlacement(still);
    EXPECT_EQ(line->FinishPlacement(line), nullptr);
}

} // namespace
