/*
 * Checks the drawing data held in CCData through small drawings built by MakeDrawing: the canvas
 * rect and its resize handles, the limits ApplyResize enforces, property updates, selection
 * commands that reorder, copy or drop items, save-time cleanup, and the storing and restoring of
 * item editing states. Items are CTestItem objects whose counters and flags (subSelectionCleared,
 * m_selected, restoredState) let a case see which items a command touched. Order takes item
 * pointers in list order, so stacking order before and after a command is compared by identity
 * rather than by content.
 */
#include "DocTestItems.h"

#include "items/CDrawResources.h"
#include "items/CIPUP.h"
#include "model/CCData.h"

#include <gtest/gtest.h>

using plexa::test::CTestItem;

namespace {

// A drawing of n test items, item i at (10 i, 0, 5, 5).
CCData MakeDrawing(int count, int width = 100, int height = 80)
{
    // Default-constructed, so every field other than width, height and items keeps CCData's own
    // default; the property-update case expects the background to read 0xFFFFFFFF when no update
    // has touched it.
    CCData data;
    data.width = width;
    data.height = height;
    for (int i = 0; i < count; ++i)
        data.items.push_back(CTestItem::Make(10.0f * i, 0, 5, 5));
    return data;
}

// Raw pointers in list order give an identity snapshot: comparing two snapshots shows which
// objects moved or were replaced, whatever their content.
std::vector<CCItem*> Order(const CCData& data)
{
    std::vector<CCItem*> order;
    for (const auto& item : data.items)
        order.push_back(item.get());
    return order;
}

} // namespace

// The canvas rect sits half a unit up and left of the origin, so 100 by 80 gives (-0.5, -0.5, 100,
// 80). Dragging the top-left handle by (-20, -30) yields edges whose rect is (-20.5, -30.5, 120,
// 110); the opposite corner stays at -20.5 + 120 = 99.5 and -30.5 + 110 = 79.5, the point the
// bottom-right handle reports. ResizedEdges only computes, and the drawing's own rect stays as it
// was.
TEST(CCDataCanvas, AProposedResizeLeavesTheCanvasAsItIs)
{
    CCData data = MakeDrawing(0, 100, 80);
    EXPECT_EQ(data.GetCanvasRect(), QRectF(-0.5, -0.5, 100, 80));
    const CCanvasEdges edges = data.ResizedEdges(CCData::HandleTopLeft, -20, -30);
    EXPECT_EQ(edges.CanvasRect(), QRectF(-20.5, -30.5, 120, 110));
    EXPECT_EQ(data.GetCanvasRect(), QRectF(-0.5, -0.5, 100, 80));
    EXPECT_EQ(CCData::HandlePointOn(edges.CanvasRect(), CCData::HandleBottomRight), QPointF(99.5, 79.5));
}

// One handle probe: a canvas size, a point in canvas units and a zoom percentage. From the cases,
// handle 1 is the left middle and the numbers then run clockwise from the top-left corner (2) to
// the bottom-left corner (8).
struct HandleCase
{
    const char* name;
    int width, height;
    QPointF point;
    double zoom;
    int expected;   // 0: no hit
};

class CCDataHandleHit : public testing::TestWithParam<HandleCase> {};

// At 100 % a point 5.5 left of the top-left handle misses; at 200 % the tolerance is 2.5, so 3
// units away misses and 2 units away still hits. On an 8 by 8 canvas the left-middle handle sits
// at y 3.5, so (-0.5, 1.5) is 2 from both it and the corner and the tie goes to the corner; at y
// 2.0 the left-middle handle is 1.5 away against 2.5 and wins.
TEST_P(CCDataHandleHit, FindsTheNearestHandleWithinTolerance)
{
    const HandleCase& c = GetParam();
    CCData data = MakeDrawing(0, c.width, c.height);
    // The zoom scales the pick tolerance inversely, so doubling the zoom halves the canvas
    // distance a point may be from a handle.
    const std::optional<CCanvasHandleHit> hit = data.HitTestCanvasHandles(c.point, c.zoom);
    if (c.expected == 0) {
        EXPECT_FALSE(hit.has_value());
    } else {
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->handle, c.expected);
        // Every hit case expects distance 0, including points off the handle centre such as (49.5,
        // 1.0), which is 1.5 below the top-middle handle.
        EXPECT_EQ(hit->distance, 0.0);
    }
}

// Handle size 10: tolerance 5 canvas units at 100 %, 2.5 at 200 %.
INSTANTIATE_TEST_SUITE_P(
    Cases, CCDataHandleHit,
    testing::Values(HandleCase{"TopLeftCorner", 100, 80, {-0.5, -0.5}, 100, 2},
                    HandleCase{"LeftMiddle", 100, 80, {-0.5, 39.5}, 100, 1},
                    HandleCase{"TopMiddle", 100, 80, {49.5, 1.0}, 100, 3},
                    HandleCase{"TopRight", 100, 80, {103.0, -3.0}, 100, 4},
                    HandleCase{"RightMiddle", 100, 80, {99.5, 39.5}, 100, 5},
                    HandleCase{"BottomRight", 100, 80, {99.5, 79.5}, 100, 6},
                    HandleCase{"BottomMiddle", 100, 80, {49.5, 79.5}, 100, 7},
                    HandleCase{"BottomLeft", 100, 80, {-0.5, 79.5}, 100, 8},
                    HandleCase{"Inside", 100, 80, {50, 40}, 100, 0},
                    HandleCase{"OnEdgeAwayFromHandles", 100, 80, {20, -0.5}, 100, 0},
                    HandleCase{"JustOutsideTolerance", 100, 80, {-6.0, -0.5}, 100, 0},
                    HandleCase{"ZoomShrinksTolerance", 100, 80, {-3.5, -0.5}, 200, 0},
                    HandleCase{"ZoomedInStillHits", 100, 80, {-2.5, -0.5}, 200, 2},
                    HandleCase{"TinyCanvasTieGoesToCorner", 8, 8, {-0.5, 1.5}, 100, 2},
                    HandleCase{"TinyCanvasNearerEdgeWins", 8, 8, {-0.5, 2.0}, 100, 1}),
    [](const testing::TestParamInfo<HandleCase>& info) { return std::string(info.param.name); });

// With an item selected the canvas handles are not offered, so even a point exactly on the
// top-left handle yields no hit.
TEST(CCDataCanvas, HandlesExistOnlyWithoutSelection)
{
    CCData data = MakeDrawing(1);
    data.selection = {0};
    EXPECT_FALSE(data.HitTestCanvasHandles(QPointF(-0.5, -0.5), 100).has_value());
}

// dx and dy are the raw pointer travel for one handle; width, height and itemShift are what the
// drawing must show once ApplyResize has applied the edges.
struct ResizeCase
{
    const char* name;
    int handle;
    double dx, dy;
    int width, height;       // after apply
    QPointF itemShift;       // how far items moved
};

class CCDataResize : public testing::TestWithParam<ResizeCase> {};

// The width is held at a minimum of 8: dragging the left edge 1000 right lets it travel only 100 -
// 8 = 92, so both items move by -92 and stay put relative to the right edge. An outward top-left
// drag gives 120 by 110 and shifts items by (20, 30). Travel is rounded, so 10.4 and 10.6 become
// 10 and 11, giving 110 by 91. A top-edge drag ignores dx, so (50, 5) gives height 75 and shift
// (0, -5).
TEST_P(CCDataResize, AppliesLimitsAndKeepsTheDrawingInPlace)
{
    const ResizeCase& c = GetParam();
    CCData data = MakeDrawing(2, 100, 80);
    const auto first = std::static_pointer_cast<CTestItem>(data.items[0]);
    const auto result = data.ApplyResize(data.ResizedEdges(c.handle, c.dx, c.dy), false);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->changed);
    EXPECT_TRUE(result->sizeChanged);
    EXPECT_EQ(data.width, c.width);
    EXPECT_EQ(data.height, c.height);
    EXPECT_EQ(data.items[0]->GetPosition(), QPointF(0, 0) + c.itemShift);
    EXPECT_EQ(data.items[1]->GetPosition(), QPointF(10, 0) + c.itemShift);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CCDataResize,
    testing::Values(
        ResizeCase{"RightEdgeFarLeftStopsAtEight", CCData::HandleRight, -1000, 0, 8, 80, {0, 0}},
        ResizeCase{"LeftEdgeFarRightStopsAtEight", CCData::HandleLeft, 1000, 0, 8, 80, {-92, 0}},
        ResizeCase{"BottomEdgeFarUpStopsAtEight", CCData::HandleBottom, 0, -500, 100, 8, {0, 0}},
        ResizeCase{"TopLeftOutwardGrowsAndShifts", CCData::HandleTopLeft, -20, -30, 120, 110, {20, 30}},
        ResizeCase{"BottomRightRoundsTheDelta", CCData::HandleBottomRight, 10.4, 10.6, 110, 91, {0, 0}},
        ResizeCase{"TopEdgeIgnoresHorizontalTravel", CCData::HandleTop, 50, 5, 100, 75, {0, -5}}),
    [](const testing::TestParamInfo<ResizeCase>& info) { return std::string(info.param.name); });

// Travel is rounded to whole units and only the axes the handle moves count: the top handle
// ignores dx 40, the right handle ignores dy 30, 0.4 rounds to no movement while 0.6 rounds to one
// unit, and the bottom-left corner moves its bottom edge with dy 1.
TEST(CCDataCanvas, ResizeChangeQueryIgnoresTravelThatMovesNoEdge)
{
    CCData data = MakeDrawing(0, 100, 80);
    EXPECT_FALSE(data.WouldResizeChange(CCData::HandleTop, 40, 0));
    EXPECT_FALSE(data.WouldResizeChange(CCData::HandleRight, 0.4, 30));
    EXPECT_TRUE(data.WouldResizeChange(CCData::HandleRight, 0.6, 0));
    EXPECT_TRUE(data.WouldResizeChange(CCData::HandleBottomLeft, 0, 1));
}

// older and current share item pointers after ShallowCopy, so the resize must replace each moved
// item with a clone; moving the shared object would make the older snapshot's item report (10, 10)
// too.
TEST(CCDataCanvas, ResizeMovesClonesAndLeavesOlderSnapshotsAlone)
{
    CCData older = MakeDrawing(1, 100, 80);
    CCData current = *older.ShallowCopy();
    current.ApplyResize(current.ResizedEdges(CCData::HandleTopLeft, -10, -10), false);
    EXPECT_NE(current.items[0], older.items[0]);
    EXPECT_EQ(older.items[0]->GetPosition(), QPointF(0, 0));
    EXPECT_EQ(current.items[0]->GetPosition(), QPointF(10, 10));
}

// A record of another type returns nullptr. For a canvas record only the fields named in fieldMask
// are taken: with Height alone the width stays 100 and the background keeps its default, although
// the record carries 640 and a new colour. sizeChanged follows whether a dimension was taken, true
// for Height and false for Background alone.
TEST(CCDataCanvas, PropertyUpdateTakesOnlyCanvasRecordsAndMaskedFields)
{
    CCData data = MakeDrawing(0, 100, 80);
    CIPUP_ClosedShapeBase other;
    EXPECT_EQ(data.ApplyPropertyUpdate(other), nullptr);

    CIPUP_Canvas update;
    update.fieldMask = CIPUP_Canvas::Height;
    update.width = 640;
    update.height = 480;
    update.background = CCColorSpec::SolidColor(0xFF123456u);
    auto result = data.ApplyPropertyUpdate(update);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->changed);
    EXPECT_TRUE(result->sizeChanged);
    EXPECT_EQ(data.width, 100);
    EXPECT_EQ(data.height, 480);
    EXPECT_EQ(data.background.color, 0xFFFFFFFFu);

    update.fieldMask = CIPUP_Canvas::Background;
    result = data.ApplyPropertyUpdate(update);
    EXPECT_TRUE(result->changed);
    EXPECT_FALSE(result->sizeChanged);
    EXPECT_EQ(data.background.color, 0xFF123456u);
}

// Selected items go to the top in selection order, not index order: with selection {3, 1} on five
// items the order becomes 0, 2, 4, 3, 1, and the new selection {3, 4} names those same two items
// at their new places.
TEST(CCDataSelection, BringToFrontKeepsSelectionOrderAndReselects)
{
    CCData data = MakeDrawing(5);
    const std::vector<CCItem*> before = Order(data);
    data.selection = {3, 1};
    data.BringToFront();
    EXPECT_EQ(Order(data), (std::vector<CCItem*>{before[0], before[2], before[4], before[3], before[1]}));
    EXPECT_EQ(data.selection, (std::vector<int>{3, 4}));
    // The selection ended on the items that were selected, not on whatever
    // the old indices address after the move.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(static_cast<CTestItem*>(before[i])->subSelectionCleared, i == 1 || i == 3 ? 1 : 0) << i;
}

// The mirror of bring to front: 3 then 1 go to the bottom, landing at indices 0 and 1, while the
// unselected items keep their relative order above them.
TEST(CCDataSelection, SendToBackPutsSelectionFirstInSelectionOrder)
{
    CCData data = MakeDrawing(5);
    const std::vector<CCItem*> before = Order(data);
    data.selection = {3, 1};
    data.SendToBack();
    EXPECT_EQ(Order(data), (std::vector<CCItem*>{before[3], before[1], before[0], before[2], before[4]}));
    EXPECT_EQ(data.selection, (std::vector<int>{0, 1}));
}

// Index 9 names no item and is skipped. Copies are appended in stacking order, so with selection
// {3, 1, 9} the copy of 1 lands at 4 and the copy of 3 at 5, and only the copies are selected
// afterwards.
TEST(CCDataSelection, DuplicateAddsMovedCopiesOnTopInStackingOrderAndSelectsThem)
{
    CCData data = MakeDrawing(4);
    const std::vector<CCItem*> before = Order(data);
    data.selection = {3, 1, 9};
    data.DuplicateSelected(QPointF(20, 20));
    ASSERT_EQ(data.items.size(), 6u);
    EXPECT_EQ(Order(data).at(3), before[3]) << "the originals stay where they were";
    EXPECT_EQ(data.selection, (std::vector<int>{4, 5}));
    // Copies of 1 then 3 (their stacking order), each moved by (20, 20).
    for (const auto& [copy, original] : {std::pair(4, 1), std::pair(5, 3)}) {
        const auto* c = static_cast<CTestItem*>(data.items[size_t(copy)].get());
        const auto* o = static_cast<CTestItem*>(data.items[size_t(original)].get());
        EXPECT_NE(c, o);
        EXPECT_EQ(c->GetFrame(), o->GetFrame().translated(20, 20)) << copy;
        EXPECT_TRUE(c->m_selected);
        EXPECT_FALSE(o->m_selected);
        EXPECT_EQ(o->subSelectionCleared, 1) << "the originals' sub-selection ends";
    }

    // MakeDrawing leaves the selection empty, so duplicating here adds nothing.
    CCData empty = MakeDrawing(2);
    empty.DuplicateSelected(QPointF(20, 20));
    EXPECT_EQ(empty.items.size(), 2u);
}

// Indices 9 and -1 are ignored; 2 and 0 are removed while 1 and 3 keep their relative order, and
// the selection is emptied because the items it named are gone.
TEST(CCDataSelection, DeleteKeepsUnselectedInOrderAndSkipsBadIndices)
{
    CCData data = MakeDrawing(4);
    const std::vector<CCItem*> before = Order(data);
    data.selection = {2, 9, -1, 0};
    data.DeleteSelected();
    EXPECT_EQ(Order(data), (std::vector<CCItem*>{before[1], before[3]}));
    EXPECT_TRUE(data.selection.empty());
}

// Only items named in the selection have their sub-selection cleared, once each; item 1 was not
// selected and its counter stays 0.
TEST(CCDataSelection, ClearingEndsEachSelectedItemsSubSelection)
{
    CCData data = MakeDrawing(3);
    data.selection = {2, 0};
    data.ClearSelection();
    EXPECT_TRUE(data.selection.empty());
    EXPECT_EQ(std::static_pointer_cast<CTestItem>(data.items[0])->subSelectionCleared, 1);
    EXPECT_EQ(std::static_pointer_cast<CTestItem>(data.items[1])->subSelectionCleared, 0);
    EXPECT_EQ(std::static_pointer_cast<CTestItem>(data.items[2])->subSelectionCleared, 1);
}

// ShallowCopy shares the item pointers but gives the copy its own items and selection vectors, so
// popping from the copy leaves the source with three of each.
TEST(CCDataSelection, SelectAllAndShallowCopySharesItemsNotLists)
{
    CCData data = MakeDrawing(3);
    data.SelectAll();
    EXPECT_EQ(data.selection, (std::vector<int>{0, 1, 2}));

    const std::shared_ptr<CCData> copy = data.ShallowCopy();
    EXPECT_EQ(copy->items, data.items);
    copy->selection.pop_back();
    copy->items.pop_back();
    EXPECT_EQ(data.selection.size(), 3u);
    EXPECT_EQ(data.items.size(), 3u);
}

// Cloning replaces only selected entries with new objects at the same position; unselected entries
// keep their pointers.
TEST(CCDataSelection, CloneSelectedReplacesOnlySelectedItems)
{
    CCData data = MakeDrawing(3);
    const std::vector<CCItem*> before = Order(data);
    // Held here: the list lets go of the original when it takes the clone.
    const std::shared_ptr<CCItem> original = data.items[1];
    data.selection = {1};
    data.CloneSelectedItems();
    EXPECT_EQ(data.items[0].get(), before[0]);
    EXPECT_NE(data.items[1].get(), before[1]);
    EXPECT_EQ(data.items[2].get(), before[2]);
    EXPECT_EQ(data.items[1]->GetPosition(), original->GetPosition());
}

// The canvas rect is (-0.5, -0.5, 100, 80), so an item must reach past x -0.5 to stay: a right
// edge at -0.25 overlaps and survives, one at -0.5 only touches and is dropped. Items far off the
// canvas, with fill off, or with zero width are dropped too. Selection {1, 2} becomes {1}, since
// index 1 holds the touching item after cleanup and the item at index 2 was dropped.
TEST(CCDataSave, CleanupDropsInvisibleDegenerateAndOffCanvasItems)
{
    CCData data;
    data.width = 100;
    data.height = 80;
    auto keep = CTestItem::Make(10, 10, 5, 5);
    auto touching = CTestItem::Make(-10.25f, 10, 10, 5);    // right edge at -0.25
    auto barelyOutside = CTestItem::Make(-10.5f, 10, 10, 5);  // right edge at -0.5
    auto farAway = CTestItem::Make(500, 500, 5, 5);
    auto invisible = CTestItem::Make(20, 20, 5, 5);
    invisible->fillOn = false;
    auto degenerate = CTestItem::Make(30, 30, 0, 5);
    data.items = {keep, touching, barelyOutside, farAway, invisible, degenerate};
    data.selection = {1, 2};

    data.SaveCleanup();
    ASSERT_EQ(data.items.size(), 2u);
    EXPECT_EQ(data.items[0], keep);
    // A selected survivor is a clone: its sub-selection is cleared on an item
    // no other drawing shares.
    EXPECT_NE(data.items[1], touching);
    EXPECT_EQ(data.items[1]->GetBounds(), touching->GetBounds());
    EXPECT_EQ(data.selection, (std::vector<int>{1})) << "a selected survivor stays selected";
}

// StoreItemStates records an (index, state) pair only for items holding an editing state, here
// item 1 alone. RestoreItemStates hands each state back to the item at its index and skips pairs
// whose index names no item, such as 42 in a three-item drawing.
TEST(CCDataUndoState, EditingStatesGoBackToTheirIndices)
{
    CCData data = MakeDrawing(3);
    auto state = std::make_shared<plexa::test::CTestEditingState>(7);
    std::static_pointer_cast<CTestItem>(data.items[1])->editingState = state;
    data.StoreItemStates();
    ASSERT_EQ(data.itemStates.size(), 1u);
    EXPECT_EQ(data.itemStates[0].first, 1);

    data.itemStates.emplace_back(42, state);   // no item there any more
    data.RestoreItemStates();
    EXPECT_EQ(std::static_pointer_cast<CTestItem>(data.items[1])->restoredState, state);
    EXPECT_EQ(std::static_pointer_cast<CTestItem>(data.items[0])->restoredState, nullptr);
}
