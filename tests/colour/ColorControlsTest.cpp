/*
 * Tests the colour controls through real mouse events sent by the support helpers LeftDrag and
 * SendMouse, watching their signals with QSignalSpy. The HLS field and the lightness bar turn
 * points into values on the 0–240 scale and clamp drags that leave them. Hiding a window must end
 * open drags in both the picker and the gradient bar. The sample control draws the chosen
 * background preset's checker only behind colours that are not opaque, and the clickable sample
 * reports its id only for a press and a release both inside it.
 */
#include "ColourTestSupport.h"

#include "colour/CCheckerBackground.h"
#include "colour/CClickableColorSampleCtrl.h"
#include "colour/CColorPickerCtrl.h"
#include "colour/CGradBarCtrl.h"
#include "colour/CGradientEdit.h"
#include "colour/CHlsColor.h"
#include "colour/CLightnessPickerCtrl.h"
#include "colour/CXColorSampleCtrl.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace plexa::test;

TEST(ColorPickerCtrl, EdgesGiveNoAndFullSaturationAndDragsPastThemKeepTheEdge)
{
    // A 240 × 241 field: x gives hue 0 to 239 and y gives saturation, with 241 rows so that 0 and
    // 240 both have one.
    CColorPickerCtrl picker;
    EXPECT_EQ(picker.size(), QSize(240, 241));
    QSignalSpy picked(&picker, &CColorPickerCtrl::picked);
    QSignalSpy released(&picker, &CColorPickerCtrl::released);

    LeftDrag(&picker, {QPoint(100, 240)});   // a click on the bottom row
    ASSERT_EQ(picked.count(), 1);
    // The bottom row is saturation 0. With the top edge giving 240 (asserted below), saturation is
    // 240 − y.
    EXPECT_EQ(picked.at(0), (QVariantList{100, 0}));

    // The second point lies above the field and the third lies beyond both the right and top
    // edges, so each is clamped.
    LeftDrag(&picker, {QPoint(10, 10), QPoint(10, -30), QPoint(400, -5)});
    ASSERT_EQ(picked.count(), 4);
    EXPECT_EQ(picked.at(2), (QVariantList{10, 240}));
    // x 400 clamps to the last hue column, 239, and y −5 clamps to full saturation.
    EXPECT_EQ(picked.at(3), (QVariantList{239, 240}));
    // Each drag gives exactly one release, however many points it has.
    EXPECT_EQ(released.count(), 2);
    // A move without the button held picks nothing.
    SendMouse(&picker, QEvent::MouseMove, QPoint(50, 50), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(picked.count(), 4);
}

// A drag the window system takes away ends as if released, so that the
// owner's undo step is closed; later moves pick nothing.
TEST(ColorControls, ADragEndsWhenTheControlIsHidden)
{
    QWidget window;
    // Both controls share one window, so one hide takes both of their drags away.
    auto* picker = new CColorPickerCtrl(&window);
    auto* bar = new CGradBarCtrl(&window);
    bar->setGeometry(0, 250, 212, 28);
    bar->SetSpec(CGradientEdit::ToGradient(CCColorSpec::SolidColor(0xFFFF0000u), true));
    window.show();
    QSignalSpy released(picker, &CColorPickerCtrl::released);
    QSignalSpy picked(picker, &CColorPickerCtrl::picked);
    QSignalSpy dragEnded(bar, &CGradBarCtrl::dragEnded);
    // This press starts a picker drag that is never released and gives the one pick counted at the
    // end.
    SendMouse(picker, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    // Just below the bar, on the stops' row, where a press takes hold of a stop rather than adding
    // one.
    const int y = bar->Geometry().BarHeight() + 4;
    SendMouse(bar, QEvent::MouseButtonPress, QPoint(6, y), Qt::LeftButton, Qt::LeftButton);
    // Moving 24 pixels with the button held turns the press into a drag.
    SendMouse(bar, QEvent::MouseMove, QPoint(30, y), Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(bar->State(), CGradBarCtrl::DragState::Dragging);

    window.hide();
    EXPECT_EQ(released.count(), 1);
    EXPECT_EQ(dragEnded.count(), 1);
    EXPECT_EQ(bar->State(), CGradBarCtrl::DragState::None);
    // The button is still reported as held, yet the ended drag must not pick.
    SendMouse(picker, QEvent::MouseMove, QPoint(50, 50), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(picked.count(), 1);
}

TEST(LightnessPickerCtrl, RampFollowsHueAndSaturationAndClicksAreClamped)
{
    CLightnessPickerCtrl bar;
    bar.SetHueSaturation(0, 240);
    // Row 0 is the lightest end of the ramp, so lightness falls as the row number grows.
    EXPECT_EQ(bar.RampColorAt(0), 0xFFFFFFu);     // L 240
    EXPECT_EQ(bar.RampColorAt(120), 0xFF0000u);   // L 120: the pure hue
    EXPECT_EQ(bar.RampColorAt(240), 0x000000u);
    bar.SetHueSaturation(0, 0);
    // At saturation 0 the colour is grey: 120 · 255 / 240 = 127.5, which truncates to 0x7F.
    EXPECT_EQ(bar.RampColorAt(120), 0x7F7F7Fu);   // greys: L · 255 / 240

    QSignalSpy picked(&bar, &CLightnessPickerCtrl::picked);
    // Row 60 gives lightness 180, so lightness is 240 − y; rows 400 and −10 clamp to 0 and 240.
    LeftDrag(&bar, {QPoint(4, 60), QPoint(4, 400), QPoint(4, -10)});
    ASSERT_EQ(picked.count(), 3);
    EXPECT_EQ(picked.at(0).at(0).toInt(), 180);
    EXPECT_EQ(picked.at(1).at(0).toInt(), 0);
    EXPECT_EQ(picked.at(2).at(0).toInt(), 240);
    // The marker stays at the last pick, even when that pick was clamped.
    EXPECT_EQ(bar.MarkerLightness(), 240);
}

// The checker shows through a half-transparent colour and not through an
// opaque one, in the colours of the chosen background preset.
TEST(XColorSampleCtrl, CheckerShowsBehindHalfTransparentColoursOnly)
{
    auto background = std::make_shared<CCheckerBackground>();
    background->presets = {{QStringLiteral("明"), QColor(0xF5, 0xF5, 0xF5), QColor(0xEB, 0xEB, 0xEB)},
                           {QStringLiteral("暗"), QColor(0x40, 0x40, 0x40), QColor(0x36, 0x36, 0x36)}};
    QWidget root;
    auto* sample = new CXColorSampleCtrl(&root);
    sample->SetCheckerBackground(background);
    sample->setGeometry(0, 0, 30, 30);
    // Inside the frame: one point in a first-colour cell, one in a second-colour cell.
    const QPoint first(3, 3);
    // One cell further right lands in the other checker colour.
    const QPoint second(3 + CXColorSampleCtrl::kCheckerCell, 3);

    // Alpha 0x80 lets about half of the checker show through.
    sample->SetSpec(CCColorSpec::SolidColor(0x80FF0000u));
    QImage image = sample->grab().toImage();
    EXPECT_NE(image.pixel(first), image.pixel(second));
    // Green comes only from the checker: about 0xF5 · (1 − 128/255) ≈ 122 over the light cell.
    EXPECT_GT(qGreen(image.pixel(first)), 100);   // red over light grey

    // A new preset reaches the sample through the background message.
    background->Choose(1);
    CWindowNotice::CBackgroundChanged notice(false);
    CWindowBroadcast::SendToDescendants(&root, notice);
    image = sample->grab().toImage();
    // Over the dark preset the same sum gives about 0x40 · 0.5 ≈ 32.
    EXPECT_LT(qGreen(image.pixel(first)), 40);
    EXPECT_NE(image.pixel(first), image.pixel(second));

    sample->SetSpec(CCColorSpec::SolidColor(0xFFFF0000u));
    image = sample->grab().toImage();
    // An opaque colour covers the checker entirely, so both cells read pure red.
    EXPECT_EQ(image.pixel(first), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(second), 0xFFFF0000u);

    CCColorSpec gradient;
    gradient.kind = CCColorSpec::LinearGradient;
    gradient.points = {{0.0f, 0xFFFF0000u}, {1.0f, 0x00FF0000u}};
    // One stop with alpha 0 is enough to count the gradient as transparent.
    EXPECT_TRUE(CXColorSampleCtrl::HasTransparency(gradient));
    gradient.points[1].color = 0xFF0000FFu;
    // With every stop opaque, the gradient is not transparent.
    EXPECT_FALSE(CXColorSampleCtrl::HasTransparency(gradient));
}

TEST(ClickableColorSampleCtrl, ClicksOnlyOnAReleaseInsideAfterAPressInside)
{
    // 1012 is the id the control passes back with each click.
    CClickableColorSampleCtrl sample(1012);
    sample.resize(40, 20);
    QSignalSpy clicked(&sample, &CClickableColorSampleCtrl::clicked);
    LeftDrag(&sample, {QPoint(5, 5), QPoint(10, 8)});
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 1012);
    // The release at x 60 falls outside the 40-pixel-wide control, so it cancels the click.
    LeftDrag(&sample, {QPoint(5, 5), QPoint(60, 8)});   // let go outside
    // A release with no press before it never clicks.
    SendMouse(&sample, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);   // no press
    EXPECT_EQ(clicked.count(), 1);
}
