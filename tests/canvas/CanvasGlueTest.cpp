// Glued line ends in the canvas window: every gesture that moves, reshapes or
// turns an item takes the lines glued to it along in the same undo step;
// line ends glue to connection points when placed or dragged onto them.

#include "CanvasViewTest.h"
#include "TestShapes.h"

#include "items/CCConnection.h"
#include "lines/CCConnectorItem.h"
#include "lines/CCLineItem.h"
#include "model/CCGlueLinks.h"
#include "model/CCItemFactory.h"
#include "panels/CLocationInfoDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <iterator>

namespace Point = CCConnectionPoint;

namespace {

// Every line in these tests is made through this helper; unless a tool is given, it is a straight
// line from `from` to `to`.
std::shared_ptr<CCLineItemBase> NewLine(const QPointF& from, const QPointF& to, int tool = CCTool::StraightLine)
{
    return plexa::test::MakeLineItem(from, to, tool);
}

// Scans the items in list order and returns the first one whose id matches, or nullptr when none
// does. The pointer is valid only while that item stays in `data.items`.
const CCItem* ItemWithId(const CCData& data, quint64 id)
{
    for (const auto& item : data.items) {
        if (item->ItemId() == id)
            return item.get();
    }
    return nullptr;
}

} // namespace

class CanvasGlue : public CanvasViewTest
{
protected:
    // Ends and ExpectGlued read items 1 to kLines, so this must equal the number of lines Build
    // adds after the shape.
    static constexpr size_t kLines = 9;   // one per point, the last on the outline

    // Item 0: a shape of `tool` turned by `rotation`; items 1-9: lines whose
    // last point is glued to each of its eight points and to its outline.
    void Build(int tool, float rotation)
    {
        // The frame's centre is (320, 245), so when unrotated the right point sits at (390, 245).
        auto box = plexa::test::MakeShape(tool, QRectF(250, 200, 140, 90), rotation);
        Add(box);
        CCConnectionFrame frame;
        // An ASSERT inside a void helper leaves only Build, not the test; the test then runs on
        // with whatever was added.
        ASSERT_TRUE(box->GetConnectionFrame(frame));
        const QPointF centre = frame.Centre();
        for (int point = Point::First; point <= Point::Last; ++point) {
            const QPointF at = frame.Point(point);
            // The line starts 1.2 times the point's distance beyond it, on the ray from the
            // centre. For the unrotated right point, 320 + 2.2 * 70 = 474, so the line runs from
            // (474, 245) to (390, 245).
            auto line = NewLine(centre + 2.2 * (at - centre), at);
            // `true` picks the line's last point; ExpectGlued reads that same end through
            // points.back().
            line->SetGlue(true, CCGlue{box->ItemId(), point});
            Add(line);
        }
        // The end starts at the centre and carries Outline glue, so its place is left to
        // FollowAll.
        auto outline = NewLine(centre + QPointF(230, -170), centre);
        outline->SetGlue(true, CCGlue{box->ItemId(), Point::Outline});
        Add(outline);
        // Puts every glued end where its glue says before anything is measured, so the `before`
        // positions already pass ExpectGlued.
        CCGlueLinks::FollowAll(Data(), nullptr);
        doc.UpdateAllViews(CPlexaDoc::HintReplaced);
    }

    // The cast is unchecked, so it is right only for indices 1 to kLines, which Build fills with
    // lines.
    const CCLineItemBase& LineAt(size_t index) const { return static_cast<const CCLineItemBase&>(*Data().items.at(index)); }

    // Collects the glued ends in item order. The tests compare them with ==, so undo must restore
    // them exactly, not nearly.
    std::vector<QPointF> Ends() const
    {
        std::vector<QPointF> ends;
        for (size_t i = 1; i <= kLines; ++i)
            ends.push_back(LineAt(i).points.back().Pos());
        return ends;
    }

    // Every line's last point is still glued and lies on its point.
    void ExpectGlued(const char* what) const
    {
        for (size_t i = 1; i <= kLines; ++i) {
            const CCLineItemBase& line = LineAt(i);
            const CCGlue glue = line.GetGlue(true);
            ASSERT_TRUE(glue.IsGlued()) << what << ", line " << i;
            const CCItem* target = ItemWithId(Data(), glue.item);
            ASSERT_NE(target, nullptr) << what << ", line " << i;
            QPointF expected;
            // The line's first point is passed as the other end, so the expected place may depend
            // on where the line comes from, as for the outline glue.
            ASSERT_TRUE(CCGlueLinks::GluePoint(*target, glue.point, line.points.front().Pos(), expected));
            // The tolerance of 0.01 allows for the rounding of rotated and scaled geometry.
            EXPECT_NEAR(line.points.back().x, expected.x(), 0.01) << what << ", line " << i;
            EXPECT_NEAR(line.points.back().y, expected.y(), 0.01) << what << ", line " << i;
        }
    }

    // Where point 1-8 of item 0 shows; for 0, a place on its outline away
    // from every point and line, where a press takes the item.
    QPoint PointOnWindow(int point) const
    {
        // Item 0 is read afresh on every call because each gesture replaces the item object.
        const CCItem& item = *Data().items.at(0);
        CCConnectionFrame frame;
        item.GetConnectionFrame(frame);
        if (point != 0)
            return At(frame.Point(point).x(), frame.Point(point).y());
        const QPointF away = frame.Centre() + QPointF(-470, 171);
        // Finds where the segment from the centre towards `away` crosses the item's outline, which
        // gives a spot on the edge rather than inside the shape.
        const QPointF on = CCConnectionGeometry::OutlineCrossing(item.GetConnectionOutline(), frame.Centre(), away);
        return At(on.x(), on.y());
    }
    // Gesture `index` of kGestures on item 0 as the user makes it.
    void RunGesture(size_t index)
    {
        // Indices 5 to 12 map to points 1 to 8. For example, index 5, "handle left", drags from
        // point 1. The item is selected first so that its handles are live, then the handle is
        // dragged 12 by 9 pixels.
        if (index >= 5) {
            Select({0});
            const QPoint from = PointOnWindow(int(index) - 4);
            Drag(from, from + QPoint(12, 9));
            return;
        }
        // A move needs no selection beforehand: pressing on the outline spot takes the item and
        // drags it by 37 by 23 pixels.
        if (index == 0) {
            Drag(PointOnWindow(0), PointOnWindow(0) + QPoint(37, 23));
            return;
        }
        Select({0});
        switch (index) {
        // `true` ends the rotation series at once, so the turn is a single undo step.
        case 1: Canvas().RotateSelection(1500, true); break;
        case 2: Canvas().ScaleSelection(1.2f, true); break;
        // Right arrow nudges the selection one canvas unit.
        case 3: QTest::keyClick(&Canvas(), Qt::Key_Right); break;
        default:
            // The runner stands in for the modal dialog: it types 271 into field 1201, presses OK
            // and hands back the dialog's result.
            Canvas().SetLocationDialogRunner([](CLocationInfoDialog& dialog) {
                QLineEdit* x = dialog.Edit(1201);
                x->selectAll();
                QTest::keyClicks(x, QStringLiteral("271"));
                QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
                return dialog.result();
            });
            // The command is expected to open the location dialog through the runner set just
            // above.
            Canvas().OnCommand(32938);
            break;
        }
    }
};

// The gestures of the table, by name.
const char* const kGestures[] = {"move",        "rotate",          "scale",         "nudge",
                                 "coordinates", "handle left",     "handle top-left", "handle top",
                                 "handle top-right", "handle right", "handle bottom-right", "handle bottom",
                                 "handle bottom-left"};
// There are thirteen gestures; testing::Range below excludes its end, so indices run from 0 to 12.
constexpr size_t kGestureCount = std::size(kGestures);

// Shape tool, rotation, gesture.
using GlueCase = std::tuple<int, float, size_t>;

class CanvasGlueGestures : public CanvasGlue, public testing::WithParamInterface<GlueCase> {};

TEST_P(CanvasGlueGestures, GluedEndsFollowInTheSameUndoStep)
{
    const auto [tool, rotation0, gesture] = GetParam();
    const char* const name = kGestures[gesture];
    Build(tool, rotation0);
    const std::vector<QPointF> before = Ends();
    const int steps = Steps();
    // Holding the old pointer keeps that object alive, so a new item cannot reuse its address and
    // make the inequality check below pass falsely.
    const std::shared_ptr<CCItem> item = Data().items[0];

    RunGesture(gesture);
    // The glued lines must move in the gesture's own undo step, not in an extra one.
    ASSERT_EQ(Steps(), steps + 1) << name << " made no undo step";
    ASSERT_NE(Data().items[0], item) << name << " left the item as it was";
    ExpectGlued(name);

    // Undo must put every end back exactly and still glued; redo must glue them again.
    doc.OnEditUndo();
    EXPECT_EQ(Ends(), before) << name << ": undo";
    ExpectGlued("undo");
    doc.OnEditRedo();
    ExpectGlued("redo");
}

// Four shapes times three rotations times thirteen gestures gives 156 cases.
INSTANTIATE_TEST_SUITE_P(
    KindsRotationsGestures, CanvasGlueGestures,
    testing::Combine(testing::Values(int(CCTool::Rect), int(CCTool::Ellipse), int(CCTool::Triangle), int(CCTool::Star)),
                     testing::Values(0.0f, 3000.0f, 9000.0f), testing::Range(size_t(0), kGestureCount)),
    [](const testing::TestParamInfo<GlueCase>& info) {
        // The rotation is divided by 100 in the name, so 3000 with "handle top-left" gives
        // "toolN_rot30_handle_top_left" once the spaces and hyphen are replaced.
        std::string name = "tool" + std::to_string(std::get<0>(info.param)) + "_rot"
                           + std::to_string(int(std::get<1>(info.param) / 100)) + "_" + kGestures[std::get<2>(info.param)];
        // gtest accepts only letters, digits and underscores in parameter names.
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        }
        return name;
    });

TEST_F(CanvasGlue, ACopyDragLeavesTheLinesWithTheItemThatStays)
{
    Build(CCTool::Rect, 0.0f);
    const std::vector<QPointF> before = Ends();
    const quint64 original = Data().items[0]->ItemId();
    // Ctrl turns the drag into a copy. The copy is appended, giving the shape, nine lines and the
    // copy.
    Drag(PointOnWindow(0), PointOnWindow(0) + QPoint(60, 40), Qt::ControlModifier);
    ASSERT_EQ(Data().items.size(), kLines + 2);
    EXPECT_EQ(Ends(), before);
    for (size_t i = 1; i <= kLines; ++i)
        EXPECT_EQ(LineAt(i).GetGlue(true).item, original);
    // The copy gets a new id, and every line is still glued to the shape that stayed.
    EXPECT_NE(Data().items.back()->ItemId(), original);
}

TEST_F(CanvasGlue, ALineDraggedAloneLeavesTheItemItWasGluedTo)
{
    Build(CCTool::Rect, 0.0f);
    Select({1});
    const QPointF a = LineAt(1).points.front().Pos();
    const QPointF b = LineAt(1).points.back().Pos();
    // The press lands in the middle of the line, away from both end handles, so the drag moves the
    // whole line.
    const QPoint mid = At((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
    Drag(mid, mid + QPoint(40, 0));
    EXPECT_FALSE(LineAt(1).GetGlue(true).IsGlued());
    // The expectation takes 40 window pixels as 40 canvas units at the test's zoom.
    EXPECT_EQ(LineAt(1).points.back().Pos(), b + QPointF(40, 0));
}

TEST_F(CanvasGlue, ALineDrawnBetweenTwoItemsIsGluedAtBothEnds)
{
    auto a = plexa::test::MakeShape(CCTool::Rect, QRectF(100, 100, 100, 80));
    auto b = plexa::test::MakeShape(CCTool::Ellipse, QRectF(400, 250, 120, 80));
    Add(a);
    Add(b);
    doc.SetTool(CCTool::ElbowConnector, CCItemFactory::CreateItemForTool(CCTool::ElbowConnector));
    // Near the right side's midpoint, then onto the ellipse's left point.
    Hover(At(203, 141));
    ASSERT_TRUE(Canvas().ShownConnectionTarget().has_value());
    EXPECT_EQ(Canvas().ShownConnectionTarget()->glue->point, Point::Right);
    // The release point (398, 292) is 2 off the ellipse's left point (400, 290) in each direction,
    // and both ends snap exactly onto their points.
    Drag(At(203, 141), At(398, 292));
    ASSERT_EQ(Data().items.size(), 3u);
    const auto& connector = static_cast<const CCLineItemBase&>(*Data().items[2]);
    ASSERT_TRUE(IsKind<CCConnectorItem>(connector));
    EXPECT_EQ(connector.GetGlue(false), (CCGlue{a->ItemId(), Point::Right}));
    EXPECT_EQ(connector.GetGlue(true), (CCGlue{b->ItemId(), Point::Left}));
    EXPECT_EQ(connector.points.front().Pos(), QPointF(200, 140));
    EXPECT_EQ(connector.points.back().Pos(), QPointF(400, 290));
    // Every segment of an elbow connector is horizontal or vertical.
    for (size_t i = 0; i + 1 < connector.points.size(); ++i) {
        const QPointF p = connector.points[i].Pos(), q = connector.points[i + 1].Pos();
        EXPECT_TRUE(p.x() == q.x() || p.y() == q.y()) << "segment " << i;
    }
    // Once the connector is placed, no target is shown any longer.
    EXPECT_FALSE(Canvas().ShownConnectionTarget().has_value());
}

TEST_F(CanvasGlue, AltSuppressesGluingAndDraggingAnEndAwayFreesIt)
{
    auto a = plexa::test::MakeShape(CCTool::Rect, QRectF(100, 100, 100, 80));
    Add(a);
    doc.SetTool(CCTool::StraightLine, CCItemFactory::CreateItemForTool(CCTool::StraightLine));
    // The flag is set directly instead of with a key event, and cleared right after so that the
    // next drag may glue.
    CGridSettings::Application().altHeld = true;
    Drag(At(350, 300), At(201, 141));
    CGridSettings::Application().altHeld = false;
    const auto& free = static_cast<const CCLineItemBase&>(*Data().items.at(1));
    EXPECT_FALSE(free.GetGlue(true).IsGlued());

    doc.SetTool(CCTool::StraightLine, CCItemFactory::CreateItemForTool(CCTool::StraightLine));
    // The same end point without Alt glues the end to the right point.
    Drag(At(350, 400), At(201, 141));
    ASSERT_EQ(Data().items.size(), 3u);
    EXPECT_TRUE(static_cast<const CCLineItemBase&>(*Data().items[2]).GetGlue(true).IsGlued());
    // Drag the glued end (the line is selected after placing) off the box.
    Drag(At(200, 140), At(260, 60));
    const auto& line = static_cast<const CCLineItemBase&>(*Data().items[2]);
    EXPECT_FALSE(line.GetGlue(true).IsGlued());
    EXPECT_EQ(line.points.back().Pos(), QPointF(260, 60));
}

TEST_F(CanvasGlue, ALineBelowTheDraggedItemIsShownWhereItIsDuringTheDrag)
{
    // The line ends at the box's left point (250, 245). It is added first, so it lies below the
    // box.
    auto line = NewLine(QPointF(60, 245), QPointF(250, 245));
    auto box = plexa::test::MakeShape(CCTool::Rect, QRectF(250, 200, 140, 90));
    Add(line);
    Add(box);
    line->SetGlue(true, CCGlue{box->ItemId(), Point::Left});
    Select({1});
    // A full repaint first, so the shown frame starts out current.
    Canvas().RepaintWindowRect(Port()->rect(), true, true);

    const QPoint edge = At(285, 200);   // on the top edge, between two handles
    Press(edge);
    // Two moves of 30 pixels take the box down 60, so its left point goes to (250, 305).
    Move(edge + QPoint(0, 30));
    Move(edge + QPoint(0, 60));
    // The frame and the end are read before release, to check the line follows during the drag and
    // not only when it ends.
    const QImage shown = Canvas().ShownFrame();
    const QPointF during = static_cast<const CCLineItemBase&>(*Data().items[0]).points.back().Pos();
    Release(edge + QPoint(0, 60));
    EXPECT_EQ(during, QPointF(250, 305));
    // A pixel counts as dark when its grey value is below 128.
    auto dark = [&](double x, double y) { return qGray(shown.pixel(At(x, y))) < 128; };
    // The moved line runs from (60, 245) to (250, 305). At x = 155 it is halfway, at y = 245 + 60
    // / 2 = 275.
    EXPECT_TRUE(dark(155, 275)) << "the line as it is now";
    // The line's old place must have been painted over.
    EXPECT_FALSE(dark(155, 245)) << "the line as it was";
}

TEST_F(CanvasGlue, PointsShowOnlyWhileALineToolIsArmedAndThePointerIsOverTheCanvas)
{
    auto a = plexa::test::MakeShape(CCTool::Rect, QRectF(100, 100, 100, 80));
    Add(a);
    // (150, 101) is one unit below the top point at (150, 100).
    Hover(At(150, 101));
    EXPECT_FALSE(Canvas().ShownConnectionTarget()) << "no line tool is armed";
    doc.SetTool(CCTool::Arrow, CCItemFactory::CreateItemForTool(CCTool::Arrow));
    Hover(At(150, 101));
    ASSERT_TRUE(Canvas().ShownConnectionTarget());
    EXPECT_EQ(Canvas().ShownConnectionTarget()->glue->point, Point::Top);
    // The pointer leaving the canvas hides the target even though the line tool is still armed.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Port(), &leave);
    EXPECT_FALSE(Canvas().ShownConnectionTarget());
    Hover(At(150, 101));
    // A null prototype with the select tool puts the line tool down.
    doc.SetTool(CCTool::Select, nullptr);
    EXPECT_FALSE(Canvas().ShownConnectionTarget()) << "the tool was put down";
}
