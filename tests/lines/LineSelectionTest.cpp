/*
 * Tests how line and polygon items answer hit tests, turn presses on points or on the body into
 * point or segment selection and drag records, and draw their handles. HitTest fills a
 * CHitTestResultLineItemBase record; OnMouseSelect reads and updates that same record, and
 * TrackHandleDrag and ApplyHandleDrag carry it through the drag to the release, where a deferred
 * selection toggle is applied. Several tests build the record by hand with PointHit or BodyHit to
 * reach OnMouseSelect directly. Each entry point tried with a record or placement data of another
 * item kind refuses it. The drawing tests paint handles onto a grey image and read single pixels
 * at point positions.
 */
#include "LineTestSupport.h"

#include "items/CCItemTypes.h"
#include "items/COnDragResultItem.h"
#include "items/COnMouseSelectResultItem.h"

#include <QImage>
#include <QPainter>

using namespace plexa::test::lines;

namespace {

// Key flags for OnMouseSelect; kRight marks a right-button press, which schedules no release
// toggle and leaves an already selected segment as it is.
constexpr int kCtrl = CCKeys::Ctrl;
constexpr int kRight = CCKeys::RButton;

using LineSelection = LineTest;

// ---- handle hits ----------------------------------------------------------------

TEST_F(LineSelection, HandlesAreHitOnlyOnTheOnlySelectedItem)
{
    // Point 1 sits at (100, 0) and segment 1 is an arc; selecting that segment is what makes its
    // midpoint handle hittable.
    auto line = MakeLine({{0, 0}, {100, 0}, {100, 100}}, {Straight(), Arc()});
    SelectSegments(*line, {1});

    // A point: cursor 18, with the grab offset from the point.
    auto point = AsLineHit(line->HitTest(Param(103, -2), true));
    ASSERT_TRUE(point);
    EXPECT_EQ(point->pointIndex, 1);
    EXPECT_EQ(point->cursorKind, 18);
    // The grab offset is the cursor minus the point: (103, -2) - (100, 0) = (3, -2).
    EXPECT_EQ(point->grabOffset, QPointF(3, -2));

    // The selected arc's midpoint handle: cursor 17.
    QVector<QPointF> handles;
    // The arc element reports its handle positions from the segment's two end points, so the test
    // asks it rather than computing the midpoint itself.
    line->segments[1].element->GetHandlePoints(line->SegmentStart(1), line->SegmentEnd(1), handles);
    ASSERT_EQ(handles.size(), 1);
    auto handle = AsLineHit(line->HitTest(Param(handles[0].x() + 1, handles[0].y()), true));
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->segmentIndex, 1);
    EXPECT_EQ(handle->handleIndex, 0);
    EXPECT_EQ(handle->pointIndex, -1);
    EXPECT_EQ(handle->cursorKind, 17);

    // Half a handle plus half a pixel at 100 %; half that at 200 %.
    EXPECT_TRUE(line->HitTest(Param(105.5, 0), true));
    EXPECT_FALSE(line->HitTest(Param(105.6, 0), true));
    // At 200 % the reach halves to 2.75, so a cursor 3 units right of the point misses.
    EXPECT_FALSE(line->HitTest(Param(103, 0, 4.0, true, 200.0), true));

    // Handles answer only when the item is selected and is the only selected item; otherwise even
    // a press on the point itself gets no handle hit.
    CHitTestParam unselected = Param(100, 0, 4.0, false);
    EXPECT_FALSE(line->HitTest(unselected, true));
    CHitTestParam several = Param(100, 0);
    several.moreThanOneSelected = true;
    EXPECT_FALSE(line->HitTest(several, true));
}

// ---- body hits ------------------------------------------------------------------

TEST_F(LineSelection, BodyHitsMeasureFromTheStroke)
{
    // Half the width is 1, so y = 0.9 lies inside the stroke, while y = 5.2 is 4.2 past its edge,
    // beyond the tolerance of 4.
    auto line = MakeLine({{0, 0}, {100, 0}});    // width 2
    struct Case { double y; bool hit; float distance; };
    const Case cases[] = {
        {0.9, true, 0.0f},    // on the stroke
        {3.0, true, 2.0f},    // within the tolerance of 4: half the tolerance
        {4.9, true, 2.0f},    // a thin line is hit up to its tolerance
        {5.2, false, 0.0f},
    };
    for (const Case& c : cases) {
        auto hit = AsLineHit(line->HitTest(Param(50, c.y), false));
        EXPECT_EQ(bool(hit), c.hit) << c.y;
        if (hit && c.hit) {
            EXPECT_FLOAT_EQ(hit->distance, c.distance) << c.y;
            EXPECT_EQ(hit->cursorKind, 9);
            EXPECT_EQ(hit->nearestSegment, 0);
        }
    }
    // Beyond the flat end there is nothing.
    EXPECT_FALSE(line->HitTest(Param(103, 0), false));

    // Moved or widened, the line is hit where it is now.
    line->MoveBy(0, 50);
    // After MoveBy(0, 50) the old position misses and the new one hits.
    EXPECT_FALSE(line->HitTest(Param(50, 0), false));
    EXPECT_TRUE(line->HitTest(Param(50, 50), false));
    line->width = 20.0f;
    // At width 20 the stroke reaches 10 either side of y = 50, so y = 59 is on it and the distance
    // is 0.
    auto wide = line->HitTest(Param(50, 59), false);
    ASSERT_TRUE(wide);
    EXPECT_FLOAT_EQ(wide->distance, 0.0f);
}

TEST_F(LineSelection, NearestSegmentPrefersTheLaterOnTies)
{
    auto line = MakeLine({{0, 0}, {100, 0}, {200, 0}});
    // (100, 3) is equally far from both segments, which meet at (100, 0); the tie goes to segment
    // 1.
    auto hit = AsLineHit(line->HitTest(Param(100, 3), false));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->nearestSegment, 1);

    // (60, 2) lies over segment 0 only, so no tie arises.
    auto nearer = AsLineHit(line->HitTest(Param(60, 2), false));
    ASSERT_TRUE(nearer);
    EXPECT_EQ(nearer->nearestSegment, 0);

    CHitTestParam several = Param(60, 2);
    several.moreThanOneSelected = true;
    // With several items selected, the record names no segment and holds -1.
    auto unnamed = AsLineHit(line->HitTest(several, false));
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->nearestSegment, -1);
}

// ---- presses and releases ----------------------------------------------------------

std::shared_ptr<CHitTestResultLineItemBase> PointHit(int index)
{
    // Builds a point-hit record by hand so that OnMouseSelect can be driven without HitTest.
    auto hit = std::make_shared<CHitTestResultLineItemBase>();
    hit->hit = true;
    hit->pointIndex = index;
    return hit;
}

std::shared_ptr<CHitTestResultLineItemBase> BodyHit(int segment)
{
    // Builds a body-hit record by hand, naming the segment nearest to the press.
    auto hit = std::make_shared<CHitTestResultLineItemBase>();
    hit->hit = true;
    hit->nearestSegment = segment;
    return hit;
}

TEST_F(LineSelection, PressOnAPointChoosesTheDragKind)
{
    auto line = MakeLine({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    // Each case gives the pressed point, the points selected beforehand, the key flags, the
    // expected status text and the three drag flags the press should write into the record.
    struct Case { int press; std::initializer_list<int> selected; int keys; const char* text;
                  bool endDrag; bool last; bool corner; };
    // Point 3 is the open line's last end and point 0 its first end; point 1 lies between them, so
    // it is a corner; with Ctrl, point 1 joins the selected point 2 and the drag is neither an end
    // drag nor a corner drag.
    const Case cases[] = {
        {3, {}, 0, "ドラッグ中  Shift:水平/垂直  Ctrl:角を追加  Alt:グリッド", true, true, false},
        {0, {2}, 0, "ドラッグ中  Shift:水平/垂直  Ctrl:角を追加  Alt:グリッド", true, false, false},
        {1, {}, 0, "ドラッグ中  Shift:水平/垂直  Alt:グリッド", false, false, true},
        {1, {2}, kCtrl, "ドラッグ中  Alt:グリッド", false, false, false},
    };
    for (const Case& c : cases) {
        SelectPoints(*line, c.selected);
        auto hit = PointHit(c.press);
        auto answer = line->OnMouseSelect(nullptr, Param(0, 0), c.keys, hit);
        ASSERT_TRUE(answer);
        EXPECT_TRUE(answer->handleDrag && answer->undoOnFirstMove && answer->repaint);
        EXPECT_EQ(answer->statusText, QString::fromUtf8(c.text)) << c.press;
        EXPECT_EQ(hit->endPointDrag, c.endDrag) << c.press;
        EXPECT_EQ(hit->dragsLastPoint, c.last) << c.press;
        EXPECT_EQ(hit->cornerDrag, c.corner) << c.press;
        // The pressed point is selected in every case; with Ctrl it joins the earlier selection,
        // giving two points, and without Ctrl it replaces it, giving one.
        EXPECT_TRUE(line->points[static_cast<size_t>(c.press)].selected);
        EXPECT_EQ(line->SelectedPointCount(), c.keys & kCtrl ? 2 : 1);
        // pointOffsets holds each point's offset from the pressed point, one per point; pressing
        // point 3 at (0, 100) gives point 2 the offset (100, 0).
        ASSERT_EQ(hit->pointOffsets.size(), 4u);
        EXPECT_EQ(hit->pointOffsets[2], QPointF(100, 100) - line->points[size_t(c.press)].Pos());
    }

    // A polygon has no ends: every point is a corner.
    auto polygon = MakePolygon({{0, 0}, {100, 0}, {50, 80}});
    auto hit = PointHit(0);
    ASSERT_TRUE(polygon->OnMouseSelect(nullptr, Param(0, 0), 0, hit));
    EXPECT_TRUE(hit->cornerDrag);
}

TEST_F(LineSelection, ClickOnASelectedPointDecidesAtRelease)
{
    auto line = MakeLine({{0, 0}, {100, 0}, {100, 100}});
    for (int keys : {0, kCtrl}) {
        // With all three points selected, the press on point 1 changes nothing yet; at release a
        // plain click keeps only point 1, and a Ctrl click deselects it, leaving points 0 and 2.
        SelectPoints(*line, {0, 1, 2});
        auto hit = PointHit(1);
        line->OnMouseSelect(nullptr, Param(100, 0), keys, hit);
        EXPECT_EQ(line->SelectedPointCount(), 3);      // nothing decided yet
        EXPECT_TRUE(hit->toggleOnRelease);
        auto release = line->ApplyHandleDrag(hit);
        ASSERT_TRUE(release);
        EXPECT_TRUE(release->displayChanged);
        if (keys & kCtrl) {
            EXPECT_FALSE(line->points[1].selected);
            EXPECT_EQ(line->SelectedPointCount(), 2);
        } else {
            EXPECT_TRUE(line->points[1].selected);
            EXPECT_EQ(line->SelectedPointCount(), 1);
        }
    }

    // After a move the selection stays as it was.
    SelectPoints(*line, {0, 1});
    auto hit = PointHit(1);
    line->OnMouseSelect(nullptr, Param(100, 0), 0, hit);
    // Tracking the drag to (110, 0) cancels the pending toggle, so both points stay selected at
    // release.
    line->TrackHandleDrag(QPointF(110, 0), 0, hit);
    line->ApplyHandleDrag(hit);
    EXPECT_EQ(line->SelectedPointCount(), 2);

    // The right button never schedules a toggle.
    SelectPoints(*line, {0, 1});
    auto right = PointHit(1);
    line->OnMouseSelect(nullptr, Param(100, 0), kRight, right);
    EXPECT_FALSE(right->toggleOnRelease);
}

TEST_F(LineSelection, PressOnTheBodySelectsSegments)
{
    auto line = MakeLine({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    // Selecting point 1 first shows that a body press clears the point selection.
    SelectPoints(*line, {1});

    // Without Ctrl: segment mode, only the pressed segment.
    auto answer = line->OnMouseSelect(nullptr, Param(50, 0), 0, BodyHit(0));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->repaint);
    EXPECT_FALSE(answer->handleDrag);
    EXPECT_TRUE(line->segmentMode);
    EXPECT_EQ(line->SelectedPointCount(), 0);
    EXPECT_TRUE(line->segments[0].selected);

    // Ctrl adds and toggles; a plain press keeps only the pressed one.
    line->OnMouseSelect(nullptr, Param(0, 0), kCtrl, BodyHit(2));
    EXPECT_EQ(line->SelectedSegmentCount(), 2);
    line->OnMouseSelect(nullptr, Param(0, 0), kCtrl, BodyHit(2));
    EXPECT_FALSE(line->segments[2].selected);
    line->OnMouseSelect(nullptr, Param(0, 0), 0, BodyHit(1));
    EXPECT_EQ(line->SelectedSegmentCount(), 1);
    EXPECT_TRUE(line->segments[1].selected);

    // The right button on a selected segment leaves it (for the menu).
    auto right = line->OnMouseSelect(nullptr, Param(0, 0), kRight, BodyHit(1));
    ASSERT_TRUE(right);
    EXPECT_FALSE(right->repaint);
    EXPECT_TRUE(line->segments[1].selected);

    // Points selected and Ctrl held: the press moves the item, selection kept.
    SelectPoints(*line, {2});
    auto move = line->OnMouseSelect(nullptr, Param(0, 0), kCtrl, BodyHit(0));
    ASSERT_TRUE(move);
    EXPECT_TRUE(move->handleDrag);
    EXPECT_FALSE(line->segmentMode);
    EXPECT_TRUE(line->points[2].selected);

    // In segment mode, Ctrl on a point keeps the segment selection.
    SelectSegments(*line, {0});
    auto keep = line->OnMouseSelect(nullptr, Param(0, 0), kCtrl, PointHit(2));
    ASSERT_TRUE(keep);
    EXPECT_TRUE(keep->handleDrag);
    EXPECT_FALSE(keep->undoOnFirstMove);
    EXPECT_TRUE(line->segmentMode);
    EXPECT_TRUE(line->segments[0].selected);
    EXPECT_FALSE(line->points[2].selected);
}

TEST_F(LineSelection, RecordsOfOtherKindsAreIgnored)
{
    // Each call below gets a rectangle-item record or rectangle placement data and must return
    // false or null; the points and the selection are checked afterwards to be unchanged.
    auto line = MakeLine({{0, 0}, {100, 0}});
    SelectPoints(*line, {1});
    const auto before = Points(*line);
    auto other = std::make_shared<CHitTestResultRectItemBase>();
    other->handleId = 1;
    EXPECT_FALSE(line->OnMouseSelect(nullptr, Param(0, 0), 0, other));
    EXPECT_FALSE(line->TrackHandleDrag(QPointF(50, 50), 0, other));
    EXPECT_FALSE(line->WouldHandleDragChange(QPointF(50, 50), 0, other));
    EXPECT_FALSE(line->ApplyHandleDrag(other));
    EXPECT_FALSE(line->OnDragKey(CCKeyInput{17, false, true, false}, other));
    auto rectPlacement = std::make_shared<CAllocationModeData_RectItemBase>();
    EXPECT_FALSE(line->TrackPlacement(rectPlacement, QPointF(9, 9), 0));
    EXPECT_FALSE(line->OnPlacementKey(rectPlacement, CCKeyInput{17, false, true, false}));
    EXPECT_EQ(Points(*line), before);
    EXPECT_EQ(line->SelectedPointCount(), 1);
}

// ---- selection drawing -------------------------------------------------------------

QRgb PixelAt(const QImage& image, QPointF p) { return image.pixel(int(p.x()), int(p.y())); }

QImage DrawSelection(const CCLineItemBase& item, const CCHandleContext& view,
                     const std::shared_ptr<CHitTestResultItem>& hot = nullptr)
{
    // The grey fill differs from every handle colour checked, so an unpainted pixel reads as
    // 0xFF808080.
    QImage image(240, 240, QImage::Format_ARGB32);
    image.fill(0xFF808080u);
    QPainter g(&image);
    // hot is the record of a drag in progress, if any; the Shift reference marks come from its
    // flags.
    item.DrawHandles(g, view, hot);
    g.end();
    return image;
}

TEST_F(LineSelection, HandlesShowSelectionAndShiftReferences)
{
    auto line = MakeLine({{20, 20}, {100, 20}, {100, 100}, {20, 100}});
    SelectPoints(*line, {1});
    CCHandleContext view;
    QImage image = DrawSelection(*line, view);
    // Point squares are read at their centres, where the selected point 1 and the unselected
    // points 0 and 2 have different fills.
    EXPECT_EQ(PixelAt(image, {100, 20}), 0xFF00FFFFu);      // selected point
    EXPECT_EQ(PixelAt(image, {100, 100}), 0xFFFFFFFFu);     // other points
    EXPECT_EQ(PixelAt(image, {20, 20}), 0xFFFFFFFFu);

    // At 200 % the squares sit at the zoomed positions.
    view.zoom = 200.0;
    // Handles sit at the item position times zoom / 100, so (100, 20) is drawn at (200, 40).
    image = DrawSelection(*line, view);
    EXPECT_EQ(PixelAt(image, {200, 40}), 0xFF00FFFFu);
    view.zoom = 100.0;

    // A corner drag with Shift marks its reference neighbours.
    auto hit = PointHit(1);
    // With Shift in the corner drag's key flags, alignMode 2 marks both neighbours of point 1,
    // points 0 and 2, while alignMode 1 marks only point 2; point 3 is never marked.
    hit->cornerDrag = true;
    hit->lastKeyFlags = CCKeys::Shift;
    hit->alignMode = 2;
    image = DrawSelection(*line, view, hit);
    EXPECT_EQ(PixelAt(image, {20, 20}), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(image, {100, 100}), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(image, {20, 100}), 0xFFFFFFFFu);
    hit->alignMode = 1;
    image = DrawSelection(*line, view, hit);
    EXPECT_EQ(PixelAt(image, {20, 20}), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(image, {100, 100}), 0xFFFF0000u);

    // Several items selected: outline only, no handles.
    view.multipleSelected = true;
    // With several items selected the handles go away, and (20, 60), off the stroke, stays grey.
    image = DrawSelection(*line, view);
    EXPECT_EQ(PixelAt(image, {20, 60}), 0xFF808080u);      // not on the line
    EXPECT_NE(PixelAt(image, {100, 20}), 0xFF00FFFFu);

    // A selected arc segment shows its midpoint handle in red.
    auto arc = MakeLine({{20, 120}, {220, 120}}, {Arc()});
    // The arc from (20, 120) to (220, 120) takes Arc()'s default of -0.25, which places its
    // midpoint handle 50 above the chord midpoint.
    SelectSegments(*arc, {0});
    image = DrawSelection(*arc, CCHandleContext());
    EXPECT_EQ(PixelAt(image, {120, 70}), 0xFFFF0000u);      // chord midpoint + 0.25 * 200 up
}

} // namespace
