// The canvas window's view arithmetic without a window: mapping, scroll
// ranges and requests, wheel steps, zoom about a point, and the view bars'
// numbers.

#include "canvas/CCanvasViewTransform.h"
#include "canvas/CViewBarValues.h"

#include <QSize>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using Code = CCanvasViewTransform::ScrollCode;

// Sets zoom and client size before UpdateScrollRange, so the range is worked out from the finished
// view; the checks below read scrollExtent and scrollMax from that one call.
CCanvasViewTransform View(QSize client, QSize canvas, double zoom = 100.0)
{
    CCanvasViewTransform view;
    view.zoom = zoom;
    view.clientSize = client;
    view.UpdateScrollRange(canvas);
    return view;
}

TEST(CanvasViewTransform, CanvasOriginSitsAtTheMarginAtZoom100)
{
    const CCanvasViewTransform view = View(QSize(400, 300), QSize(1000, 1000));
    // At zoom 100 with scroll (0, 0) the mapping is a plain shift by 16 that keeps fractions, so
    // -0.5 lands on 15.5.
    EXPECT_EQ(view.CanvasToWindow(QPointF(0, 0)), QPointF(16, 16));
    EXPECT_EQ(view.CanvasToWindow(QPointF(-0.5, -0.5)), QPointF(15.5, 15.5));
    EXPECT_EQ(view.WindowToCanvas(QPointF(16, 16)), QPointF(0, 0));
    // Canvas pixel 0 spans window 15.5 … 16.5: a repaint of it takes in the
    // window pixels either side of those edges.
    EXPECT_EQ(view.CanvasRectToWindow(QRectF(-0.5, -0.5, 1, 1)), QRect(15, 15, 2, 2));
    // Whole-pixel edges at zoom 100 need no widening: (0, 0, 10, 10) comes out as exactly ten
    // pixels from window 16.
    EXPECT_EQ(view.CanvasRectToWindow(QRectF(0, 0, 10, 10)), QRect(16, 16, 10, 10));
}

TEST(CanvasViewTransform, MappingRoundTripsAtEveryZoomAndScroll)
{
    // The list includes the ends 12.5 and 800, which the wheel checks below show are the zoom
    // limits, and the uneven 33.3.
    for (double zoom : {12.5, 33.3, 100.0, 250.0, 800.0}) {
        CCanvasViewTransform view = View(QSize(400, 300), QSize(5000, 5000), zoom);
        // scrollPos is set directly, with no new range, because only the two mappings are checked;
        // 1e-9 allows for floating-point error alone.
        view.scrollPos = QPoint(123, 77);
        const QPointF c(314.25, -12.5);
        const QPointF back = view.WindowToCanvas(view.CanvasToWindow(c));
        EXPECT_NEAR(back.x(), c.x(), 1e-9) << zoom;
        EXPECT_NEAR(back.y(), c.y(), 1e-9) << zoom;
    }
}

TEST(CanvasViewTransform, RectangleRuleFloorsNearAndCeilsFarEdges)
{
    // QRect(QPoint, QPoint) is inclusive: the ceiled right edge 47 becomes pixel 46, so pixels 31
    // … 46 are covered, 16 wide.
    CCanvasViewTransform view = View(QSize(400, 300), QSize(1000, 1000), 150.0);
    // Origin 15.5 + 0.75 = 16.25; x = 10 → 31.25, right 20.5 → 47.
    EXPECT_EQ(view.CanvasRectToWindow(QRectF(10, 10, 10.5, 10.5)), QRect(QPoint(31, 31), QPoint(46, 46)));
    // Coordinates no window can reach, or not numbers at all.
    EXPECT_TRUE(view.CanvasRectToWindow(QRectF(std::nan(""), 0, 10, 10)).isEmpty());
    // An infinite width is treated like NaN and gives no pixels.
    EXPECT_TRUE(view.CanvasRectToWindow(QRectF(0, 0, std::numeric_limits<double>::infinity(), 10)).isEmpty());
    // A finite but enormous rectangle must still come out as one that covers the whole 400 × 300
    // client, not as an empty one.
    const QRect huge = view.CanvasRectToWindow(QRectF(-1e30, -1e30, 2e30, 2e30));
    EXPECT_TRUE(huge.contains(QRect(0, 0, 400, 300)));
}

TEST(CanvasViewTransform, SmallCanvasGetsClientPlusOneAndRestingBars)
{
    const CCanvasViewTransform view = View(QSize(400, 300), QSize(100, 50));
    // The 100 × 50 canvas plus a 16-pixel margin on each side is 132 × 82, smaller than the
    // client, so the extent is 401 × 301 and scrollMax (extent minus client) is (1, 1).
    EXPECT_EQ(view.scrollExtent, QSize(401, 301));
    EXPECT_EQ(view.scrollMax, QPoint(1, 1));
    // Past the canvas plus its margins, nothing lies to scroll to: the
    // extent is one more than the client so the bar shows but barely moves.
    const CCanvasViewTransform empty = View(QSize(400, 300), QSize(0, 0));
    EXPECT_EQ(empty.scrollExtent, QSize(401, 301));

    const CCanvasViewTransform big = View(QSize(400, 300), QSize(1000, 1000));
    // 1000 + 2 × 16 = 1032 on both axes; scrollMax is 1032 − 400 = 632 across and 1032 − 300 = 732
    // down.
    EXPECT_EQ(big.scrollExtent, QSize(1032, 1032));
    EXPECT_EQ(big.scrollMax, QPoint(632, 732));
}

TEST(CanvasViewTransform, ScrollRequestsFollowTheTable)
{
    // Vertical cases use scrollMax.y 732. Lines step 8 and may pass either end by up to 4096.
    // Pages step one client height, 300, and are clamped: 100 − 300 gives 0 and 600 + 300 gives
    // 732. Thumb codes take the thumb value as given.
    CCanvasViewTransform view = View(QSize(400, 300), QSize(1000, 1000));
    struct Case { QPoint pos; Code code; int thumb; int expected; };
    const Case cases[] = {
        {{0, 0}, Code::LineUp, 0, -8},
        {{0, -4090}, Code::LineUp, 0, -4096},          // arrows stop 4096 before 0
        {{0, 732}, Code::LineDown, 0, 740},
        {{0, 732 + 4090}, Code::LineDown, 0, 732 + 4096},
        {{0, 100}, Code::PageUp, 0, 0},                // pages stop at the ends
        {{0, 600}, Code::PageDown, 0, 732},
        {{0, 600}, Code::ThumbTrack, 50, 50},
        {{0, 600}, Code::ThumbPosition, 70, 70},
        {{0, 600}, Code::Top, 0, 0},
        {{0, 10}, Code::Bottom, 0, 732},
    };
    for (const Case& c : cases) {
        view.scrollPos = c.pos;
        EXPECT_EQ(view.ScrollRequest(Qt::Vertical, c.code, c.thumb), c.expected) << int(c.code);
    }
    view.scrollPos = QPoint(0, 0);
    // A horizontal page is the client width, 400, which stays below scrollMax.x 632.
    EXPECT_EQ(view.ScrollRequest(Qt::Horizontal, Code::PageDown), 400);
}

TEST(CanvasViewTransform, WheelStepsScrollThreeLinesWithinTheRange)
{
    CCanvasViewTransform view = View(QSize(400, 300), QSize(1000, 1000));
    // Delta −120 is one notch toward the user: 3 lines × 8 = 24 down. +120 from 0 is clamped at 0.
    EXPECT_EQ(view.WheelScrollTarget(-120), 24);
    EXPECT_EQ(view.WheelScrollTarget(120), 0);
    view.scrollPos = QPoint(0, 730);
    // 730 + 24 = 754 is clamped to 732, so the wheel does not overscroll the way the arrows do.
    EXPECT_EQ(view.WheelScrollTarget(-120), 732);
}

TEST(CanvasViewTransform, WheelZoomStepsLimitsAndSnapping)
{
    // One notch multiplies by 1.1 and one notch back divides by it: 100 / 1.1 = 90.909….
    EXPECT_DOUBLE_EQ(CCanvasViewTransform::WheelZoom(100.0, 120), 110.0);
    EXPECT_NEAR(CCanvasViewTransform::WheelZoom(100.0, -120), 90.9090909, 1e-6);
    // Sixty notches in either direction are more than enough to reach the limits, and the result
    // must equal them exactly.
    double zoom = 100.0;
    for (int i = 0; i < 60; ++i)
        zoom = CCanvasViewTransform::WheelZoom(zoom, 120);
    EXPECT_EQ(zoom, 800.0);
    for (int i = 0; i < 60; ++i)
        zoom = CCanvasViewTransform::WheelZoom(zoom, -120);
    EXPECT_EQ(zoom, 12.5);
    // A step landing on 99.6 snaps to 100.
    EXPECT_EQ(CCanvasViewTransform::WheelZoom(99.6 / 1.1, 120), 100.0);
    // NaN is limited to the minimum, 12.5.
    EXPECT_EQ(CCanvasViewTransform::LimitZoom(std::nan("")), 12.5);
}

TEST(CanvasViewTransform, ZoomAtAPointKeepsTheCanvasPointUnderIt)
{
    CCanvasViewTransform view = View(QSize(400, 300), QSize(1000, 1000));
    view.scrollPos = QPoint(40, 30);
    const QPointF p(200, 150);
    // Records the canvas point under p before anything changes.
    const QPointF c = view.WindowToCanvas(p);
    // ScrollForZoomAt is called while zoom still holds 100; zoom is set to 110 only afterwards.
    // The 0.5 tolerance allows for scrollPos being whole pixels.
    view.scrollPos = view.ScrollForZoomAt(110.0, p);
    view.zoom = 110.0;
    const QPointF after = view.CanvasToWindow(c);
    EXPECT_NEAR(after.x(), p.x(), 0.5);
    EXPECT_NEAR(after.y(), p.y(), 0.5);
}

// ---- view bar numbers -------------------------------------------------------------

TEST(ViewBarValues, TypedZoomIsLimitedAndUnreadableTextReadsAsTheMinimum)
{
    struct Case { const char* text; double zoom; };
    // 5 is raised to the minimum and 1000 lowered to the maximum. A leading space and a trailing
    // percent sign still read as 33.5. Unreadable and empty text give the minimum.
    const Case cases[] = {{"5", 12.5}, {"1000", 800.0}, {"250", 250.0}, {" 33.5%", 33.5}, {"abc", 12.5}, {"", 12.5}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CViewBarValues::ZoomFromText(QString::fromUtf8(c.text)), c.zoom) << c.text;
}

TEST(ViewBarValues, SpinStepsMultiplyByElevenTenths)
{
    double zoom = 100.0;
    for (int i = 0; i < 3; ++i)
        zoom = CViewBarValues::ZoomAfterSpin(zoom, 1);
    // 100 × 1.1³ = 133.1.
    EXPECT_NEAR(zoom, 133.1, 1e-9);
    // 105 / 1.1 = 95.4545….
    EXPECT_NEAR(CViewBarValues::ZoomAfterSpin(105.0, -1), 95.4545, 1e-3);
    EXPECT_EQ(CViewBarValues::ZoomAfterSpin(91.0, 1), 100.0);   // 100.1 snaps
    // 790 × 1.1 = 869 is limited to 800.
    EXPECT_EQ(CViewBarValues::ZoomAfterSpin(790.0, 1), 800.0);
}

TEST(ViewBarValues, TypedRotationWrapsIntoHalfTurns)
{
    struct Case { const char* text; float hundredths; };
    // Values are hundredths of a degree. 190 wraps to −170 (−17000) and −190 to 170; 45.126 gives
    // 4512.6, rounded to 4513; 720 wraps to 0; 180 stays +180, so +180 is inside the range;
    // unreadable text gives 0.
    const Case cases[] = {{"190", -17000.0f}, {"-190", 17000.0f}, {"45.126", 4513.0f},
                          {"720", 0.0f}, {"180", 18000.0f}, {"x", 0.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(CViewBarValues::RotationFromText(QString::fromUtf8(c.text)), c.hundredths) << c.text;
    // −170.00° sits at bar position 1000, and the text has two decimals.
    EXPECT_EQ(CViewBarValues::RotationToPosition(-17000.0f), 1000);
    EXPECT_EQ(CViewBarValues::RotationText(-17000.0f), QStringLiteral("-170.00"));
}

TEST(ViewBarValues, TypedResizeIsLimitedAndTheBarRunsUpwards)
{
    // Sizes are hundredths of a percent: 50 gives 5000. 5 is raised to 1250 (12.5 %), 9999 is
    // lowered to 80000 (800 %), and unreadable text gives the minimum.
    EXPECT_EQ(CViewBarValues::ResizeFromText(QStringLiteral("50")), 5000.0f);
    EXPECT_EQ(CViewBarValues::ResizeFromText(QStringLiteral("5")), 1250.0f);
    EXPECT_EQ(CViewBarValues::ResizeFromText(QStringLiteral("9999")), 80000.0f);
    EXPECT_EQ(CViewBarValues::ResizeFromText(QStringLiteral("?")), 1250.0f);
    // The bar runs upwards, and all three pairs fit position = 80000 − value: 10000 → 70000, 80000
    // → 0, position 78750 → 1250.
    EXPECT_EQ(CViewBarValues::ResizeToPosition(10000.0f), 70000);
    EXPECT_EQ(CViewBarValues::ResizeToPosition(80000.0f), 0);
    EXPECT_EQ(CViewBarValues::ResizeFromPosition(78750), 1250.0f);
}

} // namespace
