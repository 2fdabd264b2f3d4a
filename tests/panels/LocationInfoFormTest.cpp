// The coordinate dialogs without their widgets: reading typed numbers, the
// value formats, folding sector angles, the image's linked scales and every
// check with its message.

#include "panels/CLocationInfoForm.h"

#include <QSet>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using Kind = CCLocationInfo::Kind;
using F = CLocationInfoForm::Format;

CCLocationInfo Frame(Kind kind, float width = 100.0f, float height = 50.0f)
{
    // Position (10, 20) with the given size; every other field keeps its default.
    CCLocationInfo info;
    info.kind = kind;
    info.x = 10.0f;
    info.y = 20.0f;
    info.width = width;
    info.height = height;
    return info;
}

TEST(LocationInfoForm, TextThatIsNotAFiniteNumberReadsAsZero)
{
    // Only a finite number with optional surrounding spaces is read. Units, NaN and infinities
    // give 0. 1e39 fits a double but is above the float maximum of about 3.4e38, so it reads as 0
    // as well.
    const struct { const char* text; double value; } cases[] = {
        {"12.5", 12.5}, {" -3 ", -3.0}, {"1e3", 1000.0}, {"", 0.0}, {"abc", 0.0}, {"12px", 0.0},
        {"nan", 0.0}, {"inf", 0.0}, {"-inf", 0.0}, {"1e39", 0.0}, {"1e300", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLocationInfoForm::ParseNumber(QString::fromLatin1(c.text)), c.value) << c.text;
    // Counts must be whole numbers. A fraction, or a value beyond the int range, reads as 0.
    EXPECT_EQ(CLocationInfoForm::ParseCount(QStringLiteral("7")), 7);
    EXPECT_EQ(CLocationInfoForm::ParseCount(QStringLiteral("7.5")), 0);
    EXPECT_EQ(CLocationInfoForm::ParseCount(QStringLiteral("99999999999")), 0);
}

TEST(LocationInfoForm, DegreesBeyondAFloatOfHundredthsReadAsZero)
{
    CLocationInfoForm form = CLocationInfoForm::ForItem(Frame(Kind::SectorBalloon));
    // 1207 holds degrees stored as hundredths in a float. 1e37 × 100 = 1e39 exceeds the float
    // range and reads as 0, while 1e30 becomes 1e32, which fits.
    form.Type(1207, QStringLiteral("1e37"));
    EXPECT_EQ(form.Value(1207), 0.0);
    form.Type(1207, QStringLiteral("1e30"));
    EXPECT_EQ(form.Value(1207), 1e32);
}

TEST(LocationInfoForm, ValuesAreShownInTheirFormats)
{
    EXPECT_EQ(CLocationInfoForm::FormatValue(12.345, F::Fixed), QStringLiteral("12.35"));
    EXPECT_EQ(CLocationInfoForm::FormatValue(640.0, F::Whole), QStringLiteral("640"));
    EXPECT_EQ(CLocationInfoForm::FormatValue(50.0, F::Scale), QStringLiteral("50.000000"));
    EXPECT_EQ(CLocationInfoForm::FormatValue(64.0, F::Count), QStringLiteral("64"));
    // FoldedAngle takes hundredths and shows degrees with two decimals: -16000 becomes "-160.00".
    EXPECT_EQ(CLocationInfoForm::FormatValue(-16000.0, F::FoldedAngle), QStringLiteral("-160.00"));
}

TEST(LocationInfoForm, SectorAnglesTypedInDegreesAreFoldedHundredths)
{
    // Whole turns are removed: 200 − 360 = −160 gives −16000, 540 − 360 = 180 gives 18000, and 360
    // gives 0. Both 180 and −180 are kept as typed.
    const struct { double degrees; double hundredths; } cases[] = {
        {200, -16000}, {-200, 16000}, {180, 18000}, {-180, -18000}, {360, 0}, {540, 18000}, {90, 9000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLocationInfoForm::FoldDegrees(c.degrees), c.hundredths) << c.degrees;

    CLocationInfoForm form = CLocationInfoForm::ForItem(Frame(Kind::Sector));
    EXPECT_FALSE(form.IsChanged());
    // The typed 200 is folded as it is stored. Text shows the folded value, not what was typed.
    form.Type(1055, QStringLiteral("200"));
    EXPECT_TRUE(form.IsChanged());
    EXPECT_EQ(form.Value(1055), -16000.0);
    EXPECT_EQ(form.Text(1055), QStringLiteral("-160.00"));
    CCLocationInfo info = Frame(Kind::Sector);
    // ToItem writes the folded hundredths into the item's start angle.
    form.ToItem(info);
    EXPECT_EQ(info.startAngle, -16000.0f);
}

TEST(LocationInfoForm, ImageWidthWithKeptAspectCarriesHeightAndBothScales)
{
    // A 400 by 300 frame from a 200 by 150 picture means both scales are 200 %.
    CCLocationInfo info = Frame(Kind::Image, 400.0f, 300.0f);
    info.sourceWidth = 200.0f;
    info.sourceHeight = 150.0f;
    CLocationInfoForm form = CLocationInfoForm::ForItem(info);
    ASSERT_TRUE(form.IsChecked(1210)) << "both scales are 200 %";
    EXPECT_EQ(form.Text(1055), QStringLiteral("200"));
    EXPECT_EQ(form.Text(1056), QStringLiteral("200.000000"));
    EXPECT_TRUE(form.IsReadOnly(1055) && form.IsReadOnly(1002));

    // Type answers the ids of the other fields it changed. Width 100 of 200 is 50 %, and
    // keep-aspect copies that to the Y scale and sets the height to 150 × 0.5 = 75.
    const QList<int> followed = form.Type(1054, QStringLiteral("100"));
    EXPECT_EQ(QSet<int>(followed.begin(), followed.end()), QSet<int>({1056, 1001, 1003}));
    EXPECT_EQ(form.Value(1001), 75.0);
    EXPECT_EQ(form.Text(1056), QStringLiteral("50.000000"));
    EXPECT_EQ(form.Text(1003), QStringLiteral("50.000000"));

    // A Y scale moves the width along; without the box only its own axis.
    form.Type(1003, QStringLiteral("10"));
    EXPECT_EQ(form.Value(1001), 15.0);
    EXPECT_EQ(form.Value(1054), 20.0);
    form.SetChecked(1210, false);
    // With the box cleared, X scale 25 % changes only the width (200 × 0.25 = 50). The height and
    // the Y scale stay as they were.
    form.Type(1056, QStringLiteral("25"));
    EXPECT_EQ(form.Value(1054), 50.0);
    EXPECT_EQ(form.Value(1001), 15.0);
    EXPECT_EQ(form.Value(1003), 10.0);
}

TEST(LocationInfoForm, ImageScalesOfAPictureWithoutPixelsStayZero)
{
    CCLocationInfo info = Frame(Kind::Image);
    // With no picture size, no scale can be derived. The scales stay 0 and the height stays finite
    // instead of being divided by zero.
    CLocationInfoForm form = CLocationInfoForm::ForItem(info);
    form.SetChecked(1210, true);
    form.Type(1054, QStringLiteral("30"));
    EXPECT_EQ(form.Value(1056), 0.0);
    EXPECT_TRUE(std::isfinite(form.Value(1001)));
    // Differing scales leave the box unchecked on opening.
    info.sourceWidth = 100.0f;
    info.sourceHeight = 100.0f;
    EXPECT_FALSE(CLocationInfoForm::ForItem(info).IsChecked(1210));
}

// Each row types into one dialog and expects the message of its check, or
// none.
struct CheckCase
{
    const char* name;
    CLocationInfoForm form;
    QList<std::pair<int, const char*>> typed;
    // An empty message means Validate accepts the form.
    QString message;
};

CCLocationInfo Arrow(bool vertical, bool twoHeads)
{
    // A 200 by 100 arrow. The head runs along the width, or along the height when vertical.
    CCLocationInfo info = Frame(Kind::BlockArrow, 200.0f, 100.0f);
    info.arrowVertical = vertical;
    info.arrowDoubleHeaded = twoHeads;
    return info;
}

TEST(LocationInfoForm, EveryCheckRefusesWithItsMessage)
{
    const QString size = QStringLiteral("大きさは正の数を指定してください。");
    // Limits shown by the rows: a triangle's apex may range from 0 to the width, 100. One head may
    // be as long as the arrow (200), two heads share that length, and a vertical arrow uses the
    // height. The shaft may be at most 50 on a cross size of 100. A sector balloon's root width
    // may be at most 20°. A rect balloon checks its radius before its root width. Grids take 1 to
    // 64 of each, arcs accept ±359, and straight segments accept anything.
    const CheckCase cases[] = {
        {"rect as opened", CLocationInfoForm::ForItem(Frame(Kind::Rect)), {}, {}},
        {"rect width 0", CLocationInfoForm::ForItem(Frame(Kind::Rect)), {{1054, "0"}}, size},
        {"rect height text", CLocationInfoForm::ForItem(Frame(Kind::Rect)), {{1001, "x"}}, size},
        {"rect negative", CLocationInfoForm::ForItem(Frame(Kind::Rect)), {{1054, "-5"}}, size},
        {"image width 0", CLocationInfoForm::ForItem(Frame(Kind::Image)), {{1054, "0"}}, size},
        {"sector height 0", CLocationInfoForm::ForItem(Frame(Kind::Sector)), {{1001, "0"}}, size},
        {"radius 0", CLocationInfoForm::ForItem(Frame(Kind::RoundRect)), {{1021, "0"}}, {}},
        {"radius -1", CLocationInfoForm::ForItem(Frame(Kind::RoundRect)), {{1021, "-1"}},
         QStringLiteral("半径は0以上の値を指定してください。")},
        {"apex at the width", CLocationInfoForm::ForItem(Frame(Kind::Triangle)), {{1204, "100"}}, {}},
        {"apex beyond", CLocationInfoForm::ForItem(Frame(Kind::Triangle)), {{1204, "100.5"}},
         QStringLiteral("制御点は0から大きさXの間の値を指定してください。")},
        {"apex below 0", CLocationInfoForm::ForItem(Frame(Kind::Triangle)), {{1204, "-1"}},
         QStringLiteral("制御点は0から大きさXの間の値を指定してください。")},
        {"head the whole length", CLocationInfoForm::ForItem(Arrow(false, false)), {{1056, "200"}, {1055, "50"}}, {}},
        {"head too long", CLocationInfoForm::ForItem(Arrow(false, false)), {{1056, "201"}},
         QStringLiteral("矢尻の長さが大きすぎます。")},
        {"two heads share the length", CLocationInfoForm::ForItem(Arrow(false, true)), {{1056, "101"}},
         QStringLiteral("矢尻の長さが大きすぎます。")},
        {"vertical arrow runs along the height", CLocationInfoForm::ForItem(Arrow(true, false)),
         {{1056, "101"}}, QStringLiteral("矢尻の長さが大きすぎます。")},
        {"head negative", CLocationInfoForm::ForItem(Arrow(false, false)), {{1056, "-1"}},
         QStringLiteral("矢尻の長さは正の数を指定してください。")},
        {"shaft negative", CLocationInfoForm::ForItem(Arrow(false, false)), {{1055, "-1"}},
         QStringLiteral("シャフトの幅は正の数を指定して下さい。")},
        {"shaft too wide", CLocationInfoForm::ForItem(Arrow(false, false)), {{1055, "50.5"}},
         QStringLiteral("シャフトの幅が大きすぎます。")},
        {"root width 20 degrees", CLocationInfoForm::ForItem(Frame(Kind::SectorBalloon)), {{1208, "20"}}, {}},
        {"root width too large", CLocationInfoForm::ForItem(Frame(Kind::SectorBalloon)), {{1208, "20.01"}},
         QStringLiteral("付け根の幅が大きすぎます。")},
        {"root width negative", CLocationInfoForm::ForItem(Frame(Kind::SectorBalloon)), {{1208, "-1"}},
         QStringLiteral("付け根の幅は正の数を指定してください。")},
        {"balloon radius first", CLocationInfoForm::ForItem(Frame(Kind::RectBalloon)),
         {{1021, "-1"}, {1208, "-1"}}, QStringLiteral("半径は正の数を指定してください。")},
        {"balloon root width", CLocationInfoForm::ForItem(Frame(Kind::RectBalloon)), {{1208, "25"}},
         QStringLiteral("付け根の幅が大きすぎます。")},
        {"grid 64 x 64", CLocationInfoForm::ForItem(Frame(Kind::Grid)), {{1075, "64"}, {1209, "64"}}, {}},
        {"grid 65 columns", CLocationInfoForm::ForItem(Frame(Kind::Grid)), {{1075, "65"}, {1209, "1"}},
         QStringLiteral("列数が多すぎます。")},
        {"grid 0 columns", CLocationInfoForm::ForItem(Frame(Kind::Grid)), {{1075, "0"}, {1209, "0"}},
         QStringLiteral("列数が少なすぎます。")},
        {"grid 0 rows", CLocationInfoForm::ForItem(Frame(Kind::Grid)), {{1075, "3"}, {1209, "0"}},
         QStringLiteral("行数が少なすぎます。")},
        {"grid 65 rows", CLocationInfoForm::ForItem(Frame(Kind::Grid)), {{1075, "3"}, {1209, "65"}},
         QStringLiteral("行数が多すぎます。")},
        {"arc 359", CLocationInfoForm::ForArc({0, 0}, {10, 0}, 0), {{1215, "359"}}, {}},
        {"arc -359", CLocationInfoForm::ForArc({0, 0}, {10, 0}, 0), {{1215, "-359"}}, {}},
        {"arc 360", CLocationInfoForm::ForArc({0, 0}, {10, 0}, 0), {{1215, "360"}},
         QStringLiteral("角度が大きすぎます。")},
        {"arc -359.5", CLocationInfoForm::ForArc({0, 0}, {10, 0}, 0), {{1215, "-359.5"}},
         QStringLiteral("角度が大きすぎます。")},
        {"straight anything", CLocationInfoForm::ForStraight({0, 0}, {10, 0}), {{1211, "-1e6"}}, {}},
        {"new grid 1 x 64", CLocationInfoForm::ForGridCounts(2, 2), {{1075, "1"}, {1209, "64"}}, {}},
        {"new grid 65", CLocationInfoForm::ForGridCounts(2, 2), {{1075, "65"}},
         QStringLiteral("1 から 64 までの整数を入力してください。")},
        {"new grid 0 rows", CLocationInfoForm::ForGridCounts(2, 2), {{1209, "0"}},
         QStringLiteral("1 から 64 までの整数を入力してください。")},
    };
    for (const CheckCase& c : cases) {
        CLocationInfoForm form = c.form;
        // All fields are typed first, and Validate answers the first failing check's message.
        for (const auto& [id, text] : c.typed)
            form.Type(id, QString::fromUtf8(text));
        EXPECT_EQ(form.Validate(), c.message) << c.name;
    }
}

TEST(LocationInfoForm, DialogsNameTheirClassesAndCaptions)
{
    const struct { Kind kind; const char* name; } cases[] = {
        {Kind::Rect, "CLocationInfoRectItemBaseDialog"},
        {Kind::RoundRect, "CLocationInfoRoundRectItemDialog"},
        {Kind::Triangle, "CLocationInfoTriangleItemDialog"},
        {Kind::Sector, "CLocationInfoSectorItemDialog"},
        {Kind::BlockArrow, "CLocationInfoBlockArrowItemDialog"},
        {Kind::SectorBalloon, "CLocationInfoSectorBalloonItemDialog"},
        {Kind::RectBalloon, "CLocationInfoRectBalloonItemDialog"},
        {Kind::Grid, "CLocationInfoGridItemDialog"},
        {Kind::Image, "CLocationInfoImageItemDialog"},
    };
    for (const auto& c : cases) {
        // Every item kind shares the caption "座標", while the dialog class differs by kind.
        const CLocationInfoForm form = CLocationInfoForm::ForItem(Frame(c.kind));
        EXPECT_EQ(form.ClassName(), QString::fromLatin1(c.name));
        EXPECT_EQ(form.Caption(), QStringLiteral("座標"));
    }
    // The dialog for a new grid's counts uses "格子" instead.
    EXPECT_EQ(CLocationInfoForm::ForGridCounts(2, 2).Caption(), QStringLiteral("格子"));
    EXPECT_EQ(CLocationInfoForm::ForPoint({1, 2}, false).ClassName(),
              QStringLiteral("CLocationInfoLinePointDialog"));
}

} // namespace
