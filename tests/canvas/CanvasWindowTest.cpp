// The canvas window inside its view, on real documents: what it shows
// (against the image export), how the wheel, the scroll bars and the view
// bars move it, what a partial repaint redraws, undo bringing back the view,
// and drawings that must not break painting.

#include "CanvasPixels.h"
#include "ScopedPictureStore.h"
#include "TestSupport.h"

#include "canvas/CPlexaCtrl.h"
#include "canvas/CPlexaView.h"
#include "canvas/CPlexaViewBar.h"
#include "canvas/CPlexaViewBar2.h"
#include "colour/CCheckerBackground.h"
#include "document/CPlexaDoc.h"
#include "document/CUndoBuffer.h"
#include "items/CCRectItem.h"
#include "items/CNBMSMan.h"
#include "lines/CCLinearLineElement.h"
#include "lines/CCLineItem.h"
#include "model/CCData.h"
#include "output/CImageExport.h"
#include "platform/CWindowNotice.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

using namespace plexa::test;

namespace {

// A solid, unoutlined rectangle. The colour is ARGB with alpha in the top byte, so 0xFF… is
// opaque.
std::shared_ptr<CCRectItem> FilledRect(const QRectF& frame, quint32 color)
{
    auto item = std::make_shared<CCRectItem>();
    item->SetFrame(frame);
    item->lineOn = false;
    item->fillOn = true;
    item->fill = CCColorSpec::SolidColor(color);
    return item;
}

// Unlike CanvasViewTest, the view is built only in Show(), so a test can fill the document before
// the window exists.
class CanvasWindow : public ::testing::Test
{
protected:
    // One dark checker preset with known greys 0x40 and 0x60, so tests can check exact pixels. The
    // test fails when no display can expose the window.
    void Show(QSize size = QSize(640, 480))
    {
        auto background = std::make_shared<CCheckerBackground>();
        background->presets = {{QStringLiteral("暗"), QColor(0x40, 0x40, 0x40), QColor(0x60, 0x60, 0x60)}};
        view = std::make_unique<CPlexaView>(doc, background, 100.0);
        view->resize(size);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get())) << "the canvas window needs a display";
        Canvas().setFocus();
    }

    CPlexaCtrl& Canvas() const { return view->Canvas(); }
    CCData& Data() const { return *doc.GetData(); }

    // The canvas window's client pixels as shown.
    QImage Grab() const
    {
        // ARGB32 lets pixel() results be compared directly with qRgb values.
        return Canvas().viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }

    // Only the vertical angle delta is set; 120 is one notch. The event goes straight to the
    // viewport with its global position mapped from the local one.
    void Wheel(int delta, Qt::KeyboardModifiers modifiers, QPointF at = QPointF(100, 100))
    {
        QWheelEvent event(at, Canvas().viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Canvas().viewport(), &event);
    }

    // The client pixels the window system holds for the canvas window, as
    // the last paints left them (Grab() paints the window afresh instead).
    QImage Shown() const
    {
        QWidget* viewport = Canvas().viewport();
        QWidget* top = viewport->window();
        // The viewport's offset inside its top-level window selects the viewport's own area from a
        // screen grab of that window.
        const QPoint at = viewport->mapTo(top, QPoint(0, 0));
        return top->screen()
            ->grabWindow(top->winId(), at.x(), at.y(), viewport->width(), viewport->height())
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    }

    // Tells the canvas whether the pointer is over the application; 471 shows that this switches
    // the canvas frame on and off.
    void SetPointerOverApp(bool over)
    {
        CWindowNotice::CPointerOverApp notice(over);
        QApplication::sendEvent(&Canvas(), &notice);
    }

    CScopedStore store;
    CPlexaDoc doc;
    std::unique_ptr<CPlexaView> view;
};

// The largest difference of any channel of any pixel (same sizes).
int LargestChannelDifference(const QImage& a, const QImage& b)
{
    // The sizes must match, which callers assert. Alpha counts as a channel, and 0 means the
    // images are identical.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

// ---- what the window shows ------------------------------------------------------------

TEST_F(CanvasWindow, ShowsTheDrawingAsTheImageExportDrawsIt)
{
    ASSERT_TRUE(doc.OnOpenDocument(DataPath(QStringLiteral("projects/mixed300.PlexaProject"))));
    Show(QSize(900, 700));
    SetPointerOverApp(false);   // no canvas frame over the comparison
    const QImage shown = Grab();
    // The reference picture comes from the image export of the same data.
    const QImage exported = CImageExport::Render(Data()).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(exported.isNull());

    // Canvas pixel (0, 0) is window pixel (16, 16); compare what both show.
    const QRect inWindow = QRect(16, 16, exported.width(), exported.height()) & shown.rect();
    // Requires an overlap of more than 400 × 400, so a mostly clipped window cannot pass by
    // comparing only a few pixels.
    ASSERT_GT(inWindow.width(), 400);
    ASSERT_GT(inWindow.height(), 400);
    const QImage part = shown.copy(inWindow);
    // Shifting back by 16 turns window coordinates into export coordinates.
    const QImage expected = exported.copy(inWindow.translated(-16, -16));
    EXPECT_GE(MatchingShare(part, expected, 3), 0.995);
}

TEST_F(CanvasWindow, CheckerShowsThroughAHalfTransparentBackground)
{
    Data().width = 300;
    Data().height = 200;
    // Alpha 0x80 is about half, so red over grey 0x40 gives (0xFF + 0x40) / 2 ≈ 159 red and 0x20
    // green; the tolerance of 2 allows for 128/255 not being exactly one half.
    Data().background = CCColorSpec::SolidColor(0x80FF0000u);
    Show();
    const QImage shown = Grab();
    // Checker cells are 16 px with the pattern fixed to the window origin:
    // (16..31, 16..31) is a first-colour cell, (32..47, 16..31) a second-colour one.
    const QRgb a = shown.pixel(20, 20);
    const QRgb b = shown.pixel(36, 20);
    EXPECT_GT(qRed(a), qGreen(a));   // red over grey
    EXPECT_NEAR(qRed(a), (0xFF + 0x40) / 2, 2);
    EXPECT_NEAR(qGreen(a), 0x40 / 2, 2);
    EXPECT_NEAR(qRed(b), (0xFF + 0x60) / 2, 2);
    // Outside the canvas only the checker.
    EXPECT_EQ(shown.pixel(400, 300), qRgb(0x60, 0x60, 0x60));
}

TEST_F(CanvasWindow, SelectionShowsFramesAndTheCanvasFrameFollowsThePointer)
{
    Data().width = 300;
    Data().height = 200;
    Data().items.push_back(FilledRect(QRectF(50, 50, 100, 60), 0xFF2060C0u));
    Show();
    // Canvas right edge 16 + 300 and vertical middle 16 + 200/2, with a 10 × 10 box centred there.
    const QRect canvasHandle(16 + 300 - 5, 16 + 100 - 5, 10, 10);   // right middle handle

    SetPointerOverApp(true);
    const QImage withFrame = Grab();
    SetPointerOverApp(false);
    const QImage withoutFrame = Grab();
    // The frame's handle is drawn only while the pointer is over the application.
    EXPECT_NE(withFrame.copy(canvasHandle), withoutFrame.copy(canvasHandle));

    // Selected: the item's handles show, the canvas frame does not.
    SetPointerOverApp(true);
    Data().selection = {0};
    Data().SetFlagsFromSelection();
    doc.UpdateAllViews(CPlexaDoc::HintSelection);
    const QImage selected = Grab();
    // Item right edge 50 + 100 = 150, middle 50 + 60/2 = 80.
    const QRect itemHandle(16 + 150 - 5, 16 + 80 - 5, 10, 10);   // right middle of the item
    EXPECT_NE(selected.copy(itemHandle), withoutFrame.copy(itemHandle));
    // With an item selected, the canvas handle area matches the image without a frame even though
    // the pointer is over the application.
    EXPECT_EQ(selected.copy(canvasHandle), withoutFrame.copy(canvasHandle));
}

// Under a real X server the pointer can enter the window before its first
// paint arrives; the overlay repaint that follows must not leave the drawing
// out of what the paint then shows.
TEST_F(CanvasWindow, OverlayRepaintBeforeTheFirstPaintStillShowsTheItems)
{
    Data().width = 300;
    Data().height = 200;
    Data().items.push_back(FilledRect(QRectF(50, 50, 100, 60), 0xFF2060C0u));
    auto background = std::make_shared<CCheckerBackground>();
    background->presets = {{QStringLiteral("暗"), QColor(0x40, 0x40, 0x40), QColor(0x60, 0x60, 0x60)}};
    // The view is built by hand because updates must be switched off before show().
    view = std::make_unique<CPlexaView>(doc, background, 100.0);
    view->resize(640, 480);
    // A paint that the window system has not delivered yet.
    Canvas().viewport()->setUpdatesEnabled(false);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get())) << "the canvas window needs a display";
    // Causes the overlay repaint while the first paint is still held back.
    SetPointerOverApp(true);
    // Turning updates back on lets the held paint through.
    Canvas().viewport()->setUpdatesEnabled(true);

    const QImage shown = Grab();
    // Canvas (100, 80) is inside the item and maps to window (116, 96); 0xFF2060C0 is opaque 0x20,
    // 0x60, 0xC0.
    EXPECT_EQ(shown.pixel(16 + 100, 16 + 80), qRgb(0x20, 0x60, 0xC0));
    // Outside the canvas the checker must have been painted, not left black.
    EXPECT_NE(shown.pixel(400, 300), qRgb(0, 0, 0));
}

TEST_F(CanvasWindow, StatusStripJumpsAwayFromThePointer)
{
    Show();
    // The pointer starts in the top-left corner, away from the bottom, so the strip goes to the
    // bottom.
    QCursor::setPos(Canvas().viewport()->mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(Canvas().SetStatusText(QStringLiteral("ドラッグ中")));
    EXPECT_FALSE(Canvas().StatusAtTop());
    Canvas().RepaintWindowRect(Canvas().StatusStripRect(), false, false);
    // The same text again, after the strip has been painted, returns false, while the first call
    // returned true.
    EXPECT_FALSE(Canvas().SetStatusText(QStringLiteral("ドラッグ中")));
    const int bottom = Canvas().viewport()->height() - 2;
    const QImage shown = Grab();
    // Checks that the strip was painted in the bottom row.
    EXPECT_GT(qBlue(shown.pixel(300, bottom)), qRed(shown.pixel(300, bottom)));

    // Moves the pointer into the strip's row. Some platforms will not move the pointer, so the
    // position is read back before anything depends on it.
    QCursor::setPos(Canvas().viewport()->mapToGlobal(QPoint(10, bottom)));
    if (Canvas().viewport()->mapFromGlobal(QCursor::pos()).y() != bottom)
        GTEST_SKIP() << "the platform cannot place the pointer";
    EXPECT_TRUE(Canvas().SetStatusText(QStringLiteral("ドラッグ中")));
    // With the pointer over it, the strip moves to the top and the same text again returns true.
    EXPECT_TRUE(Canvas().StatusAtTop());
}

// ---- partial repaints -------------------------------------------------------------------

TEST_F(CanvasWindow, PartialRepaintDrawsOnlyWhatTheRectangleTouches)
{
    // 400 squares of 20 px on a 30 px pitch, filling 602 × 602 of the 800 × 800 canvas.
    Data().width = 800;
    Data().height = 800;
    for (int row = 0; row < 20; ++row) {
        for (int col = 0; col < 20; ++col)
            Data().items.push_back(FilledRect(QRectF(col * 30 + 2, row * 30 + 2, 20, 20), 0xFF406080u));
    }
    Show(QSize(900, 900));
    Canvas().RepaintWindowRect(Canvas().viewport()->rect(), true, true);
    // The count is discarded so the next count measures only the repaint that follows.
    Canvas().TakeItemsDrawnCount();

    // One small item changes: only it (and nothing else) is drawn again.
    const std::shared_ptr<CCItem> item = Data().items[45];
    Canvas().RepaintCanvasRect(item->GetBounds());
    EXPECT_EQ(Canvas().TakeItemsDrawnCount(), 1);

    // The topmost item is selected and dragged across many others: the ones
    // below come from the cache.
    Data().selection = {399};
    Data().SetFlagsFromSelection();
    doc.UpdateAllViews(CPlexaDoc::HintSelection);
    ASSERT_TRUE(Canvas().IsCacheActive());
    Canvas().TakeItemsDrawnCount();
    // The first full repaint with the cache on must draw all 400 items, checked just below.
    Canvas().RepaintWindowRect(Canvas().viewport()->rect(), false, true);   // fills the cache once
    const int first = Canvas().TakeItemsDrawnCount();
    EXPECT_EQ(first, 400);
    const QRectF before = Data().items[399]->GetBounds();
    // From (572, 572) to (272, 272), across the squares in between.
    Data().items[399]->MoveBy(-300, -300);
    Canvas().RepaintCanvasRect(before.united(Data().items[399]->GetBounds()));
    // Only the moved item is drawn again; the items under its old and new places come from the
    // cache.
    EXPECT_EQ(Canvas().TakeItemsDrawnCount(), 1);
}

// ---- zoom and scrolling -------------------------------------------------------------------

TEST_F(CanvasWindow, CtrlWheelZoomsAtThePointerAndTheBarFollows)
{
    Show();
    const QPointF at(200, 150);
    const QPointF under = Canvas().WindowToCanvas(at);
    Wheel(120, Qt::ControlModifier, at);
    EXPECT_DOUBLE_EQ(Canvas().Zoom(), 110.0);
    // A wheel zoom starts quick drawing.
    EXPECT_TRUE(Canvas().IsFastDraw());
    EXPECT_DOUBLE_EQ(view->TopBar().ZoomValue(), 110.0);
    // The zoom box shows the value with six decimals.
    EXPECT_EQ(view->TopBar().ZoomCombo()->currentText(), QStringLiteral("110.000000"));
    const QPointF now = Canvas().CanvasToWindow(under);
    EXPECT_NEAR(now.x(), at.x(), 0.5);
    EXPECT_NEAR(now.y(), at.y(), 0.5);

    Wheel(-120, Qt::ControlModifier, at);
    // 110 / 1.1 must compare exactly equal to 100.
    EXPECT_EQ(Canvas().Zoom(), 100.0);
    Wheel(-120, Qt::ControlModifier, at);
    // Another notch goes below 100: 100 / 1.1.
    EXPECT_NEAR(Canvas().Zoom(), 90.909, 1e-3);
    // Quick drawing ends with timer 1001.
    QTRY_VERIFY_WITH_TIMEOUT(!Canvas().IsFastDraw(), 2000);
}

TEST_F(CanvasWindow, PlainWheelScrollsDownThreeLinesAndNeverSideways)
{
    Show(QSize(400, 300));
    Wheel(-120, Qt::NoModifier);
    // One notch is 3 lines of 8 = 24, downwards only; x stays 0.
    EXPECT_EQ(Canvas().ScrollPos(), QPoint(0, 24));
    EXPECT_EQ(Canvas().verticalScrollBar()->value(), 24);
    Wheel(120, Qt::NoModifier);
    // The second notch up is clamped at 0 rather than going to −24.
    Wheel(120, Qt::NoModifier);
    EXPECT_EQ(Canvas().ScrollPos(), QPoint(0, 0));
}

TEST_F(CanvasWindow, ArrowsOverscrollWhilePagesAndThumbStayInRange)
{
    Show(QSize(400, 300));
    QScrollBar* bar = Canvas().verticalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // The arrow overscrolls to −8, but the bar's own value stays inside its range at 0.
    EXPECT_EQ(Canvas().ScrollPos().y(), -8);
    EXPECT_EQ(bar->value(), 0);
    // Page up from −8 would be −308, which is clamped to 0.
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(Canvas().ScrollPos().y(), 0);
    const int max = Canvas().Transform().scrollMax.y();
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(Canvas().ScrollPos().y(), max);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Past the end by one line, as at the top.
    EXPECT_EQ(Canvas().ScrollPos().y(), max + 8);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // Page down from max + 8 is clamped back to max.
    EXPECT_EQ(Canvas().ScrollPos().y(), max);
    bar->setValue(100);
    // A value set on the bar is taken as it stands, like a thumb position.
    EXPECT_EQ(Canvas().ScrollPos().y(), 100);
}

TEST_F(CanvasWindow, ScrollingShiftsThePictureAndKeepsTheCheckerOnTheDrawing)
{
    // Canvas 100 … 300 maps to window 116 … 316.
    Data().items.push_back(FilledRect(QRectF(100, 100, 200, 200), 0xFF20A040u));
    Show(QSize(500, 400));
    // Hides the canvas frame so that it cannot differ between the grabs.
    SetPointerOverApp(false);
    const QImage before = Grab();
    Wheel(-120, Qt::NoModifier);
    const QImage after = Grab();
    // Everything moved up by 24 px: shifted contents and the redrawn band
    // agree with a picture drawn from scratch.
    Canvas().RepaintWindowRect(Canvas().viewport()->rect(), true, true);
    const QImage fresh = Grab();
    EXPECT_EQ(after, fresh);
    // Rows 24 … 223 of the earlier picture become rows 0 … 199 after one notch. The first 400 of
    // the 500 columns are compared.
    EXPECT_EQ(after.copy(0, 0, 400, 200), before.copy(0, 24, 400, 200));
}

// A drawing taller than the window, of outlined half-transparent shapes and
// lines with arrowheads that cross every band a wheel step uncovers.
void FillTallDrawing(CCData& d)
{
    d.width = 600;
    d.height = 2400;
    // A fixed seed gives the same drawing on every run.
    std::mt19937 rng(4711);
    // The position ranges plus the largest size, 80, keep each rectangle inside the 600 × 2400
    // canvas: 520 + 80 = 600 and 2320 + 80 = 2400.
    std::uniform_real_distribution<double> x(0.0, 520.0);
    std::uniform_real_distribution<double> y(0.0, 2320.0);
    std::uniform_real_distribution<double> size(8.0, 80.0);
    for (int i = 0; i < 240; ++i) {
        // Every third item, 80 of the 240, is a line; the rest are rectangles.
        if (i % 3 == 2) {
            auto line = std::make_shared<CCLineItem>();
            line->width = 3.0f;
            line->color = 0xFF000000u | (rng() & 0xFFFFFFu);
            line->endArrow = true;
            line->arrowWidth = 4.0f;
            line->arrowLength = 7.0f;
            const QPointF from(x(rng), y(rng));
            // The first point has no element; the second is joined to it by a straight element.
            line->AppendPoint(from, nullptr);
            line->AppendPoint(from + QPointF(size(rng), size(rng)), std::make_shared<CCLinearLineElement>());
            d.items.push_back(line);
        } else {
            // Alpha 0xA0 makes the fills half transparent, and the 2.5-wide outline is switched
            // back on.
            auto rect = FilledRect(QRectF(x(rng), y(rng), size(rng), size(rng)), 0xA0000000u | (rng() & 0xFFFFFFu));
            rect->lineOn = true;
            rect->lineWidth = 2.5f;
            d.items.push_back(rect);
        }
    }
}

// Pixels kept from before a scroll (the frame shifted, the rows drawn ahead
// of it) must be what a full repaint shows, whatever changed in between.
TEST_F(CanvasWindow, ScrollStepsBetweenEditsShowWhatAFullRepaintShows)
{
    FillTallDrawing(Data());
    Show(QSize(520, 360));
    constexpr int kEdgeRounding = 4;
    // Waits up to 2 s for quick drawing to end, then for the drawing-ahead delay plus 100 ms of
    // slack.
    const auto idle = [this] {
        // Quick drawing after a zoom ends first; drawing ahead waits for it.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !Canvas().IsFastDraw(); }, 2000));
        QTest::qWait(CPlexaCtrl::kDrawAheadDelayMs + 100);
    };
    idle();
    // The first item whose box lies in the rows just below the window.
    const auto itemBelow = [this]() -> int {
        const int height = Canvas().viewport()->height();
        for (int i = 0; i < int(Data().items.size()); ++i) {
            const QRect r = Canvas().CanvasRectToWindow(Data().items[size_t(i)]->GetBounds());
            if (r.top() > height && r.top() < height + 40)
                return i;
        }
        return -1;
    };
    const auto recolourBelow = [&] {
        const int index = itemBelow();
        ASSERT_GE(index, 0);
        // Replaces the item with an opaque red rectangle of the same bounds through the document's
        // one-shot change.
        doc.RunOneShotChange([&](CCData& d) {
            d.items[size_t(index)] = FilledRect(d.items[size_t(index)]->GetBounds(), 0xFFE01010u);
        });
    };
    const auto dragBelowIntoView = [&] {
        // As a drag step repaints: the item's old and new places, clipped to
        // the window.
        const int index = itemBelow();
        ASSERT_GE(index, 0);
        const std::shared_ptr<CCItem>& item = Data().items[size_t(index)];
        const QRectF before = item->GetBounds();
        // 7 px right and 20 px up, towards the window. The repainted area is grown by 3 px on
        // every side to take in outlines and antialiasing.
        item->MoveBy(7.0, -20.0);
        Canvas().RepaintCanvasRect(before.united(item->GetBounds()).adjusted(-3, -3, 3, 3));
    };
    const auto selectBelow = [&] {
        Data().selection = {itemBelow()};
        Data().SetFlagsFromSelection();
        doc.UpdateAllViews(CPlexaDoc::HintSelection);
    };
    const auto undo = [&] { doc.OnEditUndo(); };
    const auto zoomIn = [&] { Wheel(120, Qt::ControlModifier, QPointF(200, 150)); };
    const auto nothing = [] {};

    struct Step
    {
        const char* what;
        std::function<void()> edit;
        int wheel;          // plain wheel delta after the edit
        bool idleBefore;    // the window was idle before the step
    };
    const Step steps[] = {
        {"down after idle", nothing, -120, true},
        {"up", nothing, 120, false},
        {"down five times", nothing, -600, false},
        {"recoloured below, then down", recolourBelow, -120, false},
        {"recoloured below after idle, then down", recolourBelow, -120, true},
        {"dragged below, then down", dragBelowIntoView, -120, false},
        {"dragged below after idle, then down", dragBelowIntoView, -240, true},
        {"undone, then up", undo, 240, true},
        {"selected below (cache), then down", selectBelow, -120, true},
        {"zoomed, then down", zoomIn, -120, false},
        {"zoomed, then down after idle", nothing, -240, true},
    };
    for (const Step& step : steps) {
        step.edit();
        if (step.idleBefore)
            idle();
        Canvas().TakeItemsDrawnCount();
        // One event per notch, as the wheel sends them.
        const int notches = std::abs(step.wheel) / 120;
        for (int n = 0; n < notches; ++n)
            Wheel(step.wheel > 0 ? 120 : -120, Qt::NoModifier);
        // After an idle pause, one or two notches must be covered entirely by rows drawn ahead, so
        // no item is drawn during the scroll.
        if (step.idleBefore && notches <= 2) {
            EXPECT_EQ(Canvas().TakeItemsDrawnCount(), 0) << step.what << ": the rows were drawn ahead";
        }
        // Shown() holds what the scroll left on screen; Grab() paints everything again for
        // comparison.
        const QImage shown = Shown();
        const QImage fresh = Grab();
        ASSERT_EQ(shown.size(), fresh.size()) << step.what;
        // Qt's raster engine rounds the edges of antialiased lines and
        // outlines a little differently when they cross the edge of the
        // clip: a band drawn on its own may differ from the same band of a
        // full repaint by a few levels there, as it always did. Anything
        // stale (an item's old colour or place) differs by far more.
        EXPECT_LE(LargestChannelDifference(shown, fresh), kEdgeRounding) << step.what;
    }
}

// ---- view bars ------------------------------------------------------------------------------

TEST_F(CanvasWindow, ZoomBoxSpinAndTypingFollowTheirLimits)
{
    Show();
    QLineEdit* zoomEdit = view->TopBar().ZoomCombo()->lineEdit();
    // Each typed text replaces the whole selected text.
    zoomEdit->selectAll();
    QTest::keyClicks(zoomEdit, QStringLiteral("5"));
    EXPECT_EQ(Canvas().Zoom(), 12.5);
    zoomEdit->selectAll();
    QTest::keyClicks(zoomEdit, QStringLiteral("1000"));
    EXPECT_EQ(Canvas().Zoom(), 800.0);

    // Sets 100 in the box before selecting it and typing 100 again.
    view->TopBar().ZoomCombo()->setEditText(QStringLiteral("100"));
    zoomEdit->selectAll();
    QTest::keyClicks(zoomEdit, QStringLiteral("100"));
    ASSERT_EQ(Canvas().Zoom(), 100.0);
    for (int i = 0; i < 3; ++i)
        view->TopBar().ZoomSpin()->stepUp();
    // Three spin steps of × 1.1 give 133.1, as in ZoomAfterSpin.
    EXPECT_NEAR(Canvas().Zoom(), 133.1, 1e-9);
}

TEST_F(CanvasWindow, RotationAndResizeBarsSendTheirSteps)
{
    Data().items.push_back(FilledRect(QRectF(10, 10, 50, 50), 0xFF000000u));
    Show();
    std::vector<std::pair<float, bool>> rotations;
    std::vector<std::pair<float, bool>> scales;
    // Each rotation step and its last flag are recorded.
    QObject::connect(&view->TopBar(), &CPlexaViewBar::rotationStepped, view.get(),
                     [&](float step, bool last) { rotations.emplace_back(step, last); });
    QObject::connect(&view->RightBar(), &CPlexaViewBar2::scaleStepped, view.get(),
                     [&](float factor, bool last) { scales.emplace_back(factor, last); });
    // With nothing selected the rotation edit is off, and the resize bar rests at 70000, which is
    // 100 % (80000 − 10000).
    EXPECT_FALSE(view->TopBar().RotationEdit()->isEnabled());
    EXPECT_EQ(view->RightBar().ResizeBar()->value(), 70000);

    Data().selection = {0};
    Data().SetFlagsFromSelection();
    doc.UpdateAllViews(CPlexaDoc::HintSelection);
    ASSERT_TRUE(view->TopBar().RotationEdit()->isEnabled());
    EXPECT_EQ(view->TopBar().RotationEdit()->text(), QStringLiteral("0.00"));

    view->TopBar().RotationEdit()->clear();
    QTest::keyClicks(view->TopBar().RotationEdit(), QStringLiteral("190"));
    // 190 wraps to −170, that is −17000 hundredths, at bar position 1000.
    EXPECT_EQ(view->TopBar().RotationValue(), -17000.0f);
    EXPECT_EQ(view->TopBar().RotationBar()->value(), 1000);
    float total = 0.0f;
    // The recorded steps must add up to the whole change, and each must carry the last flag.
    for (const auto& [step, last] : rotations) {
        total += step;
        EXPECT_TRUE(last);
    }
    EXPECT_EQ(total, -17000.0f);

    view->RightBar().ResizeEdit()->clear();
    QTest::keyClicks(view->RightBar().ResizeEdit(), QStringLiteral("50"));
    float factor = 1.0f;
    for (const auto& [step, last] : scales)
        factor *= step;
    // The recorded factors multiply to 0.5; the bar moves to 80000 − 5000 = 75000.
    EXPECT_FLOAT_EQ(factor, 0.5f);
    EXPECT_EQ(view->RightBar().ResizeBar()->value(), 75000);
}

TEST_F(CanvasWindow, ChoosingABackgroundStoresItAndRepaintsEveryCanvas)
{
    auto background = std::make_shared<CCheckerBackground>();
    background->presets = {{QStringLiteral("明"), Qt::white, QColor(0xEE, 0xEE, 0xEE)},
                           {QStringLiteral("暗"), QColor(0x40, 0x40, 0x40), QColor(0x60, 0x60, 0x60)}};
    int stored = -1;
    // Records which preset index the choice stores.
    background->store = [&](int index) { stored = index; };
    // A second view on the same document, with its own background, kept on the stack.
    CPlexaView second(doc, background, 100.0);
    second.resize(400, 300);
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    // Pixel (5, 5) is in the margin, in the first cell, so it shows the first preset's first
    // colour, white.
    EXPECT_EQ(second.Canvas().viewport()->grab().toImage().pixel(5, 5), qRgb(0xFF, 0xFF, 0xFF));

    QComboBox* combo = second.TopBar().BackgroundCombo();
    // setCurrentIndex does not emit activated, so the signal is sent as a user's choice would send
    // it.
    combo->setCurrentIndex(1);
    Q_EMIT combo->activated(1);
    EXPECT_EQ(stored, 1);
    // QTRY waits for the repaint to show the dark preset's first colour.
    QTRY_COMPARE(second.Canvas().viewport()->grab().toImage().pixel(5, 5), qRgb(0x40, 0x40, 0x40));
}

// ---- undo brings the view back --------------------------------------------------------------

TEST_F(CanvasWindow, UndoAndRedoRestoreZoomAndScroll)
{
    Show(QSize(400, 300));
    const auto edit = [&] {
        // Each committed edit is one undo step; the comments on the calls below give the zoom and
        // scroll recorded with each.
        CEditTransaction change = doc.OpenEdit(0);
        change.Data().items.push_back(FilledRect(QRectF(10, 10, 5, 5), 0xFF000000u));
        change.Commit();
    };
    edit();                                  // recorded: zoom 100, scroll (0, 0)
    Canvas().SetZoomAt(200.0, QPointF(0, 0));
    Canvas().ScrollTo(QPoint(50, 60));
    edit();                                  // recorded: zoom 200, scroll (50, 60)
    // This zoom is not recorded, so the first undo goes back to what the second edit recorded.
    Canvas().SetZoomAt(400.0, QPointF(0, 0));

    doc.OnEditUndo();
    EXPECT_EQ(Canvas().Zoom(), 200.0);
    EXPECT_EQ(Canvas().ScrollPos(), QPoint(50, 60));
    // The zoom bar follows the zoom that undo brings back.
    EXPECT_EQ(view->TopBar().ZoomValue(), 200.0);
    doc.OnEditUndo();
    EXPECT_EQ(Canvas().Zoom(), 100.0);
    EXPECT_EQ(Canvas().ScrollPos(), QPoint(0, 0));
    doc.OnEditRedo();
    EXPECT_EQ(Canvas().Zoom(), 200.0);
    EXPECT_EQ(Canvas().ScrollPos(), QPoint(50, 60));
}

TEST_F(CanvasWindow, FocusReturnsToTheChildThatHadItLast)
{
    Show();
    // The view is made the active window so that setFocus takes effect.
    QApplication::setActiveWindow(view.get());
    // Enabled by hand because the edit is off while nothing is selected.
    view->TopBar().RotationEdit()->setEnabled(true);
    view->TopBar().RotationEdit()->setFocus();
    QTRY_VERIFY(view->TopBar().RotationEdit()->hasFocus());
    EXPECT_EQ(view->LastFocusedChild(), view->TopBar().RotationEdit());
}

// ---- caret --------------------------------------------------------------------------------

TEST_F(CanvasWindow, CaretBlinksAndHidesWhileComposing)
{
    Show();
    QApplication::setActiveWindow(view.get());
    Canvas().setFocus();
    QTRY_VERIFY(Canvas().hasFocus());
    // A caret 2 px wide and 30 px tall at canvas (100, 100).
    Canvas().SetCaret(std::array<QPointF, 4>{QPointF(100, 100), QPointF(102, 100), QPointF(102, 130), QPointF(100, 130)});
    // Setting a caret switches input-method events on for the canvas.
    EXPECT_TRUE(Canvas().testAttribute(Qt::WA_InputMethodEnabled));
    const bool phase = Canvas().CaretPhase();
    // The phase must change within 2 s, which shows that the caret blinks.
    QTRY_VERIFY_WITH_TIMEOUT(Canvas().CaretPhase() != phase, 2000);

    // Window x 116 … 117, y 121 … 140: inside the caret, which spans y 116 … 146, away from its
    // ends.
    const QRect caretPixels(16 + 100, 16 + 105, 2, 20);
    QInputMethodEvent compose(QStringLiteral("にほん"), {});
    // A preedit string with no commit starts composing.
    QApplication::sendEvent(&Canvas(), &compose);
    EXPECT_TRUE(Canvas().IsComposing());
    // The picture without the caret is the reference; the same caret is then set again while
    // composing.
    Canvas().SetCaret(std::nullopt);
    const QImage without = Grab();
    Canvas().SetCaret(std::array<QPointF, 4>{QPointF(100, 100), QPointF(102, 100), QPointF(102, 130), QPointF(100, 130)});
    EXPECT_EQ(Grab().copy(caretPixels), without.copy(caretPixels));   // hidden while composing

    QInputMethodEvent commit(QString(), {});
    // A commit ends composing, and the caret shows again.
    commit.setCommitString(QStringLiteral("日本"));
    QApplication::sendEvent(&Canvas(), &commit);
    EXPECT_FALSE(Canvas().IsComposing());
    EXPECT_NE(Grab().copy(caretPixels), without.copy(caretPixels));
    const QRect cursor = Canvas().inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // The cursor rectangle's corner is the caret's window point (116, 116), given in the canvas
    // widget's coordinates rather than the viewport's.
    EXPECT_EQ(cursor.topLeft(), Canvas().viewport()->mapTo(&Canvas(), QPoint(116, 116)));
}

// ---- drawings that must not break painting ------------------------------------------------

TEST_F(CanvasWindow, BadDrawingsPaintWithinTheLayers)
{
    Show(QSize(500, 400));
    // Layer memory before any bad drawing; no case may change it.
    const qint64 layers = Canvas().LayerMemoryBytes();
    struct Case { int width; int height; QRectF item; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // An empty canvas, a 100000-wide canvas with an item near its far corner, a NaN frame, an
    // enormous frame, and a frame a billion units away.
    const Case cases[] = {
        {0, 0, QRectF(10, 10, 20, 20)},
        {100000, 100000, QRectF(99000, 99000, 500, 500)},
        {500, 500, QRectF(nan, nan, 20, 20)},
        {500, 500, QRectF(-1e30, -1e30, 2e30, 2e30)},
        {500, 500, QRectF(1e9, 1e9, 1e9, 1e9)},
    };
    for (const Case& c : cases) {
        // Each case starts from an emptied document, and the views are then told that the contents
        // were replaced.
        doc.DeleteContents();
        Data().width = c.width;
        Data().height = c.height;
        Data().items.push_back(FilledRect(c.item, 0xFF0000FFu));
        Data().selection = {0};
        Data().SetFlagsFromSelection();
        doc.UpdateAllViews(CPlexaDoc::HintReplaced);
        // Each drawing is painted at the largest zoom scrolled to the far end, then at the
        // smallest zoom.
        Canvas().SetZoomAt(800.0, QPointF(250, 200));
        Canvas().ScrollTo(QPoint(Canvas().Transform().scrollMax.x(), Canvas().Transform().scrollMax.y()));
        Canvas().RepaintWindowRect(Canvas().viewport()->rect(), true, true);
        Canvas().SetZoomAt(12.5, QPointF(0, 0));
        Canvas().RepaintWindowRect(Canvas().viewport()->rect(), true, true);
        EXPECT_FALSE(Grab().isNull()) << c.width;
        // The layers keep the size they had for the 500 × 400 window.
        EXPECT_EQ(Canvas().LayerMemoryBytes(), layers) << c.width;
    }
}

} // namespace
