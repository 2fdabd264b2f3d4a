/*
 * Tests the pure colour helpers behind the colour dialog, with no widgets involved. They cover
 * conversion to and from HLS on a 0 to 240 scale, parsing and formatting of hex and number text,
 * and how a gradient direction maps to text and to a slider position. They also cover switching
 * between solid and gradient specs and editing gradient stops, the hit testing of the gradient
 * bar, where the dialog is placed and the layout of the 16 by 3 palette cells. Each case states
 * the expected values directly, so a change to rounding or clamping shows up as a plain mismatch.
 */
#include "colour/CColorDialogPlacement.h"
#include "colour/CColorValues.h"
#include "colour/CGradientEdit.h"
#include "colour/CHlsColor.h"

#include <gtest/gtest.h>

TEST(HlsColor, KnownColoursOnTheTwoHundredFortyScale)
{
    const struct { quint32 rgb; CHlsColor hls; } cases[] = {
        {0x808080, {160, 120, 0}},   // grey: undefined hue 160, no saturation
        {0x000000, {160, 0, 0}},
        {0xFFFFFF, {160, 240, 0}},
        {0xFF0000, {0, 120, 240}},
        {0x00FF00, {80, 120, 240}},
        {0x0000FF, {160, 120, 240}},
        {0xFFFF00, {40, 120, 240}},
        {0xFF00FF, {200, 120, 240}},
    };
    for (const auto& c : cases) {
        // The packed 0xRRGGBB value is split into its red, green and blue channels for FromRgb.
        const CHlsColor hls = CHlsColor::FromRgb(int(c.rgb >> 16), int((c.rgb >> 8) & 0xFF), int(c.rgb & 0xFF));
        EXPECT_EQ(hls, c.hls) << std::hex << c.rgb << std::dec << ": " << hls.h << ' ' << hls.l << ' ' << hls.s;
    }
}

// Every colour survives RGB → HLS → RGB within one step of the HLS scale.
// The scale is coarser than 0–255 (240 hues: one hue step moves a channel of
// a fully saturated colour by 255 / 40 ≈ 6.4), so that step, not one unit of
// a channel, is the bound; greys come back within one unit.
TEST(HlsColor, EveryRgbColourRoundTripsWithinOneStep)
{
    // Integer division gives 6, just under the 6.4 that one hue step can move a channel.
    constexpr int kOneHueStep = 255 / 40;
    int worst = 0;
    int worstGrey = 0;
    quint32 worstColour = 0;
    for (int r = 0; r < 256; ++r) {
        for (int g = 0; g < 256; ++g) {
            for (int b = 0; b < 256; ++b) {
                const quint32 back = CHlsColor::FromRgb(r, g, b).ToRgb();
                // The error for a colour is its largest difference on any one channel, so a single
                // channel that drifts is enough to count.
                const int error = std::max({std::abs(int(back >> 16) - r), std::abs(int((back >> 8) & 0xFF) - g),
                                            std::abs(int(back & 0xFF) - b)});
                if (r == g && g == b)
                    worstGrey = std::max(worstGrey, error);
                if (error > worst) {
                    worst = error;
                    // Only a strictly larger error replaces the record, so the message names the
                    // first colour that reached the worst value.
                    worstColour = quint32(r << 16 | g << 8 | b);
                }
            }
        }
    }
    EXPECT_LE(worst, kOneHueStep) << "worst colour #" << std::hex << worstColour;
    EXPECT_LE(worstGrey, 1);
}

TEST(ColorValues, HexTextIsReadWithOrWithoutAlphaAndNumberSign)
{
    // A result with no alpha digits comes back with alpha 0xFF, while seven or eight digits keep
    // the alpha they give.
    const struct { const char* text; std::optional<quint32> argb; } cases[] = {
        {"80FF0000", 0x80FF0000u},
        {"#00ff00", 0xFF00FF00u},
        {"  #123  ", 0xFF000123u},
        {"1234567", 0x01234567u},        // seven digits carry an alpha byte
        {"ff8000zz", 0xFFFF8000u},       // reading stops at the first non-digit
        {"#", std::nullopt},
        {"xyz", std::nullopt},
        {"##12", std::nullopt},          // only one number sign is taken off
        {"123456789", std::nullopt},     // more than a colour holds
    };
    for (const auto& c : cases)
        EXPECT_EQ(CColorValues::ParseHex(QString::fromLatin1(c.text)), c.argb) << c.text;

    EXPECT_EQ(CColorValues::FormatHex(0x80FF0000u, true), QStringLiteral("#80FF0000"));
    EXPECT_EQ(CColorValues::FormatHex(0x80FF0000u, false), QStringLiteral("#FF0000"));
    EXPECT_EQ(CColorValues::FormatHex(0xFF00FF0Au, true), QStringLiteral("#00FF0A"));
}

TEST(ColorValues, TypedNumbersAreClamped)
{
    // Values outside the range become its nearest end. Leading spaces are skipped and reading
    // stops at the first non-digit, so " 12ab" gives 12.
    EXPECT_EQ(CColorValues::ParseClamped(QStringLiteral("300"), 0, 255), 255);
    EXPECT_EQ(CColorValues::ParseClamped(QStringLiteral("-5"), 0, 255), 0);
    EXPECT_EQ(CColorValues::ParseClamped(QStringLiteral(" 12ab"), 0, 255), 12);
    // Empty text gives 0, and a number too large for an integer still clamps to the upper bound,
    // 239.
    EXPECT_EQ(CColorValues::ParseClamped(QString(), 0, 255), 0);
    EXPECT_EQ(CColorValues::ParseClamped(QStringLiteral("99999999999999999999"), 0, 239), 239);
}

TEST(ColorValues, DirectionFoldsIntoHalfTurnsEachWay)
{
    // Angles are in hundredths of a degree, folded into -180 to 180: 190 degrees becomes -170,
    // giving -17000. The position is the angle plus 18000, so -17000 maps to 1000, and text that
    // cannot be read gives 0.
    const struct { const char* text; float angle; int position; } cases[] = {
        {"190", -17000.0f, 1000},
        {"-190", 17000.0f, 35000},
        {"360", 0.0f, 18000},
        {"180", 18000.0f, 36000},
        {"45.5", 4550.0f, 22550},
        {"abc", 0.0f, 18000},
    };
    for (const auto& c : cases) {
        const float angle = CColorValues::DirectionFromText(QString::fromLatin1(c.text));
        EXPECT_FLOAT_EQ(angle, c.angle) << c.text;
        EXPECT_EQ(CColorValues::DirectionToPosition(angle), c.position) << c.text;
    }
    // Position 0, the lowest on the slider, is -180 degrees.
    EXPECT_EQ(CColorValues::DirectionFromPosition(0), -18000.0f);
    EXPECT_EQ(CColorValues::DirectionText(-17000.0f), QStringLiteral("-170.00"));
}

TEST(GradientEdit, SwitchingKindsFollowsTheCurrentColour)
{
    const CCColorSpec red = CCColorSpec::SolidColor(0xFFFF0000u);
    // A solid colour becomes a two-stop gradient ending in grey 0xFF808080. The flag puts the
    // current colour at the first stop, and without it the first stop is white.
    const CCColorSpec gradient = CGradientEdit::ToGradient(red, true);
    ASSERT_EQ(gradient.kind, CCColorSpec::LinearGradient);
    EXPECT_EQ(gradient.points, (CCColorSpec::CGradPointArray{{0.0f, 0xFFFF0000u}, {1.0f, 0xFF808080u}}));
    // A spec that is already a gradient is returned unchanged.
    EXPECT_EQ(CGradientEdit::ToGradient(gradient, true), gradient);
    EXPECT_EQ(CGradientEdit::ToGradient(red, false).points.first().color, 0xFFFFFFFFu);

    // ToSolid keeps the first stop's colour when the flag is set and the last stop's colour
    // otherwise. A gradient with no stops becomes opaque black.
    EXPECT_EQ(CGradientEdit::ToSolid(gradient, true), red);
    EXPECT_EQ(CGradientEdit::ToSolid(gradient, false), CCColorSpec::SolidColor(0xFF808080u));
    CCColorSpec empty;
    empty.kind = CCColorSpec::LinearGradient;
    EXPECT_EQ(CGradientEdit::ToSolid(empty, true), CCColorSpec::SolidColor(0xFF000000u));
}

TEST(GradientEdit, StopsStayInOrderAndTheEditedStopIsFollowed)
{
    CCColorSpec spec = CGradientEdit::ToGradient(CCColorSpec::SolidColor(0xFFFF0000u), true);
    // The new stop at 0.5 goes between the stops at 0 and 1, so its index is 1.
    EXPECT_EQ(CGradientEdit::AddStop(spec, 0.5f, 0xFF00FF00u), 1);
    // Moving the first stop past the middle one re-orders the list.
    EXPECT_EQ(CGradientEdit::MoveStop(spec, 0, 0.75f), 1);
    EXPECT_EQ(spec.points[1], (CCColorSpec::CGradPoint{0.75f, 0xFFFF0000u}));
    // A copy leaves the original in place.
    EXPECT_EQ(CGradientEdit::CopyStop(spec, 1, 0.25f), 0);
    ASSERT_EQ(spec.points.size(), 4);
    EXPECT_EQ(spec.points[0], (CCColorSpec::CGradPoint{0.25f, 0xFFFF0000u}));
    EXPECT_EQ(spec.points[2], (CCColorSpec::CGradPoint{0.75f, 0xFFFF0000u}));
    EXPECT_EQ(CGradientEdit::MoveStop(spec, 3, 2.0f), 3);   // clamped to the end
    EXPECT_EQ(spec.points[3].position, 1.0f);

    // Stops are removed from the front until only one is left, and that last one cannot be
    // removed.
    while (spec.points.size() > 1)
        EXPECT_TRUE(CGradientEdit::RemoveStop(spec, 0));
    EXPECT_FALSE(CGradientEdit::RemoveStop(spec, 0));   // the last stop stays
    EXPECT_FALSE(CGradientEdit::RemoveStop(spec, 5));
}

TEST(GradBarGeometry, PositionsThresholdAndMarkers)
{
    // For a width of 212 the bar starts at x 6 and is 200 pixels wide. Percent runs from x 6 to x
    // 205, the last pixel, and values outside that range are clamped.
    const CGradBarGeometry geometry(212, 28);
    EXPECT_EQ(geometry.Left(), 6);
    EXPECT_EQ(geometry.Width(), 200);
    EXPECT_DOUBLE_EQ(geometry.PercentAt(6), 0.0);
    EXPECT_DOUBLE_EQ(geometry.PercentAt(205), 100.0);
    EXPECT_DOUBLE_EQ(geometry.PercentAt(-40), 0.0);
    EXPECT_DOUBLE_EQ(geometry.PercentAt(500), 100.0);
    EXPECT_EQ(geometry.XOf(1.0f), 205);

    // A drag starts only once the pointer has moved 4 or more pixels in either direction; a move
    // of 3 is ignored.
    EXPECT_FALSE(CGradBarGeometry::PassesDragThreshold(50, 53));
    EXPECT_FALSE(CGradBarGeometry::PassesDragThreshold(50, 47));
    EXPECT_TRUE(CGradBarGeometry::PassesDragThreshold(50, 54));
    EXPECT_TRUE(CGradBarGeometry::PassesDragThreshold(50, 46));

    CCColorSpec spec = CGradientEdit::ToGradient(CCColorSpec::SolidColor(0xFFFF0000u), true);
    // Markers sit below the bar, so hit tests use a y inside the marker row.
    const int markerY = geometry.BarHeight() + 3;
    EXPECT_EQ(geometry.StopAt(spec, 6, markerY), 0);
    // The right end of a marker's half width still counts as a hit on that stop.
    EXPECT_EQ(geometry.StopAt(spec, 205 + CGradBarGeometry::kMarkerHalfWidth, markerY), 1);
    EXPECT_EQ(geometry.StopAt(spec, 100, markerY), -1);
    EXPECT_EQ(geometry.StopAt(spec, 6, 2), -1);   // in the bar: no marker
}

TEST(ColorDialogPlacement, FirstUseOpensAtTheTopRightOfTheClientAreaThenWhereItWasLeft)
{
    const QPoint mainCorner(100, 80);
    const QRect client(108, 110, 800, 600);
    const QSize dialog(300, 400);
    CColorDialogPlacement placement;
    // On first use the dialog's right edge lines up with the client area's: 108 + 800 - 300 = 608,
    // at the client top, 110.
    EXPECT_EQ(placement.Place(mainCorner, client, dialog), QPoint(608, 110));
    placement = {true, QPoint(50, 20)};
    // A stored place is an offset from the main window corner: (100 + 50, 80 + 20).
    EXPECT_EQ(placement.Place(mainCorner, client, dialog), QPoint(150, 100));
    // A stored place that would leave the right edge left of x = 100 is not used.
    placement = {true, QPoint(-301, 20)};
    // With offset -301 the dialog would span -201 to 99, so its right edge falls short of 100 and
    // the default place is used.
    EXPECT_EQ(placement.Place(mainCorner, client, dialog), QPoint(608, 110));
    placement = {true, QPoint(-300, 20)};
    // With offset -300 the right edge is exactly 100, so the stored place is kept.
    EXPECT_EQ(placement.Place(mainCorner, client, dialog), QPoint(-200, 100));
}

TEST(PaletteCellLayout, SixteenByThreeCellsOnePixelApartCentred)
{
    const QSize frame(271, 44);   // (271 + 1) / 16 − 1 = 16 wide, 14 high, nothing left over
    EXPECT_EQ(CPaletteCellLayout::CellRect(0, frame), QRect(0, 0, 16, 14));
    EXPECT_EQ(CPaletteCellLayout::CellRect(15, frame), QRect(255, 0, 16, 14));
    // Cell 47 is the last of the 48 cells, in row 2 and column 15. Its y of 30 is two rows of 14
    // pixels, each followed by a 1-pixel gap.
    EXPECT_EQ(CPaletteCellLayout::CellRect(47, frame), QRect(255, 30, 16, 14));
    // Pixels the cells leave over are split between both sides.
    EXPECT_EQ(CPaletteCellLayout::CellRect(0, QSize(281, 44)).left(), 4);
}
