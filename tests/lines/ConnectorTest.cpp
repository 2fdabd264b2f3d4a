// The elbow connector item: routing between its ends, its two end handles
// and the middle handle whose offset survives later reroutes, the commands
// it offers, and its record.
#include "LineTestSupport.h"
#include "TestSupport.h"

#include "archive/CArchive.h"
#include "items/CCmdMsgResultItem.h"
#include "items/COnMouseSelectResultItem.h"
#include "lines/CCConnectorItem.h"
#include "lines/CCLineCommand.h"

#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using namespace plexa::test;
using namespace plexa::test::lines;

namespace {

// A free end has no outgoing direction and an empty obstacle box, so routing has nothing to steer
// around at that end.
CElbowEnd Free(double x, double y)
{
    return CElbowEnd{QPointF(x, y), QPointF(), QRectF()};
}

// Leaves the right side of a box at (0, 0, 100, 60), enters the left side of
// one at (300, 200, 100, 60).
CElbowEnd FromRight() { return CElbowEnd{QPointF(100, 30), QPointF(1, 0), QRectF(0, 0, 100, 60)}; }
CElbowEnd IntoLeft() { return CElbowEnd{QPointF(300, 230), QPointF(-1, 0), QRectF(300, 200, 100, 60)}; }

// InitForTool must succeed before the first Reroute; the resulting connector runs from FromRight
// to IntoLeft.
std::shared_ptr<CCConnectorItem> Connector()
{
    auto connector = std::make_shared<CCConnectorItem>();
    EXPECT_TRUE(connector->InitForTool(CCTool::ElbowConnector));
    connector->Reroute(FromRight(), IntoLeft());
    return connector;
}

// A route is orthogonal when each pair of consecutive points shares x or y and every segment is a
// straight element.
void ExpectOrthogonal(const CCLineItemBase& line)
{
    for (size_t i = 0; i + 1 < line.points.size(); ++i) {
        const LinePoint& a = line.points[i];
        const LinePoint& b = line.points[i + 1];
        EXPECT_TRUE(a.x == b.x || a.y == b.y) << "segment " << i;
        EXPECT_EQ(line.segments[i].element->GetKind(), CCLineElementKind::Straight);
    }
}

std::shared_ptr<CHitTestResultItem> HandleAt(const CCConnectorItem& connector, const QPointF& p)
{
    // The connector is hit-tested as selected, so its handles can be hit and not only its outline.
    CHitTestParam param;
    param.selected = true;
    param.x = p.x();
    param.y = p.y();
    return connector.HitTest(param, true);
}

} // namespace

TEST(Connector, RoutesBetweenItsEndsAndKeepsAnUnchangedRoute)
{
    auto connector = Connector();
    EXPECT_EQ(Points(*connector).front(), QPointF(100, 30));
    EXPECT_EQ(Points(*connector).back(), QPointF(300, 230));
    EXPECT_EQ(connector->points.size(), 4u);   // out, across, in
    ExpectOrthogonal(*connector);
    EXPECT_TRUE(connector->IsRoutedBetween(FromRight(), IntoLeft()));
    // Rerouting between the same ends reports false because nothing changes.
    EXPECT_FALSE(connector->Reroute(FromRight(), IntoLeft()));

    // A turn of the connector alone bends it off its route: the same ends
    // route it again.
    connector->Rotate(1000.0f);
    EXPECT_FALSE(connector->IsRoutedBetween(FromRight(), IntoLeft()));
    EXPECT_TRUE(connector->Reroute(FromRight(), IntoLeft()));
    ExpectOrthogonal(*connector);
}

TEST(Connector, TheEndsKeepTheirGlueAndSelectionThroughAReroute)
{
    auto connector = Connector();
    connector->SetGlue(false, CCGlue{7, CCConnectionPoint::Right});
    connector->points.back().selected = true;
    EXPECT_TRUE(connector->Reroute(FromRight(), Free(500, 20)));
    EXPECT_EQ(connector->GetGlue(false), (CCGlue{7, CCConnectionPoint::Right}));
    EXPECT_TRUE(connector->points.back().selected);
    EXPECT_EQ(Points(*connector).back(), QPointF(500, 20));
    ExpectOrthogonal(*connector);
}

TEST(Connector, TheMiddleHandleMovesTheMiddleSegmentAndTheOffsetOutlivesAReroute)
{
    CGridSettings saved = CGridSettings::Application();
    // Turning the grid off keeps the dragged point from snapping, so the offset comes out as
    // exactly 40.
    CGridSettings::Application().gridOn = false;
    auto connector = Connector();
    const std::vector<QPointF> before = Points(*connector);
    ASSERT_EQ(before.size(), 4u);
    // Of the four points, the second and third bound the vertical middle segment, and its midpoint
    // is where the middle handle sits.
    const QPointF middle = (before[1] + before[2]) / 2.0;   // a vertical segment
    const auto hit = HandleAt(*connector, middle);
    const auto h = KindCast<CHitTestResultLineItemBase>(hit);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->handleIndex, CCConnectorItem::kMiddleHandle);
    const auto answer = connector->OnMouseSelect(nullptr, CHitTestParam(), 0, hit);
    ASSERT_TRUE(answer && answer->handleDrag);
    EXPECT_TRUE(connector->WouldHandleDragChange(middle + QPointF(40, 17), 0, hit));
    // The vertical middle segment moves only along x: the drag's 17 in y is dropped and the 40 in
    // x becomes middleOffset.
    ASSERT_TRUE(connector->TrackHandleDrag(middle + QPointF(40, 17), 0, hit));
    EXPECT_EQ(connector->middleOffset, 40.0f);
    EXPECT_EQ(connector->points[1].x, float(before[1].x() + 40));
    ExpectOrthogonal(*connector);

    // The second box moves down: the middle segment keeps its offset.
    CElbowEnd lower = IntoLeft();
    lower.point += QPointF(0, 50);
    lower.obstacle.translate(0, 50);
    // The plain route for the new ends, with the same margin, is the reference; the connector's
    // middle segment must lie exactly middleOffset to its right.
    const std::vector<QPointF> plain = CElbowRoute::Route(FromRight(), lower, CCConnectorItem::kRouteMargin);
    ASSERT_TRUE(connector->Reroute(FromRight(), lower));
    EXPECT_EQ(connector->points[1].x, float(plain[1].x() + 40));
    EXPECT_EQ(Points(*connector).back(), lower.point);
    CGridSettings::Application() = saved;
}

TEST(Connector, OnlyTheEndsAreHandlesAndCtrlAddsNoCorner)
{
    auto connector = Connector();
    // Only the end points are handles: a hit at the start returns point index 0.
    const auto atStart = KindCast<CHitTestResultLineItemBase>(HandleAt(*connector, QPointF(100, 30)));
    ASSERT_TRUE(atStart);
    EXPECT_EQ(atStart->pointIndex, 0);
    EXPECT_EQ(HandleAt(*connector, Points(*connector)[1]), nullptr) << "a bend is the route's, not a handle";
    const auto answer = connector->OnMouseSelect(nullptr, CHitTestParam(), CCKeys::Ctrl, atStart);
    ASSERT_TRUE(answer && answer->handleDrag);
    EXPECT_TRUE(atStart->endPointDrag);
    CCKeyInput ctrl;
    // Key code 17 is the Ctrl key, which the connector does not take during an end drag, so it
    // adds no corner.
    ctrl.vk = 17;
    EXPECT_FALSE(connector->WantsDragKey(ctrl, atStart));
}

TEST(Connector, OffersOnlyTheCommandsARerouteKeeps)
{
    auto connector = Connector();
    // Only the start point is selected; commands that depend on the selection are judged for an
    // end point.
    for (LinePoint& p : connector->points)
        p.selected = false;
    connector->points.front().selected = true;
    struct Case
    {
        int command;
        bool enabled;
    };
    // Commands that the next reroute would keep stay enabled. Those that add bends, curves or
    // points, or that cut or join segments, would be undone by routing and are disabled.
    const Case cases[] = {
        {CCLineCommand::Reverse, true},       {CCLineCommand::FlipHorizontal, true},
        {CCLineCommand::FlipVertical, true},  {CCLineCommand::Coordinates, true},
        {CCLineCommand::ToArc, false},        {CCLineCommand::ToBezier, false},
        {CCLineCommand::InsertPoint, false},  {CCLineCommand::DeletePoint, false},
        {CCLineCommand::CutAtPoints, false},  {CCLineCommand::JoinNearestEnd, false},
        {CCLineCommand::DeleteSegment, false}, {CCLineCommand::AlignSegment, false},
    };
    for (const Case& c : cases) {
        CCmdUI ui;
        EXPECT_TRUE(connector->UpdateCommandUI(c.command, ui)) << c.command;
        EXPECT_EQ(ui.enabled, c.enabled) << c.command;
    }
    connector->points.front().selected = false;
    connector->points[1].selected = true;
    CCmdUI ui;
    connector->UpdateCommandUI(CCLineCommand::Coordinates, ui);
    EXPECT_FALSE(ui.enabled) << "a bend's coordinates belong to the route";
}

TEST(Connector, TheRecordKeepsTheOffsetAndStraightensADamagedRoute)
{
    auto connector = Connector();
    connector->middleOffset = 12.5f;
    // An arc element is forced into the route before storing; reading it back must give all
    // straight segments.
    connector->segments[1].element = Arc();
    const QByteArray bytes = StoreToBytes([&](CArchive& ar) { connector->Serialize(ar); });
    CCConnectorItem read;
    ASSERT_TRUE(LoadFromBytes(bytes, [&](CArchive& ar) { read.Serialize(ar); }));
    EXPECT_EQ(read.middleOffset, 12.5f);
    EXPECT_EQ(Kinds(read), std::vector<int>(read.segments.size(), CCLineElementKind::Straight));

    // An offset that is no number is read as none.
    QByteArray damaged = bytes;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // middleOffset takes the record's last four bytes, so overwriting them with a NaN float
    // damages only the offset.
    memcpy(damaged.data() + damaged.size() - 4, &nan, 4);
    ASSERT_TRUE(LoadFromBytes(damaged, [&](CArchive& ar) { read.Serialize(ar); }));
    EXPECT_EQ(read.middleOffset, 0.0f);
}

TEST(Connector, TheMiddleSegmentStopsBeforeTheRouteWouldEnterAnItemFromInside)
{
    auto connector = Connector();
    // An offset of -500 would put the middle segment far to the left of the first box, so the
    // route would have to cross back into that box.
    connector->middleOffset = -500.0f;   // far left of the first box's stub
    ASSERT_TRUE(connector->Reroute(FromRight(), Free(300, 230)));
    ExpectOrthogonal(*connector);
    // The route still leaves the first box to the right.
    EXPECT_GT(connector->points[1].x, connector->points[0].x);
    EXPECT_EQ(Points(*connector).back(), QPointF(300, 230));
}
