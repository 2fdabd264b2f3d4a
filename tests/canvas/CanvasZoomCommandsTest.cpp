// The zoom commands of the canvas window: fitting the whole canvas or the
// selection into the window (centred, within the zoom limits), 100 % and the
// steps, from the command route and from the view bar's buttons.

#include "CanvasViewTest.h"

#include "canvas/CPlexaViewBar.h"
#include "items/CCRectItem.h"
#include "platform/CCommandIds.h"
#include "items/CCItemTypes.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

using namespace CCommandIds;

namespace {

// Builds a rectangle item framed at the given canvas rectangle; the tests add these and then fit
// the zoom to their bounds.
std::shared_ptr<CCRectItem> Rect(const QRectF& frame)
{
    auto item = std::make_shared<CCRectItem>();
    item->SetFrame(frame);
    return item;
}

class CanvasZoomCommands : public CanvasViewTest
{
protected:
    // The client is the viewport's current size, which is the area the fit commands fill.
    QSize Client() const { return Port()->size(); }
    // Where the window shows canvas point c, against the client's centre.
    QPointF OffCentre(const QPointF& c) const
    {
        // Half sizes are taken in double, so an odd width still gives an exact centre. (0, 0)
        // means that c sits at the client's centre, and the tests accept up to one pixel either
        // way.
        return Canvas().CanvasToWindow(c) - QPointF(Client().width() / 2.0, Client().height() / 2.0);
    }
    // The zoom at which a w × h canvas area fills the client less the margins.
    double Filling(double w, double h) const
    {
        // The 32 pixels are taken off each dimension, and the smaller of the two ratios wins so
        // that the area fits both ways. For example, a 1000 × 1000 area in an 800 × 600 client
        // gives min(768/1000, 568/1000) · 100 = 56.8.
        return 100.0 * std::min((Client().width() - 32) / w, (Client().height() - 32) / h);
    }
    bool Enabled(int id) const
    {
        CCmdUI ui;
        // A command that UpdateCommandUI does not handle counts as disabled, even if ui.enabled
        // was left set.
        return Canvas().UpdateCommandUI(id, ui) && ui.enabled;
    }
};

TEST_F(CanvasZoomCommands, FitCanvasFillsTheWindowCentredWithinTheZoomLimits)
{
    struct Case
    {
        int width;
        int height;
        // A negative zoom means the expected value is computed by Filling from the case's size
        // rather than written down.
        double zoom;   // < 0: the fill zoom
    };
    // 20 × 10 would fill at far more than 800 and 200000 × 100000 at far less than 12.5, so these
    // two cases test both zoom limits.
    const Case cases[] = {
        {1000, 1000, -1.0},
        {400, 2000, -1.0},
        {20, 10, 800.0},            // would be larger than the limit
        {200000, 100000, 12.5},     // would be smaller
    };
    for (const Case& c : cases) {
        // The widths differ from case to case, so the width alone is enough to tell a failing case
        // apart.
        SCOPED_TRACE(c.width);
        Data().width = c.width;
        Data().height = c.height;
        // The replace hint lets the view take in the new canvas size before the fit command
        // measures it.
        doc.UpdateAllViews(CPlexaDoc::HintReplaced);
        ASSERT_TRUE(Canvas().OnCommand(ID_ZOOM_FIT_CANVAS));
        const double zoom = c.zoom < 0 ? Filling(c.width, c.height) : c.zoom;
        EXPECT_NEAR(Canvas().Zoom(), zoom, 0.5);
        // The bar must show the canvas's zoom exactly, not a rounded copy of it.
        EXPECT_EQ(view->TopBar().ZoomValue(), Canvas().Zoom()) << "the bar shows the zoom";
        const QPointF off = OffCentre(Data().GetCanvasRect().center());
        // Only the last case expects exactly the lower limit, so only that case takes this branch.
        if (c.zoom == 12.5) {
            // Larger than the window even at the limit: centred as far as
            // scrolling reaches.
            EXPECT_LE(std::abs(off.y()), 1.0);
        } else {
            EXPECT_LE(std::abs(off.x()), 1.0);
            EXPECT_LE(std::abs(off.y()), 1.0);
        }
    }
}

TEST_F(CanvasZoomCommands, FitSelectionCentresTheSelectedItemsBoundsAndNeedsASelection)
{
    Data().width = 3000;
    Data().height = 3000;
    // The first two items span x 1000 to 1800 and y 1100 to 1400, an 800 × 300 area centred on
    // (1400, 1250). The third item lies far away and is left out of the selection.
    Add(Rect(QRectF(1000, 1200, 400, 100)));
    Add(Rect(QRectF(1600, 1100, 200, 300)));
    Add(Rect(QRectF(2500, 2500, 10, 10)));
    doc.UpdateAllViews(CPlexaDoc::HintReplaced);
    // Nothing is selected yet, so only the canvas fit is offered.
    EXPECT_FALSE(Enabled(ID_ZOOM_FIT_SELECTION));
    EXPECT_TRUE(Enabled(ID_ZOOM_FIT_CANVAS));

    Select({0, 1});
    ASSERT_TRUE(Enabled(ID_ZOOM_FIT_SELECTION));
    ASSERT_TRUE(Canvas().OnCommand(ID_ZOOM_FIT_SELECTION));
    // The expected area is the union of the two selected items' bounds; the unselected third item
    // must not widen it.
    const QRectF bounds = Data().items[0]->GetBounds().united(Data().items[1]->GetBounds());
    EXPECT_NEAR(Canvas().Zoom(), Filling(bounds.width(), bounds.height()), 0.5);
    EXPECT_LE(std::abs(OffCentre(bounds.center()).x()), 1.0);
    EXPECT_LE(std::abs(OffCentre(bounds.center()).y()), 1.0);

    // A tiny item stops at the largest zoom, still centred.
    Select({2});
    ASSERT_TRUE(Canvas().OnCommand(ID_ZOOM_FIT_SELECTION));
    // A 10 × 10 area would need a zoom far above the limit, so the zoom stops at 800.
    EXPECT_EQ(Canvas().Zoom(), 800.0);
    EXPECT_LE(std::abs(OffCentre(Data().items[2]->GetBounds().center()).x()), 1.0);
}

TEST_F(CanvasZoomCommands, StepsFollowTheSpinAndHundredKeepsTheCentre)
{
    Data().width = 2000;
    Data().height = 2000;
    doc.UpdateAllViews(CPlexaDoc::HintReplaced);
    // A freshly replaced canvas starts at 100 %.
    ASSERT_EQ(Canvas().Zoom(), 100.0);
    ASSERT_TRUE(Canvas().OnCommand(ID_ZOOM_IN));
    EXPECT_DOUBLE_EQ(Canvas().Zoom(), 110.0);
    ASSERT_TRUE(Canvas().OnCommand(ID_ZOOM_OUT));
    // Without the snap, 100 · 1.1 / 1.1 could land a hair off 100.
    EXPECT_EQ(Canvas().Zoom(), 100.0) << "100.0000001 snaps to 100 as the spin's steps do";
    // Forty steps are more than it takes to reach the lower limit, so this also checks that
    // further steps never go below 12.5.
    for (int i = 0; i < 40; ++i)
        Canvas().OnCommand(ID_ZOOM_OUT);
    EXPECT_EQ(Canvas().Zoom(), 12.5);
    EXPECT_EQ(view->TopBar().ZoomValue(), 12.5);

    // Scrolling to the origin moves the visible centre away from the canvas centre. ID_ZOOM_100
    // must keep that point at the window centre rather than recentre the canvas.
    Canvas().ScrollTo(QPoint(0, 0));
    const QPointF centre = Canvas().VisibleCanvasCentre();
    ASSERT_TRUE(Canvas().OnCommand(ID_ZOOM_100));
    EXPECT_EQ(Canvas().Zoom(), 100.0);
    EXPECT_LE(std::abs(OffCentre(centre).x()), 1.0);
    EXPECT_LE(std::abs(OffCentre(centre).y()), 1.0);
}

TEST_F(CanvasZoomCommands, TheViewBarsButtonsRunTheCommands)
{
    Data().width = 3000;
    Data().height = 1500;
    Add(Rect(QRectF(100, 100, 300, 200)));
    doc.UpdateAllViews(CPlexaDoc::HintReplaced);
    // findChild returns null for a missing name, hence the assert before any button is used.
    auto* fitCanvas = view->TopBar().findChild<QToolButton*>(QStringLiteral("fitCanvasButton"));
    auto* fitSelection = view->TopBar().findChild<QToolButton*>(QStringLiteral("fitSelectionButton"));
    auto* hundred = view->TopBar().findChild<QToolButton*>(QStringLiteral("zoom100Button"));
    ASSERT_TRUE(fitCanvas && fitSelection && hundred);
    // No item is selected after the replace, so the selection fit button starts disabled.
    EXPECT_FALSE(fitSelection->isEnabled());

    QTest::mouseClick(fitCanvas, Qt::LeftButton);
    EXPECT_NEAR(Canvas().Zoom(), Filling(3000, 1500), 0.5);
    // The combo's edit text is parsed back to a number, so its shown digits must carry the zoom to
    // within 1e-5.
    EXPECT_NEAR(view->TopBar().ZoomCombo()->lineEdit()->text().toDouble(), Canvas().Zoom(), 1e-5);

    Select({0});
    // The button's enabled state follows the selection without any explicit refresh by the test.
    ASSERT_TRUE(fitSelection->isEnabled());
    QTest::mouseClick(fitSelection, Qt::LeftButton);
    const QRectF bounds = Data().items[0]->GetBounds();
    EXPECT_NEAR(Canvas().Zoom(), Filling(bounds.width(), bounds.height()), 0.5);

    QTest::mouseClick(hundred, Qt::LeftButton);
    EXPECT_EQ(Canvas().Zoom(), 100.0);
    EXPECT_EQ(view->TopBar().ZoomValue(), 100.0);
}

} // namespace
