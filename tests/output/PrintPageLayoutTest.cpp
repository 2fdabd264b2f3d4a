// The page layout of printing: scale or fit, the reduction to the pages
// needed, one-page shrinking, centring, margins against the unprintable
// strips, the refused layouts, and what a page paints.

#include "items/CCColorSpec.h"
#include "model/CCData.h"
#include "output/CPrintPageLayout.h"
#include "output/CPrintPageSettings.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A4 portrait on a 600-dpi printer with `hardwareMm` it cannot reach on every edge.
CPrintDeviceMetrics A4At600(double hardwareMm = 0.0, int dpiY = 600)
{
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter,
                             QMarginsF(hardwareMm, hardwareMm, hardwareMm, hardwareMm));
    return CPrintDeviceMetrics::FromPageLayout(layout, 600, dpiY);
}

CPrintPageSettings Scaled(float percent, bool onePage = false)
{
    CPrintPageSettings s;
    s.fitToPages = false;
    s.scale = percent;
    s.onePage = onePage;
    return s;
}

CPrintPageSettings Fitted(int across, int down)
{
    CPrintPageSettings s;
    s.pagesX = across;
    s.pagesY = down;
    return s;
}

CPrintPageSettings WithMargins(CPrintPageSettings s, float mm)
{
    s.left = s.top = s.right = s.bottom = mm;
    return s;
}

CPrintPageSettings Centred(CPrintPageSettings s)
{
    s.centerHorizontally = s.centerVertically = true;
    return s;
}

TEST(PrintDeviceMetrics, A4At600DpiFromThePageLayout)
{
    const CPrintDeviceMetrics m = A4At600(5.0);
    // A4 is 595 x 842 points.
    EXPECT_EQ(m.paperWidth, 4958);
    EXPECT_EQ(m.paperHeight, 7017);
    EXPECT_EQ(m.unprintableLeft, 118);   // 5 mm
    EXPECT_EQ(m.unprintableBottom, 118);
    EXPECT_NEAR(m.dpmmX, 23.622, 0.001);

    QPageLayout landscape(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF());
    const CPrintDeviceMetrics turned = CPrintDeviceMetrics::FromPageLayout(landscape, 600, 600);
    EXPECT_EQ(turned.paperWidth, 7017);
    EXPECT_EQ(turned.paperHeight, 4958);
}

struct LayoutCase
{
    const char* name;
    CPrintDeviceMetrics device;
    CPrintPageSettings settings;
    int width, height;            // canvas pixels
    const char* label;            // the page-count label
    double scale;                 // device pixels per canvas pixel; < 0: not checked
    QRect printable;              // null: not checked
    double offsetX, offsetY;      // < 0: not checked
};

class PrintPageLayoutTable : public testing::TestWithParam<LayoutCase> {};

TEST_P(PrintPageLayoutTable, PagesScaleAndPlacement)
{
    const LayoutCase& c = GetParam();
    const CPrintPageLayout layout = CPrintPageLayout::Compute(c.device, c.settings, c.width, c.height);
    EXPECT_EQ(layout.PageCountLabel(), QString::fromUtf8(c.label));
    EXPECT_EQ(layout.IsValid(), layout.PageCount() > 0);
    if (c.scale >= 0) {
        EXPECT_NEAR(layout.ScaleX(), c.scale, 1e-6);
    }
    if (!c.printable.isNull()) {
        EXPECT_EQ(layout.Printable(), c.printable);
    }
    if (c.offsetX >= 0) {
        EXPECT_NEAR(layout.OffsetX(), c.offsetX, 1e-6);
    }
    if (c.offsetY >= 0) {
        EXPECT_NEAR(layout.OffsetY(), c.offsetY, 1e-6);
    }
}

// A4 at 600 dpi with 12.7-mm margins (300 px): printable 4358 x 6417 from (300, 300).
const QRect kA4Printable(300, 300, 4358, 6417);

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintPageLayoutTable,
    testing::Values(
        // 100 % is 1/96 inch a pixel: 6.25 device pixels, 1000 px ≈ 264.6 mm, two pages across.
        LayoutCase{"HundredPercentIsAbout265mmAndTwoPagesAcross", A4At600(), Scaled(100), 1000, 500,
                   "/ 2  (2 x 1)", 6.25, kA4Printable, 3.125, 3.125},
        LayoutCase{"FitOneByOneShrinksAWideCanvasToThePrintableWidth", A4At600(), Fitted(1, 1), 3000, 500,
                   "/ 1  (1 x 1)", 4358.0 / 3000, kA4Printable, -1, -1},
        LayoutCase{"FitTwoByTwoOfAWideLowCanvasNeedsOnlyOneRow", A4At600(), Fitted(2, 2), 3000, 300,
                   "/ 2  (2 x 1)", 2 * 4358.0 / 3000, QRect(), -1, -1},
        LayoutCase{"FitTwoByTwoOfATallNarrowCanvasNeedsOnlyOneColumn", A4At600(), Fitted(2, 2), 300, 3000,
                   "/ 2  (1 x 2)", 2 * 6417.0 / 3000, QRect(), -1, -1},
        // Exactly the printable shape: rounding must not add a second page.
        LayoutCase{"FitOfTheExactPrintableShapeIsOnePage", A4At600(), Fitted(1, 1), 4358, 6417,
                   "/ 1  (1 x 1)", 1.0, QRect(), -1, -1},
        LayoutCase{"OnePageShrinksADrawingThatNeedsMore", A4At600(), Scaled(100, true), 1000, 500,
                   "/ 1  (1 x 1)", 4.358, QRect(), -1, -1},
        LayoutCase{"OnePageNeverEnlargesADrawingThatFits", A4At600(), Scaled(50, true), 100, 100,
                   "/ 1  (1 x 1)", 3.125, QRect(), -1, -1},
        // 5-mm strips (118 px) the printer cannot reach win over 1-mm margins (24 px).
        LayoutCase{"MarginsBelowTheUnprintableAreaStopThere", A4At600(5.0), WithMargins(Fitted(1, 1), 1), 100, 100,
                   "/ 1  (1 x 1)", -1, QRect(118, 118, 4958 - 236, 7017 - 236), -1, -1},
        LayoutCase{"CentringSharesTheRestOfThePageGrid", A4At600(), Centred(Fitted(1, 1)), 1000, 1000,
                   "/ 1  (1 x 1)", 4.358, kA4Printable, 4.358 / 2, 1029 + 4.358 / 2},
        LayoutCase{"CentringAcrossSeveralPages", A4At600(), Centred(Scaled(100)), 1000, 100,
                   "/ 2  (2 x 1)", 6.25, kA4Printable, 1233 + 3.125, 2896 + 3.125},
        LayoutCase{"ZeroPagesInTheFitBoxesIsAnError", A4At600(), Fitted(0, 1), 1000, 1000, "/ エラー", -1, QRect(), -1, -1},
        LayoutCase{"NegativePagesAreAnError", A4At600(), Fitted(-1, -1), 1000, 1000, "/ エラー", -1, QRect(), -1, -1},
        LayoutCase{"ZeroPercentIsAnError", A4At600(), Scaled(0), 1000, 1000, "/ エラー", -1, QRect(), -1, -1},
        LayoutCase{"ACanvasWithoutAreaIsAnError", A4At600(), Fitted(1, 1), 0, 1000, "/ エラー", -1, QRect(), -1, -1},
        LayoutCase{"MarginsLeavingNoPrintableAreaAreAnError", A4At600(), WithMargins(Fitted(1, 1), 105), 100, 100,
                   "/ エラー", -1, QRect(), -1, -1},
        LayoutCase{"HugeMarginsAreAnErrorNotAnOverflow", A4At600(), WithMargins(Fitted(1, 1), 3e38f), 100, 100,
                   "/ エラー", -1, QRect(), -1, -1},
        LayoutCase{"MorePagesThanAnyJobIsAnError", A4At600(), Scaled(1e6f), 1000, 1000, "/ エラー", -1, QRect(), -1, -1},
        LayoutCase{"HugeFitCountsAreAnErrorNotAnOverflow", A4At600(), Fitted(100000, 100000), 1000, 1000, "/ エラー",
                   -1, QRect(), -1, -1},
        LayoutCase{"OnePageRescuesAHugeScale", A4At600(), Scaled(1e6f, true), 1000, 1000, "/ 1  (1 x 1)", 4.358,
                   QRect(), -1, -1}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(PrintPageLayout, ResolutionsWithinOnePercentPrintSquarePixels)
{
    const CPrintPageLayout nearlySquare = CPrintPageLayout::Compute(A4At600(0.0, 603), Scaled(100), 1000, 1000);
    EXPECT_DOUBLE_EQ(nearlySquare.Aspect(), 1.0);
    EXPECT_DOUBLE_EQ(nearlySquare.DpmmY(), 600 / 25.4);
    EXPECT_DOUBLE_EQ(nearlySquare.ScaleY(), nearlySquare.ScaleX());

    // 600 x 300 dpi: half the device pixels down for the same length.
    const CPrintPageLayout twoToOne = CPrintPageLayout::Compute(A4At600(0.0, 300), Scaled(100), 1000, 1000);
    EXPECT_DOUBLE_EQ(twoToOne.Aspect(), 2.0);
    EXPECT_DOUBLE_EQ(twoToOne.ScaleX(), 6.25);
    EXPECT_DOUBLE_EQ(twoToOne.ScaleY(), 3.125);
    EXPECT_EQ(twoToOne.Printable().top(), 150);   // 12.7 mm at 300 dpi
}

TEST(PrintPageLayout, UnprintableStripsInMillimetres)
{
    const CPrintPageLayout layout = CPrintPageLayout::Compute(A4At600(5.0), Fitted(0, 0), 100, 100);
    EXPECT_FALSE(layout.IsValid());   // the strips are known even when the layout fails
    EXPECT_NEAR(layout.UnprintableMm().left(), 5.0, 0.03);
    EXPECT_NEAR(layout.UnprintableMm().bottom(), 5.0, 0.03);
}

// ---- what a page paints ----------------------------------------------------------

// A tiny printer at 96 dpi (100 % is one device pixel a canvas pixel): a
// 60 x 40 sheet it cannot print within 10 px of the edges, which leaves a
// 40 x 20 printable window at (10, 10) with margins of 0.
CPrintDeviceMetrics TinyPaper()
{
    CPrintDeviceMetrics m;
    m.paperWidth = 60;
    m.paperHeight = 40;
    m.unprintableLeft = m.unprintableTop = m.unprintableRight = m.unprintableBottom = 10;
    m.dpmmX = m.dpmmY = 96 / 25.4;
    return m;
}

// Paints `page` on a white sheet of the tiny printer.
QImage PrintOnPaper(const CCData& drawing, const CPrintPageLayout& layout, int page)
{
    QImage paper(60, 40, QImage::Format_ARGB32_Premultiplied);
    paper.fill(Qt::white);
    QPainter g(&paper);
    layout.DrawPrintPage(g, drawing, page);
    return paper;
}

CCData Canvas(int width, int height, QRgb background)
{
    CCData drawing;
    drawing.width = width;
    drawing.height = height;
    drawing.background = CCColorSpec::SolidColor(background);
    return drawing;
}

CPrintPageSettings ActualSize()
{
    return WithMargins(Scaled(100), 0);
}

TEST(PrintPagePainting, BackgroundIsBlendedOverThePaperAndNothingLeavesThePrintableArea)
{
    struct Case { const char* name; QRgb background; QRgb expected; };
    const Case cases[] = {
        {"opaque", 0xFF0000FFu, qRgb(0, 0, 255)},
        {"transparent", 0x000000FFu, qRgb(255, 255, 255)},
        {"half-transparent", 0x800000FFu, qRgb(127, 127, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CCData drawing = Canvas(200, 10, c.background);
        const CPrintPageLayout layout = CPrintPageLayout::Compute(TinyPaper(), ActualSize(), 200, 10);
        ASSERT_EQ(layout.PagesX(), 5);
        const QImage page = PrintOnPaper(drawing, layout, 1);
        const QRgb inside = page.pixel(20, 15);
        EXPECT_NEAR(qRed(inside), qRed(c.expected), 2);
        EXPECT_NEAR(qGreen(inside), qGreen(c.expected), 2);
        EXPECT_NEAR(qBlue(inside), qBlue(c.expected), 2);
        EXPECT_EQ(page.pixel(5, 15), qRgb(255, 255, 255));    // left margin
        EXPECT_EQ(page.pixel(55, 15), qRgb(255, 255, 255));   // right margin
        EXPECT_EQ(page.pixel(20, 25), qRgb(255, 255, 255));   // below the canvas
    }
}

TEST(PrintPagePainting, EachPageIsItsOwnWindowOntoTheDrawing)
{
    // A red canvas 80 x 10 at one device pixel a canvas pixel over two 40-px pages.
    const CCData drawing = Canvas(80, 10, 0xFFFF0000u);
    const CPrintPageLayout layout = CPrintPageLayout::Compute(TinyPaper(), ActualSize(), 80, 10);
    ASSERT_EQ(layout.PageCountLabel(), QStringLiteral("/ 2  (2 x 1)"));
    ASSERT_NEAR(layout.ScaleX(), 1.0, 1e-9);

    // Page 2 starts where page 1 ends: the canvas edge lands on the page
    // edge, no pixel is lost or shown twice.
    const QImage first = PrintOnPaper(drawing, layout, 1);
    const QImage second = PrintOnPaper(drawing, layout, 2);
    EXPECT_EQ(first.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(first.pixel(49, 19), qRgb(255, 0, 0));
    EXPECT_EQ(second.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(second.pixel(49, 19), qRgb(255, 0, 0));
    EXPECT_EQ(first.pixel(9, 10), qRgb(255, 255, 255));
    EXPECT_EQ(second.pixel(50, 10), qRgb(255, 255, 255));
    // A page outside the grid paints nothing.
    EXPECT_EQ(PrintOnPaper(drawing, layout, 3).pixel(20, 15), qRgb(255, 255, 255));
}

} // namespace
