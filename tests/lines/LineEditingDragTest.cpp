/*
 * Exercises dragging a line's points and segment handles with modifier keys. Each test builds a
 * line and presses a point or handle through OnMouseSelect with a CHitTestResultLineItemBase. It
 * then feeds pointer moves to WouldHandleDragChange and TrackHandleDrag, and keys to OnDragKey,
 * WantsDragKey and OnDragKeyStateChanged. The same hit record goes to every later call and carries
 * the drag's state (pointIndex, alignMode, cornerDrag, moved), so the press must come first.
 * ApplyHandleDrag ends the drag.
 */
#include "LineTestSupport.h"

#include "items/CCItemTypes.h"
#include "items/COnDragResultItem.h"
#include "items/COnMouseSelectResultItem.h"

using namespace plexa::test::lines;

namespace {

constexpr int kShift = CCKeys::Shift;
constexpr int kCtrl = CCKeys::Ctrl;
// Only the second field differs from the key built in the corner-adding test; setting it there
// makes WantsDragKey refuse the key as an auto-repeat.
const CCKeyInput kCtrlKey{17, false, true, false};

using LineEditingDrag = LineTest;

// Presses point `index` (grabbed exactly) with `keys` and returns the drag record.
std::shared_ptr<CHitTestResultLineItemBase> PressPoint(CCLineItemBase& item, int index, int keys = 0)
{
    // The press position Param(0, 0) lies on no point, so the drag target comes only from
    // pointIndex; OnMouseSelect must accept the press.
    auto hit = std::make_shared<CHitTestResultLineItemBase>();
    hit->hit = true;
    hit->pointIndex = index;
    EXPECT_TRUE(item.OnMouseSelect(nullptr, Param(0, 0), keys, hit));
    return hit;
}

TEST_F(LineEditingDrag, ShiftKeepsAnEndLevelOrPlumbWithItsNeighbour)
{
    struct Case { QPointF pointer; QPointF expected; };
    // The axis follows the larger offset from point 1 at (100, 100). (300, 130) is 200 across and
    // 30 down, so y is kept; (110, 300) is 10 across and 200 down, so x is kept.
    const Case cases[] = {
        {{300, 130}, {300, 100}},    // mostly to the right: point 1's y
        {{110, 300}, {100, 300}},    // mostly below: point 1's x
    };
    for (const Case& c : cases) {
        auto line = MakeLine({{0, 0}, {100, 100}, {200, 100}});
        auto hit = PressPoint(*line, 2);
        ASSERT_TRUE(hit->endPointDrag);
        auto step = line->TrackHandleDrag(c.pointer, kShift, hit);
        ASSERT_TRUE(step);
        EXPECT_TRUE(step->changed);
        EXPECT_EQ(line->points[2].Pos(), c.expected);
        EXPECT_TRUE(hit->moved);
    }

    // The first point aligns with point 1.
    auto line = MakeLine({{0, 0}, {100, 100}, {200, 100}});
    auto hit = PressPoint(*line, 0);
    // From point 1 the pointer is 150 left and only 10 up, so the horizontal axis wins and y stays
    // 100.
    line->TrackHandleDrag(QPointF(-50, 90), kShift, hit);
    EXPECT_EQ(line->points[0].Pos(), QPointF(-50, 100));
}

TEST_F(LineEditingDrag, CornerAlignsToBothNeighboursAtTheNearerRightAngle)
{
    struct Case { QPointF pointer; QPointF expected; };
    // With both neighbours as reference, (0, 0) and (100, 100) give two right-angle corners, (100,
    // 0) and (0, 100). (90, 10) lies nearer the first and (10, 90) nearer the second.
    const Case cases[] = {{{90, 10}, {100, 0}}, {{10, 90}, {0, 100}}};
    for (const Case& c : cases) {
        auto line = MakeLine({{0, 0}, {50, 50}, {100, 100}});
        auto hit = PressPoint(*line, 1);
        ASSERT_TRUE(hit->cornerDrag);
        // A Shift drag must be under way before Ctrl steps the reference, so this move puts the
        // corner drag into aligned mode.
        line->TrackHandleDrag(QPointF(50, 50), kShift, hit);
        // Ctrl with Shift held steps the reference: previous -> next -> both.
        auto step = line->OnDragKey(kCtrlKey, hit);
        ASSERT_TRUE(step);
        EXPECT_TRUE(step->displayChanged);
        // Stepping the reference only redraws; the point keeps its place until the next move.
        EXPECT_FALSE(step->changed);
        line->OnDragKey(kCtrlKey, hit);
        EXPECT_EQ(hit->alignMode, 2);
        line->TrackHandleDrag(c.pointer, kShift, hit);
        EXPECT_EQ(line->points[1].Pos(), c.expected);
    }
}

TEST_F(LineEditingDrag, ReleasingShiftStepsTheReferencePoint)
{
    // Neighbours that share a y: "both" is skipped.
    auto line = MakeLine({{0, 0}, {50, 50}, {100, 0}});
    auto hit = PressPoint(*line, 1);
    // Pressing Shift reports a change and starts with the previous point as reference.
    EXPECT_TRUE(line->OnDragKeyStateChanged(kShift, hit));
    EXPECT_EQ(hit->alignMode, 0);
    line->OnDragKeyStateChanged(0, hit);            // Shift up: previous -> next
    EXPECT_EQ(hit->alignMode, 1);
    // With the next point (100, 0) as reference, the pointer is 40 across and 60 down, so the
    // point stays plumb at x = 100 and takes the pointer's y.
    line->TrackHandleDrag(QPointF(60, 60), kShift, hit);
    EXPECT_EQ(line->points[1].Pos(), QPointF(100, 60));   // aligned with the next point
    // A tracking call with Shift gone counts as a release, so it steps the mode itself and then
    // places the point at the raw pointer.
    line->TrackHandleDrag(QPointF(60, 60), 0, hit);       // Shift up again: next -> previous
    EXPECT_EQ(hit->alignMode, 0);
    EXPECT_EQ(line->points[1].Pos(), QPointF(60, 60));

    // Releasing the drag ends the corner drag.
    auto release = line->ApplyHandleDrag(hit);
    ASSERT_TRUE(release);
    EXPECT_TRUE(release->displayChanged);
    EXPECT_FALSE(hit->cornerDrag);
}

TEST_F(LineEditingDrag, SelectedPointsMoveTogetherOnTheGrid)
{
    CGridSettings::Application().gridOn = true;       // 8-pixel preset
    auto line = MakeLine({{0, 0}, {100, 0}, {100, 100}});
    // Points 0 and 2 are selected, so dragging point 2 carries point 0 by the same snapped offset.
    SelectPoints(*line, {0, 2});
    auto hit = std::make_shared<CHitTestResultLineItemBase>();
    hit->pointIndex = 2;
    // The grab offset is taken off each pointer position before snapping.
    hit->grabOffset = QPointF(2, -1);
    // Ctrl on an already selected point keeps both points selected rather than dropping this one.
    line->OnMouseSelect(nullptr, Param(102, 99), kCtrl, hit);
    ASSERT_EQ(line->SelectedPointCount(), 2);

    // 102 + 19 - 2 = 119 snaps to 120; 99 + 30 + 1 = 130 snaps to 128.
    EXPECT_TRUE(line->WouldHandleDragChange(QPointF(121, 129), 0, hit));
    EXPECT_EQ(line->points[2].Pos(), QPointF(100, 100));    // only asked
    line->TrackHandleDrag(QPointF(121, 129), 0, hit);
    EXPECT_EQ(line->points[2].Pos(), QPointF(120, 128));
    // Point 0 moves by the same (20, 28) that carried point 2 from (100, 100) to (120, 128).
    EXPECT_EQ(line->points[0].Pos(), QPointF(20, 28));
    // Point 1 is unselected and stays. The later pointer (122, 130) maps to 120 and 131, and 131
    // also snaps to 128.
    EXPECT_EQ(line->points[1].Pos(), QPointF(100, 0));
    // A pointer that snaps to the same place changes nothing.
    EXPECT_FALSE(line->WouldHandleDragChange(QPointF(122, 130), 0, hit));
}

TEST_F(LineEditingDrag, CtrlDuringAnEndDragAddsACorner)
{
    auto line = MakeLine({{0, 0}, {100, 0}});
    auto hit = PressPoint(*line, 1);
    // The end is first dragged to (150, 50); Ctrl then fixes that spot as a corner.
    line->TrackHandleDrag(QPointF(150, 50), 0, hit);
    ASSERT_TRUE(line->WantsDragKey(kCtrlKey, hit));
    EXPECT_FALSE(line->WantsDragKey(CCKeyInput{17, true, true, false}, hit));   // auto-repeat
    auto step = line->OnDragKey(kCtrlKey, hit);
    ASSERT_TRUE(step);
    // After the corner is added, the dragged end sits at index 2 and the selection follows it, so
    // the record keeps pointing at the moving end.
    EXPECT_TRUE(step->changed);
    ASSERT_EQ(line->points.size(), 3u);
    EXPECT_EQ(line->segments.size(), 2u);
    EXPECT_EQ(hit->pointIndex, 2);
    EXPECT_FALSE(line->points[1].selected);
    EXPECT_TRUE(line->points[2].selected);
    // The new end follows the pointer; the corner stays.
    line->TrackHandleDrag(QPointF(200, 80), 0, hit);
    EXPECT_EQ(line->points[1].Pos(), QPointF(150, 50));
    EXPECT_EQ(line->points[2].Pos(), QPointF(200, 80));

    // The new end still lies on the corner: a second Ctrl adds nothing.
    auto again = PressPoint(*line, 0);
    // Ctrl on a start drag inserts the corner right after point 0, so the dragged index stays 0
    // while the count grows to 4.
    line->OnDragKey(kCtrlKey, again);
    ASSERT_EQ(line->points.size(), 4u);
    EXPECT_EQ(again->pointIndex, 0);
    // There has been no move since the last Ctrl, so the end still coincides with the new corner
    // and the key is neither wanted nor handled.
    EXPECT_FALSE(line->WantsDragKey(kCtrlKey, again));
    EXPECT_FALSE(line->OnDragKey(kCtrlKey, again));
    EXPECT_EQ(line->points.size(), 4u);
}

TEST_F(LineEditingDrag, SegmentHandlesReshapeTheirSegment)
{
    // The default arc's handle is at (50, -25), 25 above the middle of the 100-long chord. The
    // segment must be selected for HitTest to report that handle.
    auto line = MakeLine({{0, 0}, {100, 0}}, {Arc()});
    SelectSegments(*line, {0});
    auto hit = AsLineHit(line->HitTest(Param(50, -25), true));
    ASSERT_TRUE(hit);
    ASSERT_EQ(hit->segmentIndex, 0);
    auto press = line->OnMouseSelect(nullptr, Param(50, -25), 0, hit);
    // The press starts a handle drag whose undo step is recorded only on its first real move.
    ASSERT_TRUE(press && press->handleDrag && press->undoOnFirstMove);
    EXPECT_TRUE(press->statusText.isEmpty());

    EXPECT_FALSE(line->WouldHandleDragChange(QPointF(50, -25), 0, hit));
    ASSERT_TRUE(line->WouldHandleDragChange(QPointF(50, -40), 0, hit));
    auto step = line->TrackHandleDrag(QPointF(50, -40), 0, hit);
    ASSERT_TRUE(step && step->changed);
    // The handle now sits 40 above the 100-long chord, giving a bulge of -0.4; it is negative
    // because it lies above (negative y).
    EXPECT_FLOAT_EQ(static_cast<CCArcLineElement&>(*line->segments[0].element).bulge, -0.4f);
    EXPECT_FALSE(line->TrackHandleDrag(QPointF(50, -40), 0, hit));   // no change, no answer
    // Reshaping a segment leaves its end points in place.
    EXPECT_EQ(Points(*line), (std::vector<QPointF>{{0, 0}, {100, 0}}));
}

} // namespace
