/*
 * Drives rectangle-based items through two interactive paths: dragging a frame handle, control
 * point or radius handle of an existing shape, and placing a new shape by dragging out from a
 * start point. A handle drag follows a fixed order: a hit result from HitTest or built by hand
 * goes to TrackHandleDrag, which keeps a pending frame in that result, and ApplyHandleDrag then
 * commits it to the item. Placement runs BeginPlacement, TrackPlacement, EndPlacement and
 * FinishPlacement on one CAllocationModeData. Shift, Ctrl, Alt and the grid switch modify both
 * paths, and every expected frame is worked out by hand.
 */
#include "ItemTestSupport.h"
#include "items/CAllocationModeData.h"
#include "items/CCEllipseItem.h"
#include "items/CCGeometry.h"
#include "items/CCRectItem.h"
#include "items/CCRoundRectItem.h"
#include "items/CCSectorItem.h"
#include "items/CCTrapezoidItem.h"
#include "items/CCTriangleItem.h"
#include "items/COnDragResultItem.h"
#include "items/COnMouseSelectResultItem.h"
#include "model/CCItemFactory.h"

#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

constexpr int kShift = CCKeys::Shift;
constexpr int kCtrl = CCKeys::Ctrl;

// Presses frame handle `handle` at `press` and drags it to `to` with `keys`.
QRectF DragHandle(CCRectItemBase& item, int handle, QPointF press, QPointF to, int keys)
{
    // Built by hand instead of through HitTest, so the press can sit exactly on the handle or be
    // offset from it; cursorKind equals handleId as it does for an unrotated frame.
    auto hit = std::make_shared<CHitTestResultRectItem>();
    hit->handleId = handle;
    hit->pressX = float(press.x());
    hit->pressY = float(press.y());
    hit->cursorKind = handle;
    // Tracking only records the new frame in `hit` and marks it pending; the item's frame changes
    // when ApplyHandleDrag consumes it.
    auto answer = item.TrackHandleDrag(to, keys, hit);
    EXPECT_TRUE(answer && answer->changed);
    EXPECT_TRUE(hit->pending);
    item.ApplyHandleDrag(hit);
    EXPECT_FALSE(hit->pending);
    return item.GetFrame();
}

struct DragCase
{
    const char* name;
    int handle;
    QPointF to;          // pointer, pressed on the handle itself
    int keys;
    QRectF expected;
};

class FrameHandleDrag : public ItemTest, public testing::WithParamInterface<DragCase> {};

TEST_P(FrameHandleDrag, GivesTheExpectedFrame)
{
    const DragCase& c = GetParam();
    auto rect = MakeShape<CCRectItem>(QRectF(100, 100, 200, 100));
    // Handle positions on the frame (100, 100, 200, 100) by id: 1 is the left middle, then
    // clockwise from the top-left corner 2 to the bottom-left corner 8; slot 0 is unused.
    const QPointF handles[9] = {{}, {100, 150}, {100, 100}, {200, 100}, {300, 100},
                                {300, 150}, {300, 200}, {200, 200}, {100, 200}};
    EXPECT_EQ(DragHandle(*rect, c.handle, handles[c.handle], c.to, c.keys), c.expected) << c.name;
}

// A left edge dragged past the right edge stops there with width 0; with Ctrl it mirrors about x =
// 200 and stops at the centre. With Shift a corner keeps 2:1: corner 6 to (500, 220) gives width
// 400, so height becomes 200; corner 2 to (80, 0) gives height 200, so width grows to 400 from the
// fixed corner (300, 200). Shift plus Ctrl on corner 4 to (350, 90) gives half sizes 150 by 60,
// widened to 150 by 75 around (200, 150).
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameHandleDrag,
    testing::Values(
        DragCase{"right edge", 5, {350, 20}, 0, {100, 100, 250, 100}},
        DragCase{"left edge past the right edge stops there", 1, {400, 150}, 0,
                 {300, 100, 0, 100}},
        DragCase{"left edge with Ctrl stops at the centre", 1, {400, 150}, kCtrl,
                 {200, 100, 0, 100}},
        DragCase{"top edge with Ctrl keeps the centre", 3, {200, 80}, kCtrl,
                 {100, 80, 200, 140}},
        DragCase{"edge ignores Shift", 7, {200, 260}, kShift, {100, 100, 200, 160}},
        DragCase{"corner keeps 1:2 with Shift (height short)", 6, {500, 220}, kShift,
                 {100, 100, 400, 200}},
        DragCase{"corner keeps 1:2 with Shift (width short)", 2, {80, 0}, kShift,
                 {-100, 0, 400, 200}},
        DragCase{"Shift and Ctrl keep ratio and centre", 4, {350, 90}, kShift | kCtrl,
                 {50, 75, 300, 150}},
        DragCase{"Shift and Ctrl on the opposite corner", 8, {40, 230}, kShift | kCtrl,
                 {40, 70, 320, 160}}));

TEST_F(ItemTest, EdgesLeftAloneReturnToTheCommittedFrameWhenCtrlIsReleased)
{
    auto rect = MakeShape<CCRectItem>(QRectF(100, 100, 200, 100));
    auto hit = std::make_shared<CHitTestResultRectItem>();
    hit->handleId = 5;
    hit->pressX = 300;
    hit->pressY = 150;
    rect->TrackHandleDrag({350, 150}, kCtrl, hit);
    EXPECT_EQ(hit->pendingLeft, 50.0f);
    // Ctrl mirrored the left edge to 50; once Ctrl is released the next track starts again from
    // the committed frame, so the left edge returns to 100.
    rect->TrackHandleDrag({360, 150}, 0, hit);
    EXPECT_EQ(hit->pendingLeft, 100.0f);
    EXPECT_EQ(hit->pendingRight, 360.0f);
}

TEST_F(ItemTest, FrameDragSnapsEdgesToTheGrid)
{
    CGridSettings::Application().gridOn = true;   // preset (8, 8)
    // Pressed at (297, 197), 3 px inside handle 6, the drag to (327, 247) becomes (330, 250),
    // which snaps to (328, 248) because 41.25 and 31.25 round down.
    auto rect = MakeShape<CCRectItem>(QRectF(100, 100, 200, 100));
    // Pressed 3 px inside the handle: the grab offset carries over, the edge snaps.
    EXPECT_EQ(DragHandle(*rect, 6, {297, 197}, {327, 247}, 0), QRectF(100, 100, 228, 148));
    CGridSettings::Application().altHeld = true;   // Alt frees the drag again
    // The right edge, now at 328, is dragged 9 px to 337 and stays there unsnapped.
    EXPECT_EQ(DragHandle(*rect, 5, {328, 174}, {337, 174}, 0), QRectF(100, 100, 237, 148));
}

TEST_F(ItemTest, RotatedFrameKeepsItsFixedEdgesOnTheCanvas)
{
    auto rect = MakeShape<CCRectItem>(QRectF(100, 100, 200, 100));
    // Rotation is in hundredths of a degree, so 3000 is the 30 degrees used for the points below.
    rect->rotation = 3000.0f;
    const QPointF centre = rect->GetCenter();
    const QPointF fixedCorner = CCGeometry::RotatePoint(QPointF(100, 100), centre, 30.0);
    // In the item's own frame the pointer is (380, 240), so dragging corner 6 there should give
    // 280 by 140.
    const QPointF pointer = CCGeometry::RotatePoint(QPointF(380, 240), centre, 30.0);
    const QRectF frame = DragHandle(*rect, 6, {300, 200}, pointer, 0);
    EXPECT_NEAR(frame.width(), 280.0, 1e-3);
    EXPECT_NEAR(frame.height(), 140.0, 1e-3);
    // The centre moves with the drag, so the new top-left corner is turned about the new centre
    // and must land where the old one stood on the canvas.
    const QPointF movedCorner = CCGeometry::RotatePoint(frame.topLeft(), frame.center(), 30.0);
    EXPECT_NEAR(movedCorner.x(), fixedCorner.x(), 1e-3);
    EXPECT_NEAR(movedCorner.y(), fixedCorner.y(), 1e-3);
}

TEST_F(ItemTest, PendingFrameIsDrawnAndRedrawnUntilApplied)
{
    auto rect = MakeShape<CCRectItem>(QRectF(20, 20, 50, 50), 2.0f, true);
    auto hit = std::make_shared<CHitTestResultRectItem>();
    // Handle 6 is pressed on the bottom-right corner (70, 70) of the frame (20, 20, 50, 50).
    hit->handleId = 6;
    hit->pressX = 70;
    hit->pressY = 70;
    // Tracking to the press point itself would change nothing; after tracking, the same target
    // reports no change either, because the pending frame already matches.
    EXPECT_FALSE(rect->WouldHandleDragChange({70, 70}, 0, hit));
    EXPECT_TRUE(rect->WouldHandleDragChange({120, 120}, 0, hit));
    rect->TrackHandleDrag({120, 120}, 0, hit);
    EXPECT_EQ(rect->GetFrame(), QRectF(20, 20, 50, 50));   // unchanged until applied
    EXPECT_FALSE(rect->WouldHandleDragChange({120, 120}, 0, hit));

    // Rendering with `hit` draws the pending frame, so (100, 100), inside it but outside the
    // committed frame, is painted.
    const QImage image = Render(*rect, 200, 200, hit);
    EXPECT_EQ(image.pixel(100, 100), 0xFFFF0000u);
    CCHandleContext view;
    // The redraw area covers the pending frame only when the hit result carrying it is passed.
    EXPECT_TRUE(rect->GetRedrawRect(view, hit).contains(QPointF(120, 120)));
    EXPECT_FALSE(rect->GetRedrawRect(view, nullptr).contains(QPointF(120, 120)));
}

TEST_F(ItemTest, PressOnAHandleStartsADragWithItsStatusText)
{
    auto rect = MakeShape<CCRectItem>(QRectF(100, 100, 200, 100));
    const CHitTestParam param = Param(100, 100, 5.0, true);
    // On a selected item a press on the top-left corner starts a handle drag that records undo on
    // its first move.
    auto corner = rect->OnMouseSelect(nullptr, param, 0, rect->HitTest(param, true));
    ASSERT_TRUE(corner);
    EXPECT_TRUE(corner->handleDrag);
    EXPECT_TRUE(corner->undoOnFirstMove);
    EXPECT_EQ(corner->statusText,
              QStringLiteral("ドラッグ中  Shift:縦横比維持  Ctrl:中心を固定  Alt:グリッド"));
    const CHitTestParam edgeParam = Param(100, 150, 5.0, true);
    // The edge's status text omits Shift, in line with edges ignoring Shift.
    auto edge = rect->OnMouseSelect(nullptr, edgeParam, 0, rect->HitTest(edgeParam, true));
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->statusText, QStringLiteral("ドラッグ中  Ctrl:中心を固定  Alt:グリッド"));
    const CHitTestParam bodyParam = Param(150, 101, 5.0, true);
    // A border press that is not on a handle starts nothing, so OnMouseSelect returns null.
    EXPECT_FALSE(rect->OnMouseSelect(nullptr, bodyParam, 0, rect->HitTest(bodyParam, true)));
}

// Presses control point (or radius handle) of `item` at `press` and drags to `to`.
void DragExtra(CCRectItemBase& item, QPointF press, QPointF to, int keys, const QString& status)
{
    const CHitTestParam param = Param(press.x(), press.y(), 5.0, true);
    auto hit = item.HitTest(param, true);
    ASSERT_TRUE(hit);
    // Control points and the radius handle report cursor kind 17 here, so this confirms the press
    // did not land on a frame handle.
    ASSERT_EQ(hit->cursorKind, 17);
    auto select = item.OnMouseSelect(nullptr, param, keys, hit);
    ASSERT_TRUE(select);
    EXPECT_EQ(select->statusText, status);
    // The drag must count as a change before it is tracked and applied at once.
    ASSERT_TRUE(item.WouldHandleDragChange(to, keys, hit));
    item.TrackHandleDrag(to, keys, hit);
    item.ApplyHandleDrag(hit);
}

TEST_F(ItemTest, ControlPointDragsSetTheShapeParameters)
{
    const QString grid = QStringLiteral("ドラッグ中  Alt:グリッド");
    auto triangle = MakeShape<CCTriangleItem>(QRectF(100, 100, 200, 100));
    // The apex handle sits at (200, 100); pressed at 202 and dropped at 142, it ends at 140, and
    // (140 - 100)/200 = 0.2.
    DragExtra(*triangle, {202, 100}, {142, 130}, 0, grid);
    EXPECT_FLOAT_EQ(triangle->Apex(), 0.2f);   // grab offset of 2 px kept
    EXPECT_FLOAT_EQ(triangle->outlinePoints[1].u, 0.2f);

    auto trapezoid = MakeShape<CCTrapezoidItem>(QRectF(100, 100, 200, 100));
    // Dropped far past the right edge, the inset ends at 1.0 and the matching outline point at u =
    // 0.
    DragExtra(*trapezoid, {120, 100}, {500, 100}, 0, grid);
    EXPECT_FLOAT_EQ(trapezoid->Inset(), 1.0f);   // past the right edge: crossed over
    EXPECT_FLOAT_EQ(trapezoid->outlinePoints[2].u, 0.0f);

    CGridSettings::Application().gridOn = true;
    auto snapped = MakeShape<CCTriangleItem>(QRectF(100, 100, 200, 100));
    // Pressed exactly on the apex, so no offset: 147/8 = 18.4 rounds to 18, giving 144 and (144 -
    // 100)/200 = 0.22.
    DragExtra(*snapped, {200, 100}, {147, 100}, 0, grid);
    EXPECT_FLOAT_EQ(snapped->Apex(), 0.22f);   // 147 snaps to 144
    CGridSettings::Application().gridOn = false;

    auto round = MakeShape<CCRoundRectItem>(QRectF(100, 100, 200, 100));
    // Dragged far right, the radius is held to half of the 100 px height; the handle then sits at
    // x = 150, which the next press uses.
    DragExtra(*round, {120, 100}, {400, 100}, 0, grid);
    EXPECT_FLOAT_EQ(round->radius, 50.0f);   // half the shorter side
    DragExtra(*round, {150, 100}, {20, 100}, 0, grid);
    EXPECT_FLOAT_EQ(round->radius, 0.0f);

    const QString angles = QStringLiteral("ドラッグ中  Shift:水平/垂直");
    auto sector = MakeShape<CCSectorItem>(QRectF(100, 100, 200, 100));
    // End point (-9000) is at the top middle; drag it to the lower left.
    DragExtra(*sector, {200, 100}, {100, 200}, 0, angles);
    // From the centre (200, 150) the drop gives dx = -100 and dy = 50, scaled by 2 to 100: the 135
    // degree direction, stored as 13500.
    EXPECT_NEAR(sector->endAngle, 13500.0, 1e-2);   // (y - cy) scaled by w / h
    // The start point at angle 0 is the right middle (300, 150); with Shift the drop at (110, 170)
    // is forced horizontal, giving 18000.
    DragExtra(*sector, {300, 150}, {110, 170}, kShift, angles);
    EXPECT_FLOAT_EQ(sector->startAngle, 18000.0f);
}

// ---- placement -----------------------------------------------------------------------

TEST_F(ItemTest, ClickWithoutDragGivesTheDefaultSize)
{
    CGridSettings::Application().gridOn = true;
    for (int type : {CCTypeId::RectItem, CCTypeId::SectorItem, CCTypeId::EllipseItem}) {
        auto item = KindCast<CCRectItemBase>(CCItemFactory::CreateItem(type));
        ASSERT_TRUE(item);
        // With the grid on, the start (101, 99) snaps to (104, 96): 12.6 rounds to 13 and 12.4
        // rounds to 12.
        auto data = item->BeginPlacement({101, 99});
        ASSERT_TRUE(data);
        EXPECT_EQ(data->statusText,
                  QStringLiteral("ドラッグ中  Shift:縦横比調整  Ctrl:ドラッグ開始点を中心に配置  Alt:グリッド"));
        EXPECT_FALSE(item->WouldPlacementChange(data, {102, 98}, 0));   // snaps back to S
        // Ending without a change leaves a 128 by 128 frame at the snapped start, and
        // FinishPlacement keeps the item.
        item->EndPlacement(data);
        EXPECT_EQ(item->GetFrame(), QRectF(104, 96, 128, 128));
        EXPECT_EQ(item->FinishPlacement(item), item);
    }
}

TEST_F(ItemTest, PlacementSpansTheFrameFromTheStartPoint)
{
    auto rect = MakeShape<CCRectItem>(QRectF());
    auto data = rect->BeginPlacement({100, 100});
    // From start (100, 100), Shift squares to the longer offset, so (90, 60) with offsets -10 and
    // -40 gives a 40 px square up and to the left. Ctrl centres on the start, so (130, 120) gives
    // half sizes 30 and 20 and the frame (70, 80, 60, 40).
    struct Case { QPointF p; int keys; QRectF frame; } cases[] = {
        {{160, 110}, 0, {100, 100, 60, 10}},
        {{40, 130}, 0, {40, 100, 60, 30}},
        {{160, 110}, kShift, {100, 100, 60, 60}},
        {{90, 60}, kShift, {60, 60, 40, 40}},
        {{160, 110}, kShift | kCtrl, {40, 40, 120, 120}},
        {{130, 120}, kCtrl, {70, 80, 60, 40}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(rect->WouldPlacementChange(data, c.p, c.keys));
        rect->TrackPlacement(data, c.p, c.keys);
        EXPECT_EQ(rect->GetFrame(), c.frame) << c.p.x() << "," << c.p.y() << " keys " << c.keys;
    }
    rect->EndPlacement(data);   // moved: the frame stays
    EXPECT_EQ(rect->GetFrame(), QRectF(70, 80, 60, 40));
}

TEST_F(ItemTest, PlacementThatEndsWithoutAreaIsDiscarded)
{
    auto ellipse = MakeShape<CCEllipseItem>(QRectF());
    auto data = ellipse->BeginPlacement({100, 100});
    ellipse->TrackPlacement(data, {100, 180}, 0);
    ellipse->EndPlacement(data);
    // The drag to (100, 180) leaves zero width, so FinishPlacement returns null and the item is
    // not kept.
    EXPECT_EQ(ellipse->FinishPlacement(ellipse), nullptr);
    // Meanwhile it draws as a diagonal instead of failing.
    auto other = std::make_shared<CAllocationModeData>();
    // Placement data not made by this item's BeginPlacement is refused.
    EXPECT_FALSE(ellipse->TrackPlacement(other, {1, 1}, 0));
}

TEST(PlacementTools, ToolsMakeTheirShapes)
{
    // Tool indices paired with the shape type each one creates.
    struct Case { int tool; int type; } cases[] = {
        {1, CCTypeId::RectItem},     {2, CCTypeId::RoundRectItem}, {3, CCTypeId::TrapezoidItem},
        {4, CCTypeId::RhombusItem},  {6, CCTypeId::TriangleItem},  {16, CCTypeId::EllipseItem},
        {17, CCTypeId::SectorItem},
    };
    for (const Case& c : cases) {
        auto item = CCItemFactory::CreateItemForTool(c.tool);
        ASSERT_TRUE(item) << c.tool;
        EXPECT_EQ(item->GetTypeId(), c.type);
    }
    // A shape refuses a tool index that is not its own.
    auto rect = CCItemFactory::CreateItem(CCTypeId::RectItem);
    EXPECT_FALSE(rect->InitForTool(2));
    auto round = CCItemFactory::CreateItem(CCTypeId::RoundRectItem);
    EXPECT_FALSE(round->InitForTool(1));
    // Placement cursor indices differ per shape.
    EXPECT_EQ(round->GetPlacementCursorIndex(), 12);
    EXPECT_EQ(CCItemFactory::CreateItem(CCTypeId::SectorItem)->GetPlacementCursorIndex(), 11);
}

} // namespace
