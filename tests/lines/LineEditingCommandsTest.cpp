/*
 * Drives line and polygon items through the canvas's command cycle: UpdateCommandUI fills a CCmdUI
 * with the enabled state, the check mark or the menu text, OnCommand gives an answer or nothing,
 * and then either ExecuteCommand changes the item in place or, for commands that add, remove or
 * replace items, the answer's action is run on a CCData that holds the items and the selection.
 * Commands act on the item's sub-selection, so each test selects points or segments first.
 * Refusals are checked against a serialized snapshot, so any change to the item's stored state
 * shows up.
 */
#include "LineTestSupport.h"
#include "TestSupport.h"

#include "archive/CArchive.h"
#include "items/CCmdMsgResultItem.h"
#include "items/CCRectItemBase.h"
#include "lines/CCLineCommand.h"
#include "model/CCData.h"
#include "model/CCItemFactory.h"

#include <cmath>

using namespace plexa::test::lines;
using plexa::test::StoreToBytes;

namespace {

using LineEditingCommands = LineTest;

// Serializes the item through its own Serialize into a byte array; two equal snapshots mean none
// of the item's stored state changed between them.
QByteArray Bytes(CCItem& item)
{
    return StoreToBytes([&item](CArchive& ar) { item.Serialize(ar); });
}

// UpdateCommandUI must also claim the command by returning true, so only pass line commands here;
// the result is the enabled flag it set.
bool Enabled(const CCLineItemBase& item, int command)
{
    CCmdUI ui;
    EXPECT_TRUE(item.UpdateCommandUI(command, ui)) << command;
    return ui.enabled;
}

// Runs a command as the canvas does: ask, then execute on the item.
bool RunCommand(CCLineItemBase& item, int command)
{
    // A null answer means refused or nothing to do. Every accepted line command here must be
    // marked to apply as a change before ExecuteCommand is called, which is the same order the
    // canvas uses.
    auto answer = item.OnCommand(command);
    if (!answer)
        return false;
    EXPECT_TRUE(answer->applyAsChange);
    item.ExecuteCommand(command);
    return true;
}

// A refused command answers nothing, is shown disabled and leaves the item as
// it was.
void ExpectRefused(CCLineItemBase& item, int command)
{
    const QByteArray before = Bytes(item);
    EXPECT_FALSE(Enabled(item, command)) << command;
    EXPECT_FALSE(item.OnCommand(command)) << command;
    // ExecuteCommand is called even though OnCommand refused, so the snapshot comparison shows
    // that executing by itself does not change the item either.
    item.ExecuteCommand(command);
    EXPECT_EQ(Bytes(item), before) << command;
}

// ---- point and segment deletion ----------------------------------------------------

TEST_F(LineEditingCommands, PointDeletionIsRefusedWhenTheItemWouldBreak)
{
    using CCLineCommand::DeletePoint;
    // Taking one point from a straight triangle would leave a closed shape of two straight
    // segments, so the command is refused.
    auto triangle = MakePolygon({{0, 0}, {100, 0}, {50, 80}});
    SelectPoints(*triangle, {0});
    ExpectRefused(*triangle, DeletePoint);

    // An open line needs at least two points.
    auto twoPoints = MakeLine({{0, 0}, {100, 0}});
    SelectPoints(*twoPoints, {1});
    ExpectRefused(*twoPoints, DeletePoint);

    // Every point of an open line: nothing would be left.
    auto all = MakeLine({{0, 0}, {100, 0}, {100, 100}});
    SelectPoints(*all, {0, 1, 2});
    ExpectRefused(*all, DeletePoint);
}

TEST_F(LineEditingCommands, PointDeletionReplacesTheBridgingSegment)
{
    using CCLineCommand::DeletePoint;
    // A triangle with one arc keeps a two-point closed shape: arc and straight.
    auto triangle = MakePolygon({{0, 0}, {100, 0}, {50, 80}}, {Straight(), Arc(), Straight()});
    SelectPoints(*triangle, {0});
    // Deleting point 0 removes both of its straight segments, 2 and 0. The arc from (100, 0) to
    // (50, 80) is kept, and a new straight segment closes the shape back from (50, 80).
    ASSERT_TRUE(RunCommand(*triangle, DeletePoint));
    EXPECT_EQ(Points(*triangle), (std::vector<QPointF>{{100, 0}, {50, 80}}));
    EXPECT_EQ(Kinds(*triangle), (std::vector<int>{CCLineElementKind::Arc, CCLineElementKind::Straight}));

    // The middle point of an arc + Bezier line leaves one straight segment.
    auto line = MakeLine({{0, 0}, {100, 0}, {200, 0}}, {Arc(), Bezier()});
    SelectPoints(*line, {1});
    // Both segments that meet at point 1 go, and one straight segment from (0, 0) to (200, 0)
    // takes their place.
    ASSERT_TRUE(RunCommand(*line, DeletePoint));
    EXPECT_EQ(Points(*line), (std::vector<QPointF>{{0, 0}, {200, 0}}));
    EXPECT_EQ(Kinds(*line), std::vector<int>{CCLineElementKind::Straight});

    // Ends of an open line go with their segments, shapes of the rest kept.
    auto ends = MakeLine({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}},
                         {Arc(), Bezier(), Arc(), Bezier()});
    SelectPoints(*ends, {0, 4});
    // An end point takes only its own segment with it, and no bridge is added: removing segments 0
    // (Arc) and 3 (Bezier) leaves Bezier and Arc.
    ASSERT_TRUE(RunCommand(*ends, DeletePoint));
    EXPECT_EQ(Points(*ends), (std::vector<QPointF>{{10, 0}, {20, 0}, {30, 0}}));
    EXPECT_EQ(Kinds(*ends), (std::vector<int>{CCLineElementKind::Bezier, CCLineElementKind::Arc}));
}

TEST_F(LineEditingCommands, SegmentDeletionKeepsEnoughOfTheItem)
{
    using CCLineCommand::DeleteSegment;
    auto line = MakeLine({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    SelectSegments(*line, {0, 1, 2});
    // Removing all three segments would leave no segment, so the command is refused.
    ExpectRefused(*line, DeleteSegment);
    SelectSegments(*line, {1, 2});
    // Removing trailing segments 1 and 2 also removes the points they end at, (20, 0) and (30, 0).
    ASSERT_TRUE(RunCommand(*line, DeleteSegment));
    EXPECT_EQ(Points(*line), (std::vector<QPointF>{{0, 0}, {10, 0}}));
    ASSERT_EQ(line->segments.size(), 1u);

    // A middle segment: the next one now starts where the removed one began.
    auto middle = MakeLine({{0, 0}, {10, 0}, {20, 0}, {30, 0}}, {Straight(), Straight(), Arc()});
    SelectSegments(*middle, {1});
    // Removing segment 1 drops the point it ends at, (20, 0), so the arc that followed now runs
    // from (10, 0) to (30, 0).
    ASSERT_TRUE(RunCommand(*middle, DeleteSegment));
    EXPECT_EQ(Points(*middle), (std::vector<QPointF>{{0, 0}, {10, 0}, {30, 0}}));
    EXPECT_EQ(Kinds(*middle), (std::vector<int>{CCLineElementKind::Straight, CCLineElementKind::Arc}));

    // Closed: three straight segments must stay, or two with a curve.
    auto square = MakePolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    SelectSegments(*square, {0, 1});
    // Removing two of the four straight segments would leave two straight segments, which cannot
    // close a shape, so the command is refused.
    ExpectRefused(*square, DeleteSegment);
    SelectSegments(*square, {3});             // the closing segment drops the last point
    ASSERT_TRUE(RunCommand(*square, DeleteSegment));
    EXPECT_EQ(Points(*square), (std::vector<QPointF>{{0, 0}, {10, 0}, {10, 10}}));
    EXPECT_EQ(square->segments.size(), 3u);

    auto curved = MakePolygon({{0, 0}, {10, 0}, {10, 10}}, {Straight(), Arc(), Straight()});
    SelectSegments(*curved, {0});
    // Here two points are allowed to remain because an arc survives to make a closed shape with
    // the one other segment.
    EXPECT_TRUE(RunCommand(*curved, DeleteSegment));
    EXPECT_EQ(curved->points.size(), 2u);
}

// ---- shape and order of segments ---------------------------------------------------------

TEST_F(LineEditingCommands, KindChangeChecksAndReplacesOnlyOtherKinds)
{
    auto line = MakeLine({{0, 0}, {10, 0}, {20, 0}, {30, 0}}, {Arc(0.1f), Straight(), Bezier()});
    SelectSegments(*line, {0, 1});
    struct Case { int command; int check; };
    // The check value follows the three-state convention: 0 when no selected segment has that
    // kind, 2 when only some do, and 1 when all do. Segments 0 (arc) and 1 (straight) are
    // selected, so straight and arc give 2 and Bezier gives 0.
    for (const Case& c : {Case{CCLineCommand::ToStraight, 2}, Case{CCLineCommand::ToArc, 2},
                          Case{CCLineCommand::ToBezier, 0}}) {
        CCmdUI ui;
        line->UpdateCommandUI(c.command, ui);
        EXPECT_TRUE(ui.enabled);
        EXPECT_EQ(ui.check, c.check) << c.command;
    }
    ASSERT_TRUE(RunCommand(*line, CCLineCommand::ToArc));
    // Kind numbers here are Straight 0, Arc 1 and Bezier 2. Segment 1 became an arc and the
    // unselected Bezier was left alone.
    EXPECT_EQ(Kinds(*line), (std::vector<int>{1, 1, 2}));
    // The arc that already was one keeps its shape; the new one has the default.
    EXPECT_FLOAT_EQ(static_cast<CCArcLineElement&>(*line->segments[0].element).bulge, 0.1f);
    EXPECT_FLOAT_EQ(static_cast<CCArcLineElement&>(*line->segments[1].element).bulge, -0.25f);
    EXPECT_TRUE(line->segments[0].selected && line->segments[1].selected);
    // Now all selected are arcs: checked, and nothing to do.
    CCmdUI ui;
    line->UpdateCommandUI(CCLineCommand::ToArc, ui);
    EXPECT_EQ(ui.check, 1);
    EXPECT_FALSE(line->OnCommand(CCLineCommand::ToArc));

    SelectPoints(*line, {1});
    // Selecting points replaces the segment selection, so a kind change has no segments to act on
    // and is refused.
    ExpectRefused(*line, CCLineCommand::ToStraight);
}

TEST_F(LineEditingCommands, InsertPointSplitsEachSelectedSegment)
{
    auto polygon = MakePolygon({{0, 0}, {100, 0}, {100, 100}}, {Arc(), Straight(), Straight()});
    SelectSegments(*polygon, {0, 2});
    // Segments 0 and 2 are split at their chord midpoints, (50, 0) and (50, 50). The arc's halves
    // come out straight, so all five segments are straight, and the sub-selection is cleared.
    ASSERT_TRUE(RunCommand(*polygon, CCLineCommand::InsertPoint));
    EXPECT_EQ(Points(*polygon),
              (std::vector<QPointF>{{0, 0}, {50, 0}, {100, 0}, {100, 100}, {50, 50}}));
    EXPECT_EQ(Kinds(*polygon), (std::vector<int>(5, CCLineElementKind::Straight)));
    EXPECT_EQ(polygon->SelectedSegmentCount(), 0);
    EXPECT_EQ(polygon->SelectedPointCount(), 0);
}

TEST_F(LineEditingCommands, ReverseKeepsAPolygonsStartPoint)
{
    auto polygon = MakePolygon({{0, 0}, {10, 0}, {10, 10}}, {Arc(), Straight(), Bezier()});
    CCmdUI ui;
    polygon->UpdateCommandUI(CCLineCommand::Reverse, ui);
    EXPECT_EQ(ui.text, QStringLiteral("点の順番を逆回りにする(&S)"));
    auto answer = polygon->OnCommand(CCLineCommand::Reverse);
    // Reversing also reports a selection change, which the canvas receives together with the
    // change itself.
    ASSERT_TRUE(answer && answer->applyAsChange && answer->selectionChanged);
    const QPainterPath before = polygon->GetOutlinePath();
    polygon->ExecuteCommand(CCLineCommand::Reverse);
    EXPECT_EQ(Points(*polygon), (std::vector<QPointF>{{0, 0}, {10, 10}, {10, 0}}));
    // With the start kept, the points become p0, p2, p1 and the segments become the old s2
    // (Bezier), s1 (Straight) and s0 (Arc), each run backwards. That is why the arc's bulge flips
    // sign from the default -0.25 to 0.25.
    EXPECT_EQ(Kinds(*polygon), (std::vector<int>{2, 0, 1}));
    EXPECT_FLOAT_EQ(static_cast<CCArcLineElement&>(*polygon->segments[2].element).bulge, 0.25f);
    // The same outline, run the other way.
    EXPECT_NEAR(polygon->GetOutlinePath().boundingRect().width(), before.boundingRect().width(), 1e-3);

    auto line = MakeLine({{0, 0}, {10, 0}, {20, 5}}, {Arc(), Straight()});
    line->UpdateCommandUI(CCLineCommand::Reverse, ui);
    EXPECT_EQ(ui.text, QStringLiteral("始点と終点を入れ替える(&S)"));
    // An open line has no fixed start, so its whole point order reverses, and the kinds become
    // Straight then Arc.
    RunCommand(*line, CCLineCommand::Reverse);
    EXPECT_EQ(Points(*line), (std::vector<QPointF>{{20, 5}, {10, 0}, {0, 0}}));
    EXPECT_EQ(Kinds(*line), (std::vector<int>{0, 1}));
}

TEST_F(LineEditingCommands, FlipsMirrorAboutTheMeanPoint)
{
    auto polygon = MakePolygon({{0, 0}, {30, 0}, {30, 30}}, {Arc()});
    polygon->rotation = 3000.0f;
    polygon->fillOn = true;
    polygon->fill.kind = CCColorSpec::LinearGradient;
    polygon->fill.angle = 4500.0f;
    // The mean x of the points is (0 + 30 + 30) / 3 = 20, so every x becomes 40 - x: 0 goes to 40
    // and 30 goes to 10. The arc's bulge and the rotation change sign.
    ASSERT_TRUE(RunCommand(*polygon, CCLineCommand::FlipHorizontal));
    EXPECT_EQ(Points(*polygon), (std::vector<QPointF>{{40, 0}, {10, 0}, {10, 30}}));
    EXPECT_FLOAT_EQ(static_cast<CCArcLineElement&>(*polygon->segments[0].element).bulge, 0.25f);
    EXPECT_FLOAT_EQ(polygon->rotation, -3000.0f);
    // Angles are in hundredths of a degree. A horizontal flip maps the gradient angle a to 18000 -
    // a, so 4500 becomes 13500.
    EXPECT_FLOAT_EQ(polygon->fill.angle, 13500.0f);
    ASSERT_TRUE(RunCommand(*polygon, CCLineCommand::FlipVertical));
    // The mean y is (0 + 0 + 30) / 3 = 10, so every y becomes 20 - y, and the vertical flip
    // negates the gradient angle, 13500 to -13500.
    EXPECT_EQ(Points(*polygon), (std::vector<QPointF>{{40, 20}, {10, 20}, {10, -10}}));
    EXPECT_FLOAT_EQ(polygon->fill.angle, -13500.0f);
}

TEST_F(LineEditingCommands, MakeStartPointRotatesAClosedItem)
{
    auto polygon = MakePolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {Arc(), Straight(), Bezier()});
    SelectPoints(*polygon, {2});
    ASSERT_TRUE(RunCommand(*polygon, CCLineCommand::MakeStartPoint));
    EXPECT_EQ(Points(*polygon), (std::vector<QPointF>{{10, 10}, {0, 10}, {0, 0}, {10, 0}}));
    // The closed shape is rotated to begin at point 2, giving points p2, p3, p0, p1 and segment
    // kinds s2, s3, s0, s1 = 2, 0, 1, 0. The selection follows the point to index 0.
    EXPECT_EQ(Kinds(*polygon), (std::vector<int>{2, 0, 1, 0}));
    EXPECT_TRUE(polygon->points[0].selected);
    EXPECT_FALSE(polygon->OnCommand(CCLineCommand::MakeStartPoint));   // already the start

    auto line = MakeLine({{0, 0}, {10, 0}, {20, 0}});
    SelectPoints(*line, {1});
    // Only a closed item can start at an inner point, so on an open line this is refused.
    ExpectRefused(*line, CCLineCommand::MakeStartPoint);
}

TEST_F(LineEditingCommands, SegmentTurnsToTheNearerAxis)
{
    struct Case { double angle; bool vertical; double turn; };
    // Each case gives the direction of segment 0 in degrees, the axis it should snap to and the
    // turn needed. At 135 degrees, which is equally far from both axes, the horizontal axis wins
    // with a +45 turn. The 340 case expects -340, which is the same as +20.
    const Case cases[] = {{100, true, -10}, {135, false, 45}, {30, false, -30},
                          {200, false, -20}, {300, true, -30}, {340, false, -340}};
    for (const Case& c : cases) {
        const double r = c.angle * M_PI / 180.0;
        auto polygon = MakePolygon({{0, 0}, {100 * std::cos(r), 100 * std::sin(r)}, {-50, 20}});
        polygon->fillOn = true;
        polygon->fill.kind = CCColorSpec::LinearGradient;
        polygon->fill.angle = 1000.0f;
        SelectSegments(*polygon, {0});
        CCmdUI ui;
        polygon->UpdateCommandUI(CCLineCommand::AlignSegment, ui);
        EXPECT_TRUE(ui.enabled);
        EXPECT_EQ(ui.text, c.vertical ? QStringLiteral("線分が垂直になるよう回転(&Z)")
                                      : QStringLiteral("線分が水平になるよう回転(&Z)"))
            << c.angle;
        ASSERT_TRUE(RunCommand(*polygon, CCLineCommand::AlignSegment)) << c.angle;
        const QPointF d = polygon->SegmentEnd(0) - polygon->SegmentStart(0);
        EXPECT_NEAR(c.vertical ? d.x() : d.y(), 0.0, 1e-3) << c.angle;
        // The rotation is expected in (-18000, 18000]. For -340 degrees: -34000 stays -34000 after
        // fmod, is below -18000 and so becomes 2000.
        float expected = std::fmod(float(c.turn * 100.0), 36000.0f);
        if (expected < -18000.0f)
            expected += 36000.0f;
        EXPECT_NEAR(polygon->rotation, expected, 1e-2) << c.angle;
        // Only the item turns; the linear gradient's angle is measured on the canvas and is left
        // unchanged.
        EXPECT_FLOAT_EQ(polygon->fill.angle, 1000.0f);     // the gradient stays put
    }
    // Already level: nothing to do.
    auto level = MakeLine({{0, 0}, {100, 0}});
    SelectSegments(*level, {0});
    // A segment that is already level gives no answer, because there is nothing to do.
    EXPECT_FALSE(level->OnCommand(CCLineCommand::AlignSegment));
    SelectSegments(*level, {});
    ExpectRefused(*level, CCLineCommand::AlignSegment);
}

TEST_F(LineEditingCommands, ContextMenuFollowsTheSubSelection)
{
    auto line = MakeLine({{0, 0}, {10, 0}, {20, 0}});
    // The context menu id is fixed; only the sub-menu changes with what is sub-selected.
    EXPECT_EQ(line->GetContextMenu(), 361);
    EXPECT_EQ(line->GetContextSubMenu(), CCLineCommand::NoSelectionMenu);
    SelectPoints(*line, {1});
    EXPECT_EQ(line->GetContextSubMenu(), CCLineCommand::PointMenu);
    SelectSegments(*line, {1});
    EXPECT_EQ(line->GetContextSubMenu(), CCLineCommand::SegmentMenu);
    SelectSegments(*line, {});
    EXPECT_EQ(line->GetContextSubMenu(), CCLineCommand::NoSelectionMenu);
    CCmdUI ui;
    // UpdateCommandUI returns false for an id it does not handle, which lets the caller pass the
    // command on.
    EXPECT_FALSE(line->UpdateCommandUI(57632, ui));     // not a line command
}

// ---- coordinates ------------------------------------------------------------------------

class FakeEditor : public CCLineCoordinateEditor
{
public:
    // These switches set what the editor reports: whether the dialog is accepted, the point it
    // returns, and whether a point move should shift the whole item.
    bool accept = true;
    QPointF point;
    bool moveWhole = false;
    // Shifting the two ends by different amounts, (1, 1) and (2, 2), shows which stored point each
    // one was written to.
    bool EditStraight(QPointF& p0, QPointF& p1) override
    {
        p0 += QPointF(1, 1);
        p1 += QPointF(2, 2);
        return accept;
    }
    bool EditArc(QPointF&, QPointF&, double& angle) override
    {
        angle = 90.0;
        return accept;
    }
    bool EditBezier(QPointF&, QPointF&, QPointF&, QPointF&) override { return accept; }
    // Writes the preset point and whole-item flag the way a dialog would fill in its fields.
    bool EditPoint(QPointF& p, bool& whole) override
    {
        p = point;
        whole = moveWhole;
        return accept;
    }
};

TEST_F(LineEditingCommands, CoordinatesGiveAChangedCopy)
{
    auto polygon = MakePolygon({{0, 0}, {10, 0}, {10, 10}});
    SelectSegments(*polygon, {2});           // the closing segment ends at point 0
    FakeEditor editor;
    auto copy = KindCast<CCLineItemBase>(polygon->EditCoordinates(editor));
    ASSERT_TRUE(copy);
    // The closing segment runs from (10, 10) to (0, 0), so its start becomes (11, 11) and point 0
    // becomes (2, 2). The result is a changed copy, and the original keeps its points.
    EXPECT_EQ(Points(*copy), (std::vector<QPointF>{{2, 2}, {10, 0}, {11, 11}}));
    EXPECT_EQ(Points(*polygon), (std::vector<QPointF>{{0, 0}, {10, 0}, {10, 10}}));

    auto line = MakeLine({{0, 0}, {10, 0}, {20, 0}});
    SelectPoints(*line, {1});
    editor.point = QPointF(15, 5);
    copy = KindCast<CCLineItemBase>(line->EditCoordinates(editor));
    ASSERT_TRUE(copy);
    EXPECT_EQ(Points(*copy), (std::vector<QPointF>{{0, 0}, {15, 5}, {20, 0}}));
    editor.moveWhole = true;
    copy = KindCast<CCLineItemBase>(line->EditCoordinates(editor));
    // Moving the whole item adds the point's shift, (15, 5) - (10, 0) = (5, 5), to every point.
    EXPECT_EQ(Points(*copy), (std::vector<QPointF>{{5, 5}, {15, 5}, {25, 5}}));

    editor.accept = false;
    // A declined dialog gives no copy.
    EXPECT_FALSE(line->EditCoordinates(editor));
    editor.accept = true;
    editor.point = QPointF(10, 0);          // unchanged
    // An accepted edit that changes nothing also gives no copy, so the canvas has no change to
    // apply.
    EXPECT_FALSE(line->EditCoordinates(editor));
}

// ---- conversion of framed shapes -------------------------------------------------------

TEST_F(LineEditingCommands, TurnedRectangleConvertsWithItsTurnAndFill)
{
    auto rect = KindCast<CCRectItemBase>(
        CCItemFactory::CreateItemForLoad(CCTypeId::RectItem));
    ASSERT_TRUE(rect);
    rect->SetFrame(QRectF(0, 0, 40, 20));
    // A rotation of 9000 is a quarter turn, in hundredths of a degree.
    rect->rotation = 9000.0f;
    rect->fillOn = true;
    rect->fill.kind = CCColorSpec::LinearGradient;
    rect->fill.angle = 3000.0f;
    rect->m_selected = true;
    CCData data;
    data.items = {rect};
    data.selection = {0};
    auto answer = rect->OnCommand(CCCommand::ConvertToPolygon);
    ASSERT_TRUE(answer && answer->action);
    // The action replaces item 0 in the data with a new polygon and returns whether it did.
    ASSERT_TRUE(answer->action(data, 0));
    auto polygon = KindCast<CCPolygonItem>(data.items[0]);
    ASSERT_TRUE(polygon);
    // (x, y+H), (x, y), (x+W, y), (x+W, y+H) turned a quarter about (20, 10).
    EXPECT_EQ(Points(*polygon), (std::vector<QPointF>{{10, -10}, {30, -10}, {30, 30}, {10, 30}}));
    EXPECT_EQ(Kinds(*polygon), std::vector<int>(4, CCLineElementKind::Straight));
    // The corner points are already turned, yet the polygon also keeps the rectangle's rotation
    // value.
    EXPECT_FLOAT_EQ(polygon->rotation, 9000.0f);
    EXPECT_FLOAT_EQ(polygon->fill.angle, 3000.0f);    // measured on the canvas: unchanged
    EXPECT_TRUE(polygon->m_selected);
    EXPECT_EQ(data.selection, std::vector<int>{0});
}

// ---- cutting and joining whole lines -----------------------------------------------------

std::shared_ptr<CCLineItem> LineIn(const CCData& data, size_t i)
{
    // KindCast yields null when the item is not a line, and at() throws for an index past the end.
    return KindCast<CCLineItem>(data.items.at(i));
}

TEST_F(LineEditingCommands, CutAtPointsMakesOneLinePerStretch)
{
    auto line = MakeLine({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}},
                         {Arc(), Straight(), Bezier(), Straight()});
    line->endArrow = true;
    line->width = 3.0f;
    SelectPoints(*line, {1, 3});
    auto answer = line->OnCommand(CCLineCommand::CutAtPoints);
    ASSERT_TRUE(answer && answer->action);

    CCData data;
    auto below = MakeLine({{0, 50}, {10, 50}});
    auto above = MakeLine({{0, 60}, {10, 60}});
    data.items = {below, line, above};
    data.selection = {1, 2};
    const QByteArray original = Bytes(*line);
    // The action runs on the data with index 1, so it cuts the item at that index, not the item
    // the answer came from.
    ASSERT_TRUE(answer->action(data, 1));
    ASSERT_EQ(data.items.size(), 5u);
    EXPECT_EQ(data.items[0], below);
    EXPECT_EQ(data.items[4], above);
    // Cutting at points 1 and 3 gives three pieces, which take over index 1. The old index 2 moves
    // to 4, and the selection grows to cover all three pieces plus the shifted item.
    EXPECT_EQ(data.selection, (std::vector<int>{1, 2, 3, 4}));
    const std::vector<std::vector<QPointF>> expected = {
        {{0, 0}, {10, 0}}, {{10, 0}, {20, 0}, {30, 0}}, {{30, 0}, {40, 0}}};
    for (size_t i = 0; i < 3; ++i) {
        auto piece = LineIn(data, i + 1);
        ASSERT_TRUE(piece);
        EXPECT_EQ(Points(*piece), expected[i]);
        EXPECT_EQ(piece->segments.size(), expected[i].size() - 1);
        EXPECT_FLOAT_EQ(piece->width, 3.0f);
        EXPECT_TRUE(piece->endArrow);
    }
    // The middle piece runs from point 1 to point 3 and keeps segments 1 and 2, Straight and
    // Bezier.
    EXPECT_EQ(Kinds(*LineIn(data, 2)), (std::vector<int>{0, 2}));
    // The pieces are new items, so the line that was cut keeps its stored state.
    EXPECT_EQ(Bytes(*line), original);      // the cut item itself is untouched

    // An end point selected: refused, the drawing stays as it was.
    SelectPoints(*line, {0, 2});
    EXPECT_FALSE(Enabled(*line, CCLineCommand::CutAtPoints));
    EXPECT_FALSE(line->OnCommand(CCLineCommand::CutAtPoints));
    CCData untouched;
    untouched.items = {line};
    untouched.selection = {0};
    // With end point 0 selected, the static cut refuses directly as well and leaves the items and
    // the selection untouched.
    EXPECT_FALSE(CCLineItemBase::CutAtSelectedPoints(untouched, 0));
    EXPECT_EQ(untouched.items.size(), 1u);
    EXPECT_EQ(untouched.items[0], line);
    EXPECT_FALSE(CCLineItemBase::CutAtSelectedPoints(untouched, 3));   // no such item
}

TEST_F(LineEditingCommands, CuttingAClosedSquareOpensItAtThePoint)
{
    auto square = MakePolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {Straight(), Arc()});
    square->lineWidth = 5.0f;
    square->lineColor = 0xFF123456u;
    SelectPoints(*square, {1});
    CCData data;
    data.items = {square};
    data.selection = {0};
    ASSERT_TRUE(Enabled(*square, CCLineCommand::CutAtPoints));
    // A closed item cut at one point becomes one open line that replaces it in place.
    ASSERT_TRUE(CCLineItemBase::CutAtSelectedPoints(data, 0));
    ASSERT_EQ(data.items.size(), 1u);
    auto open = LineIn(data, 0);
    ASSERT_TRUE(open);
    // The open line starts and ends at the cut point (10, 0), so five points hold the four
    // segments.
    EXPECT_EQ(Points(*open), (std::vector<QPointF>{{10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}}));
    // The segments are taken in order from point 1: s1 (Arc), s2, s3 and the closing s0. The
    // polygon's line width and colour become the line's width and colour.
    EXPECT_EQ(Kinds(*open), (std::vector<int>{1, 0, 0, 0}));
    EXPECT_FLOAT_EQ(open->width, 5.0f);
    EXPECT_EQ(open->color, 0xFF123456u);
    EXPECT_FALSE(open->startArrow || open->endArrow);
    EXPECT_EQ(square->points.size(), 4u);
}

TEST_F(LineEditingCommands, JoiningTheOwnEndNeedsAThirdSegmentOrACurve)
{
    auto line = MakeLine({{0, 0}, {100, 0}, {100, 100}});
    SelectPoints(*line, {2});
    CCData data;
    data.items = {line};
    data.selection = {0};
    CCmdUI ui;
    // Joining depends on the other items, so this overload of UpdateCommandUI takes the data.
    // Closing a two-segment straight line would make a two-segment straight shape, so it is
    // disabled.
    line->UpdateCommandUI(CCLineCommand::JoinNearestEnd, ui, data);
    EXPECT_FALSE(ui.enabled);
    EXPECT_FALSE(CCLineItemBase::JoinToNearestEnd(data, 0));
    EXPECT_EQ(data.items[0], line);

    auto longer = MakeLine({{0, 0}, {100, 0}, {100, 100}, {10, 90}});
    longer->color = 0xFF00FF00u;
    longer->width = 4.0f;
    SelectPoints(*longer, {0});
    data.items = {longer};
    ui = CCmdUI();
    longer->UpdateCommandUI(CCLineCommand::JoinNearestEnd, ui, data);
    EXPECT_TRUE(ui.enabled);
    // Three segments are enough, so selected point 0 is joined to the line's own far end. The line
    // becomes a polygon with no fill, whose outline takes the line's colour and width.
    ASSERT_TRUE(longer->OnCommand(CCLineCommand::JoinNearestEnd)->action(data, 0));
    auto polygon = KindCast<CCPolygonItem>(data.items[0]);
    ASSERT_TRUE(polygon);
    // The first point moved onto the last one.
    EXPECT_EQ(Points(*polygon), (std::vector<QPointF>{{10, 90}, {100, 0}, {100, 100}}));
    EXPECT_EQ(polygon->segments.size(), 3u);
    EXPECT_FALSE(polygon->fillOn);
    EXPECT_TRUE(polygon->lineOn);
    EXPECT_EQ(polygon->lineColor, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(polygon->lineWidth, 4.0f);
}

TEST_F(LineEditingCommands, JoiningTakesTheNearestEndOfAnotherLine)
{
    struct Case { QPointF near; bool nearIsFirst; };
    // Both cases put the near end at (110, 0). They differ only in which end of the other line it
    // is, which decides whether that line is walked forwards or backwards when joined.
    for (const Case& c : {Case{{110, 0}, true}, Case{{110, 0}, false}}) {
        auto line = MakeLine({{0, 0}, {100, 0}});
        line->startArrow = true;
        SelectPoints(*line, {1});
        // The other line, with its end arrow at the far end from `near`.
        auto other = c.nearIsFirst ? MakeLine({c.near, {200, 50}}, {Arc()})
                                   : MakeLine({{200, 50}, c.near}, {Arc()});
        other->endArrow = c.nearIsFirst;
        other->startArrow = !c.nearIsFirst;
        auto far = MakeLine({{500, 500}, {600, 600}});
        CCData data;
        data.items = {other, far, line};
        data.selection = {2};
        // The selected end (100, 0) moves onto the nearest end of another line, (110, 0). The line
        // at (500, 500) is further away and is left alone.
        ASSERT_TRUE(CCLineItemBase::JoinToNearestEnd(data, 2));
        ASSERT_EQ(data.items.size(), 2u);
        EXPECT_EQ(data.items[0], far);
        // The other line at index 0 is removed, so the joined line moves from index 2 to 1 and the
        // selection follows it.
        EXPECT_EQ(data.selection, std::vector<int>{1});
        auto joined = LineIn(data, 1);
        ASSERT_TRUE(joined);
        EXPECT_EQ(Points(*joined), (std::vector<QPointF>{{0, 0}, {110, 0}, {200, 50}}));
        EXPECT_EQ(Kinds(*joined), (std::vector<int>{0, 1}));
        EXPECT_TRUE(joined->startArrow);
        EXPECT_TRUE(joined->endArrow);       // the far end's arrow came along
        // A reversed arc runs the other way round.
        const float bulge = static_cast<CCArcLineElement&>(*joined->segments[1].element).bulge;
        // When the other line starts at the near end it keeps its direction and its default bulge
        // of -0.25. When it ends there it is reversed, and the bulge becomes 0.25.
        EXPECT_FLOAT_EQ(bulge, c.nearIsFirst ? -0.25f : 0.25f);
    }

    // Joining at the first point puts the other line in front.
    auto line = MakeLine({{0, 0}, {100, 0}});
    SelectPoints(*line, {0});
    auto other = MakeLine({{-10, 0}, {-50, -50}});
    CCData data;
    data.items = {line, other};
    data.selection = {0};
    ASSERT_TRUE(CCLineItemBase::JoinToNearestEnd(data, 0));
    ASSERT_EQ(data.items.size(), 1u);
    // The other line is reversed and put in front, and the selected first point (0, 0) moves onto
    // its near end (-10, 0).
    EXPECT_EQ(Points(*LineIn(data, 0)), (std::vector<QPointF>{{-50, -50}, {-10, 0}, {100, 0}}));

    // Not an end point, or nothing to join: refused without a change.
    auto lone = MakeLine({{0, 0}, {10, 0}, {20, 0}});
    SelectPoints(*lone, {1});
    // Point 1 is not an end, so the command is refused.
    ExpectRefused(*lone, CCLineCommand::JoinNearestEnd);
    SelectPoints(*lone, {2});
    CCData alone;
    alone.items = {lone};
    // End point 2 is selected, but there is no other line to join, so the static join returns
    // false and the item stays in place.
    EXPECT_FALSE(CCLineItemBase::JoinToNearestEnd(alone, 0));
    EXPECT_EQ(alone.items[0], lone);
}

} // namespace
