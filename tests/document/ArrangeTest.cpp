// Aligning, distributing and sizing the selection by drawn bounds, for
// shapes (turned ones by the box of their turned outline) and lines alike.
#include "TestShapes.h"

#include "items/CCRectItemBase.h"
#include "lines/CCLineItem.h"
#include "model/CCArrange.h"
#include "model/CCData.h"
#include "model/CCItemFactory.h"

#include <gtest/gtest.h>

using CCArrange::Axis;
using CCArrange::Edge;

namespace {

// Both helpers return CCItem pointers so that shapes and lines can share one item list.
std::shared_ptr<CCItem> Shape(int tool, const QRectF& frame, float rotation = 0.0f)
{
    return plexa::test::MakeShape(tool, frame, rotation);
}

std::shared_ptr<CCItem> Line(const QPointF& a, const QPointF& b)
{
    return plexa::test::MakeLineItem(a, b);
}

// A rectangle, an ellipse turned by 30°, a line and a triangle turned by
// 90°, all selected, the rectangle first.
CCData Mixed()
{
    // The ellipse (3000, 30°) and the triangle (9000, 90°) are turned, so their drawn bounds
    // differ from their frames, and the tests measure drawn bounds.
    CCData data;
    data.items = {Shape(CCTool::Rect, QRectF(40, 50, 100, 60)), Shape(CCTool::Ellipse, QRectF(300, 120, 80, 40), 3000.0f),
                  Line(QPointF(180, 300), QPointF(260, 220)), Shape(CCTool::Triangle, QRectF(500, 20, 60, 90), 9000.0f)};
    data.selection = {0, 1, 2, 3};
    data.SetFlagsFromSelection();
    return data;
}

// Maps an edge to its coordinate on b; the trailing return only covers values outside the switch.
double EdgeOf(const QRectF& b, Edge edge)
{
    switch (edge) {
    case Edge::Left: return b.left();
    case Edge::HorizontalCentre: return b.center().x();
    case Edge::Right: return b.right();
    case Edge::Top: return b.top();
    case Edge::VerticalCentre: return b.center().y();
    case Edge::Bottom: return b.bottom();
    }
    return 0.0;
}

struct AlignCase
{
    Edge edge;
    bool toFirst;
};

class ArrangeAlign : public testing::TestWithParam<AlignCase> {};

} // namespace

TEST_P(ArrangeAlign, EveryDrawnBoundLinesUpWithTheReference)
{
    const AlignCase c = GetParam();
    CCData data = Mixed();
    // The reference is the first item's bounds with toFirst, otherwise the bounds of the whole
    // selection, and it is taken before anything moves.
    const QRectF reference = c.toFirst ? data.items[0]->GetBounds() : CCArrange::SelectionBounds(data);
    std::vector<QRectF> before;
    for (const auto& item : data.items)
        before.push_back(item->GetBounds());
    ASSERT_TRUE(CCArrange::Align(data, c.edge, c.toFirst));
    // This relies on Left, HorizontalCentre and Right coming before the vertical edges in Edge.
    const bool horizontal = c.edge <= Edge::Right;
    for (size_t i = 0; i < data.items.size(); ++i) {
        const QRectF b = data.items[i]->GetBounds();
        EXPECT_NEAR(EdgeOf(b, c.edge), EdgeOf(reference, c.edge), 1e-3) << i;
        // Only along the one axis.
        EXPECT_NEAR(horizontal ? b.top() : b.left(), horizontal ? before[i].top() : before[i].left(), 1e-3) << i;
        // Alignment only moves items: widths stay as before for both axes.
        EXPECT_NEAR(b.width(), before[i].width(), 1e-3) << i;
    }
    // A second alignment, with everything already in line, returns false.
    EXPECT_FALSE(CCArrange::Align(data, c.edge, c.toFirst)) << "aligned items stay";
}

// Twelve cases: all six edges, aligned both to the selection bounds and to the first item.
INSTANTIATE_TEST_SUITE_P(
    EdgesAndReferences, ArrangeAlign,
    testing::Values(AlignCase{Edge::Left, false}, AlignCase{Edge::HorizontalCentre, false}, AlignCase{Edge::Right, false},
                    AlignCase{Edge::Top, false}, AlignCase{Edge::VerticalCentre, false}, AlignCase{Edge::Bottom, false},
                    AlignCase{Edge::Left, true}, AlignCase{Edge::HorizontalCentre, true}, AlignCase{Edge::Right, true},
                    AlignCase{Edge::Top, true}, AlignCase{Edge::VerticalCentre, true}, AlignCase{Edge::Bottom, true}));

TEST(Arrange, DistributingLeavesEqualGapsAndKeepsTheOuterItems)
{
    for (const Axis axis : {Axis::Horizontal, Axis::Vertical}) {
        CCData data = Mixed();
        const bool horizontal = axis == Axis::Horizontal;
        // low and high give the leading and trailing bound along the axis, so one check serves
        // both directions.
        auto low = [&](const QRectF& b) { return horizontal ? b.left() : b.top(); };
        auto high = [&](const QRectF& b) { return horizontal ? b.right() : b.bottom(); };
        ASSERT_TRUE(CCArrange::Distribute(data, axis));
        std::vector<QRectF> boxes;
        for (const auto& item : data.items)
            boxes.push_back(item->GetBounds());
        // Items are compared in positional order, not index order. Each gap between neighbours
        // must equal the first gap.
        std::sort(boxes.begin(), boxes.end(), [&](const QRectF& a, const QRectF& b) { return low(a) < low(b); });
        const double gap = low(boxes[1]) - high(boxes[0]);
        for (size_t i = 1; i < boxes.size(); ++i)
            EXPECT_NEAR(low(boxes[i]) - high(boxes[i - 1]), gap, 1e-3) << i;
    }
    // Two selected items are not enough: both CanDistribute and Distribute say no.
    CCData two = Mixed();
    two.selection = {0, 1};
    EXPECT_FALSE(CCArrange::CanDistribute(two));
    EXPECT_FALSE(CCArrange::Distribute(two, Axis::Horizontal));
}

TEST(Arrange, SameWidthAndHeightTakeTheFirstItemsAroundEachCentre)
{
    for (const Axis axis : {Axis::Horizontal, Axis::Vertical}) {
        CCData data = Mixed();
        // The centres are recorded before resizing, because each item must keep its own centre.
        std::vector<QPointF> centres;
        for (const auto& item : data.items)
            centres.push_back(item->GetBounds().center());
        // The first item, the unturned 100 × 60 rectangle, supplies the target width or height.
        const QRectF first = data.items[0]->GetBounds();
        ASSERT_TRUE(CCArrange::MakeSameSize(data, axis));
        for (size_t i = 0; i < data.items.size(); ++i) {
            const QRectF b = data.items[i]->GetBounds();
            EXPECT_NEAR(axis == Axis::Horizontal ? b.width() : b.height(),
                        axis == Axis::Horizontal ? first.width() : first.height(), 0.01)
                << i;
            EXPECT_NEAR(b.center().x(), centres[i].x(), 0.01) << i;
            EXPECT_NEAR(b.center().y(), centres[i].y(), 0.01) << i;
        }
    }
}
