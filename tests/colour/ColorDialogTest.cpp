/*
 * Tests the colour selection dialog against a recording owner and a test palette host, so each
 * test can check both the dialog's fields and the notices it sends. A dialog is opened from a pane
 * of a shown main window. Typed text is confirmed with Return, because values such as clamped
 * numbers are rewritten only then. The covered ground is hex and number fields, the switch between
 * solid and gradient with its direction, dragging, adding and removing stops, the palette cells
 * and their menu, and where the dialog opens. Closing the dialog, and an owner that goes away
 * while the dialog is open, are covered as well. The profile key is wiped before and after each
 * test, so that a dialog position stored by one test does not move the dialogs of another.
 */
#include "ColourTestSupport.h"

#include "colour/CCPaletteElementWnd.h"
#include "colour/CColorPickerCtrl.h"
#include "colour/CGradBarCtrl.h"
#include "colour/CXColorSampleCtrl.h"
#include "colour/CXSelectColorDialog.h"
#include "platform/CProfile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace plexa::test;
using Field = CXSelectColorDialog::Field;

namespace {

// A main window with a pane the dialogs open from, the palette host and a
// recording owner. The owner and host outlive the windows.
class ColorDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears stored dialog positions so that the first open goes to its default place.
        CProfile().DeleteWholeKey();
        main.setGeometry(100, 80, 900, 700);
        pane = new QWidget(&main);
        main.setCentralWidget(pane);
        main.show();
        host.root = &main;
    }
    void TearDown() override { CProfile().DeleteWholeKey(); }

    CXSelectColorDialog* Open(CXSelectColorDialog::Options options = {})
    {
        // Parented to the pane, not to the main window, as a dialog opened from a panel would be.
        auto* dialog = new CXSelectColorDialog(host, &owner, options, pane);
        dialog->show();
        return dialog;
    }
    static CXSelectColorDialog::Options Solid(quint32 argb, bool showAlpha = false)
    {
        CXSelectColorDialog::Options options;
        options.spec = CCColorSpec::SolidColor(argb);
        options.showAlphaInHex = showAlpha;
        return options;
    }
    // Types `text` over the edit's content and confirms it with Return.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        // Selecting everything first makes the typed text replace the field's content instead of
        // adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    static QString Text(CXSelectColorDialog* dialog, Field field) { return dialog->FieldEdit(field)->text(); }

    CTestPaletteHost host;
    CRecordingOwner owner;
    QMainWindow main;
    QWidget* pane = nullptr;
};

} // namespace

// Eight hex digits are read as AARRGGBB, so 0x80 becomes alpha 128 and shows in the A field and
// the opacity bar.
TEST_F(ColorDialogTest, HexTextWithAlphaByteOrNumberSignSetsEveryField)
{
    CXSelectColorDialog* dialog = Open(Solid(0xFF123456u, true));
    Type(dialog->HexEdit(), QStringLiteral("80FF0000"));
    EXPECT_EQ(dialog->CurrentColor(), 0x80FF0000u);
    EXPECT_EQ(Text(dialog, CXSelectColorDialog::FieldA), QStringLiteral("128"));
    EXPECT_EQ(Text(dialog, CXSelectColorDialog::FieldR), QStringLiteral("255"));
    EXPECT_EQ(Text(dialog, CXSelectColorDialog::FieldG), QStringLiteral("0"));
    EXPECT_EQ(dialog->OpacityBar()->value(), 128);
    EXPECT_EQ(dialog->HexEdit()->text(), QStringLiteral("#80FF0000"));

    // Six digits with '#' and in lower case are read as opaque; green is hue 80, a third of 240.
    Type(dialog->HexEdit(), QStringLiteral("#00ff00"));
    EXPECT_EQ(dialog->CurrentColor(), 0xFF00FF00u);
    EXPECT_EQ(Text(dialog, CXSelectColorDialog::FieldA), QStringLiteral("255"));
    EXPECT_EQ(Text(dialog, CXSelectColorDialog::FieldG), QStringLiteral("255"));
    EXPECT_EQ(Text(dialog, CXSelectColorDialog::FieldH), QStringLiteral("80"));
    // An opaque colour is written back with six digits and in upper case.
    EXPECT_EQ(dialog->HexEdit()->text(), QStringLiteral("#00FF00"));
    ASSERT_NE(owner.LastChanged(), nullptr);
    EXPECT_EQ(owner.LastChanged()->spec, CCColorSpec::SolidColor(0xFF00FF00u));
    EXPECT_EQ(owner.LastChanged()->change, CXColorDialogNotice::ColorValue);
}

TEST_F(ColorDialogTest, OutOfRangeNumbersShowTheirClampedValueAfterLeavingTheEdit)
{
    CXSelectColorDialog* dialog = Open(Solid(0xFF000000u));
    QLineEdit* red = dialog->FieldEdit(CXSelectColorDialog::FieldR);
    red->setFocus();
    red->selectAll();
    QTest::keyClicks(red, QStringLiteral("300"));
    // While typing, the edit keeps the text as entered, but the colour already uses the clamped
    // 255.
    EXPECT_EQ(red->text(), QStringLiteral("300"));   // as typed while typing
    EXPECT_EQ(dialog->CurrentColor(), 0xFFFF0000u);
    QTest::keyClick(red, Qt::Key_Return);
    EXPECT_EQ(red->text(), QStringLiteral("255"));

    Type(dialog->FieldEdit(CXSelectColorDialog::FieldH), QStringLiteral("500"));
    // Hue clamps to 239, the top of its range, rather than wrapping round.
    EXPECT_EQ(Text(dialog, CXSelectColorDialog::FieldH), QStringLiteral("239"));
}

TEST_F(ColorDialogTest, GreyShowsTheUndefinedHueOnTheTwoHundredFortyScale)
{
    CXSelectColorDialog* dialog = Open(Solid(0xFF808080u));
    // Grey has no hue, so the field shows 160. Lightness is 128 · 240 / 255 ≈ 120.5, shown as 120.
    EXPECT_EQ(Text(dialog, CXSelectColorDialog::FieldH), QStringLiteral("160"));
    EXPECT_EQ(Text(dialog, CXSelectColorDialog::FieldS), QStringLiteral("0"));
    EXPECT_EQ(Text(dialog, CXSelectColorDialog::FieldL), QStringLiteral("120"));
    EXPECT_EQ(dialog->Picker()->MarkerSaturation(), 0);
}

TEST_F(ColorDialogTest, SolidRedBecomesRedToGreyAndTheDirectionFoldsIntoHalfTurns)
{
    CXSelectColorDialog* dialog = Open(Solid(0xFFFF0000u));
    EXPECT_FALSE(dialog->DirectionEdit()->isEnabled());
    // Index 1 is the linear gradient: the solid colour becomes its first stop, and grey its last.
    Q_EMIT dialog->KindCombo()->activated(1);
    const CCColorSpec& spec = dialog->Spec();
    ASSERT_EQ(spec.kind, CCColorSpec::LinearGradient);
    EXPECT_EQ(spec.points, (CCColorSpec::CGradPointArray{{0.0f, 0xFFFF0000u}, {1.0f, 0xFF808080u}}));
    EXPECT_EQ(dialog->CurrentStop(), 0);
    EXPECT_EQ(owner.LastChanged()->change, CXColorDialogNotice::Structural);
    // A switch of kind is a whole gesture of its own: a Structural change and then its end.
    EXPECT_EQ(owner.notices.back().state, CXColorDialogNotice::GestureEnded);

    Type(dialog->DirectionEdit(), QStringLiteral("190"));
    // 190° folds to 190 − 360 = −170°, stored in hundredths of a degree.
    EXPECT_EQ(dialog->Spec().angle, -17000.0f);
    EXPECT_EQ(dialog->DirectionBar()->value(), 1000);
    EXPECT_EQ(dialog->DirectionEdit()->text(), QStringLiteral("-170.00"));
    EXPECT_EQ(owner.LastChanged()->change, CXColorDialogNotice::DirectionChanged);

    // The bar's arrows step by 0.05°.
    dialog->DirectionBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // One arrow step adds 5 hundredths to the angle.
    EXPECT_EQ(dialog->Spec().angle, -16995.0f);

    Q_EMIT dialog->KindCombo()->activated(0);
    // Going back to solid keeps the first stop's colour and drops the rest of the gradient.
    EXPECT_EQ(dialog->Spec(), CCColorSpec::SolidColor(0xFFFF0000u));
}

TEST_F(ColorDialogTest, MixedSelectionShowsEmptyFieldsUntilAColourIsPicked)
{
    CXSelectColorDialog::Options options = Solid(0xFF00FF00u);
    // Undefined stands for a selection of mixed colours: every field shows blank and no kind is
    // chosen.
    options.defined = false;
    CXSelectColorDialog* dialog = Open(options);
    EXPECT_FALSE(dialog->IsDefined());
    EXPECT_EQ(Text(dialog, CXSelectColorDialog::FieldR), QString());
    EXPECT_EQ(dialog->HexEdit()->text(), QString());
    EXPECT_EQ(dialog->KindCombo()->currentIndex(), -1);
    EXPECT_TRUE(dialog->Sample()->IsEmpty());

    // Choosing a kind defines the value, and the gradient starts from white because no colour was
    // defined.
    Q_EMIT dialog->KindCombo()->activated(1);   // from an undefined value: white to grey
    EXPECT_TRUE(dialog->IsDefined());
    EXPECT_EQ(dialog->Spec().points.first().color, 0xFFFFFFFFu);
    EXPECT_EQ(Text(dialog, CXSelectColorDialog::FieldR), QStringLiteral("255"));
}

TEST_F(ColorDialogTest, ASolidOnlyDialogHidesTheGradientRow)
{
    CXSelectColorDialog::Options options;
    options.gradientAllowed = false;
    options.spec.kind = CCColorSpec::LinearGradient;
    options.spec.points = {{0.0f, 0xFF0000FFu}, {1.0f, 0xFFFFFFFFu}};
    CXSelectColorDialog* dialog = Open(options);
    EXPECT_FALSE(dialog->KindCombo()->isVisible());
    // The gradient is reduced to its first stop's colour, blue.
    EXPECT_EQ(dialog->Spec(), CCColorSpec::SolidColor(0xFF0000FFu));
}

struct StopDragCase
{
    // Sideways pixels from the press on stop 0 to the release.
    int distance;
    bool ctrl;
    int stops;          // afterwards
    // Whether stop 0 leaves position 0.
    bool originalMoved;
};

class ColorDialogStopDrag : public ColorDialogTest, public testing::WithParamInterface<StopDragCase> {};

// A stop moves only once the pointer went 4 pixels sideways; with Ctrl the
// pressed stop stays and a copy goes where the pointer is.
TEST_P(ColorDialogStopDrag, ThresholdAndCtrlCopy)
{
    const StopDragCase& c = GetParam();
    CXSelectColorDialog* dialog = Open(Solid(0xFFFF0000u));
    Q_EMIT dialog->KindCombo()->activated(1);
    CGradBarCtrl* bar = dialog->GradBar();
    const CGradBarGeometry geometry = bar->Geometry();
    const int y = geometry.BarHeight() + 4;
    const int x = geometry.XOf(0.0f);
    // Drops the notices from the kind switch, so that a drag which moves nothing must leave the
    // list empty.
    owner.notices.clear();
    const Qt::KeyboardModifiers modifiers = c.ctrl ? Qt::ControlModifier : Qt::NoModifier;
    LeftDrag(bar, {QPoint(x, y), QPoint(x + c.distance, y)}, modifiers);

    const CCColorSpec& spec = dialog->Spec();
    ASSERT_EQ(spec.points.size(), c.stops);
    // The position is computed the same way as the dialog computes it, so the comparison can be
    // exact in float.
    const float moved = float(geometry.PercentAt(x + c.distance) / 100.0);
    EXPECT_EQ(spec.points[0].position, c.originalMoved ? moved : 0.0f);
    EXPECT_EQ(spec.points[0].color, 0xFFFF0000u);
    if (c.stops == 3) {
        // The copy keeps the pressed stop's red and takes the pointer's position.
        EXPECT_EQ(spec.points[1], (CCColorSpec::CGradPoint{moved, 0xFFFF0000u}));
        EXPECT_EQ(dialog->CurrentStop(), 1);   // the copy is edited next
    }
    if (c.originalMoved || c.stops == 3) {
        EXPECT_EQ(owner.LastChanged()->change, CXColorDialogNotice::StopMoved);
        EXPECT_EQ(owner.notices.back().state, CXColorDialogNotice::GestureEnded);
    } else {
        // A drag below the threshold changes nothing and sends no notice at all.
        EXPECT_TRUE(owner.notices.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Drags, ColorDialogStopDrag,
                         testing::Values(StopDragCase{3, false, 2, false}, StopDragCase{4, false, 2, true},
                                         StopDragCase{50, true, 3, false}, StopDragCase{3, true, 2, false}));

TEST_F(ColorDialogTest, ClickingTheBarAddsAStopAndARightClickRemovesIt)
{
    CXSelectColorDialog* dialog = Open(Solid(0xFFFF0000u));
    Q_EMIT dialog->KindCombo()->activated(1);
    CGradBarCtrl* bar = dialog->GradBar();
    const CGradBarGeometry geometry = bar->Geometry();
    const int x = geometry.XOf(0.5f);
    // y 2 is on the bar itself, so the click adds a stop at 50 % instead of picking a stop.
    LeftDrag(bar, {QPoint(x, 2)});
    ASSERT_EQ(dialog->Spec().points.size(), 3);
    EXPECT_EQ(dialog->CurrentStop(), 1);
    // The new stop takes the colour the bar shows there: half way from red to grey.
    const quint32 added = dialog->Spec().points[1].color;
    // Red lies half way from 255 to 128, about 191; blue lies half way from 0 to 128, about 64.
    EXPECT_NEAR(int((added >> 16) & 0xFF), (255 + 128) / 2, 2);
    EXPECT_NEAR(int(added & 0xFF), 64, 2);

    // A right press on the stops' row at the same x removes the stop that was just added.
    SendMouse(bar, QEvent::MouseButtonPress, QPoint(x, geometry.BarHeight() + 4), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(dialog->Spec().points.size(), 2);
}

TEST_F(ColorDialogTest, OpensTopRightFirstAndThenWhereItWasClosed)
{
    CXSelectColorDialog* dialog = Open();
    const QRect client(main.mapToGlobal(QPoint(0, 0)), main.size());
    // On first open, the frame's top-right corner meets the top-right corner of the main window's
    // area.
    EXPECT_EQ(dialog->frameGeometry().topRight(), QPoint(client.right(), client.top()));

    dialog->move(main.pos() + QPoint(40, 60));
    const QPoint left = dialog->pos();
    dialog->close();
    CProfile profile;
    // Init marks that a position has been stored. X and Y hold the dialog's offset from the main
    // window, not screen coordinates.
    EXPECT_EQ(profile.GetInt(QStringLiteral("XColorDialog"), QStringLiteral("Init"), 0), 1);
    EXPECT_EQ(profile.GetInt(QStringLiteral("XColorDialog"), QStringLiteral("X"), 0), 40);
    EXPECT_EQ(profile.GetInt(QStringLiteral("XColorDialog"), QStringLiteral("Y"), 0), 60);

    CXSelectColorDialog* again = Open();
    EXPECT_EQ(again->pos(), left);
    // It follows the main window.
    again->close();
    main.move(main.pos() + QPoint(30, 10));
    // The stored offset is applied to the main window's new position.
    EXPECT_EQ(Open()->pos(), left + QPoint(30, 10));
}

TEST_F(ColorDialogTest, ClosingReportsOnceWithAnEmptySolidSpecAndDeletesTheDialog)
{
    // QPointer turns null once the dialog is deleted, which is what the check after closing relies
    // on.
    QPointer<CXSelectColorDialog> dialog = Open(Solid(0xFF00FF00u, false));
    QLineEdit* red = dialog->FieldEdit(CXSelectColorDialog::FieldR);
    Q_EMIT red->textEdited(QStringLiteral("10"));
    ASSERT_EQ(owner.Count(CXColorDialogNotice::Changed), 1);
    // The same value again is not sent again.
    Q_EMIT red->textEdited(QStringLiteral("10"));
    // "010" parses to the same 10, so it is not a new value either.
    Q_EMIT red->textEdited(QStringLiteral("010"));
    EXPECT_EQ(owner.Count(CXColorDialogNotice::Changed), 1);

    dialog->close();
    // Closing schedules a deferred deletion, which only takes effect once the deferred-delete
    // events are processed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(owner.Count(CXColorDialogNotice::Closed), 1);
    EXPECT_EQ(owner.notices.back().state, CXColorDialogNotice::Closed);
    // The Closed notice carries a default-built spec, not the last colour.
    EXPECT_EQ(owner.notices.back().spec, CCColorSpec());
}

namespace {

// A panel that keeps its dialog as a child window, as the property panels do.
class CPanelOwner : public QWidget, public CXColorDialogOwner
{
public:
    // Keeps the reports in the test's vector, so they can still be read after the panel is
    // deleted.
    CPanelOwner(QWidget* parent, std::vector<int>& reports) : QWidget(parent), m_reports(reports) {}
    void OnColorDialogNotify(CXSelectColorDialog&, const CXColorDialogNotice& notice) override
    {
        m_reports.push_back(notice.state);
    }

private:
    std::vector<int>& m_reports;
};

} // namespace

// The panel is already gone as its own class when its child windows are
// deleted: the dialog must not report to it then, and still keeps its place.
TEST_F(ColorDialogTest, APanelGoingAwayWithItsDialogOpenHearsNothingMore)
{
    std::vector<int> reports;
    auto* panel = new CPanelOwner(pane, reports);
    auto* dialog = new CXSelectColorDialog(host, panel, Solid(0xFF0000FFu), panel);
    dialog->show();
    dialog->move(main.pos() + QPoint(70, 90));
    Q_EMIT dialog->FieldEdit(CXSelectColorDialog::FieldR)->textEdited(QStringLiteral("5"));   // a gesture left open
    ASSERT_EQ(reports, std::vector<int>{CXColorDialogNotice::Changed});
    // Deleting the panel deletes its child dialog too, while a gesture is still open. No
    // GestureEnded or Closed may arrive, yet the position is still stored.
    delete panel;
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(CProfile().GetInt(QStringLiteral("XColorDialog"), QStringLiteral("X"), 0), 70);
}

TEST_F(ColorDialogTest, PaletteCellsApplyOnClickAndTheMenuStoresAndDeletes)
{
    host.palette.entries.clear();
    // Cell 0 holds blue, cell 1 a green-to-white gradient, and cell 2 onward stay empty.
    host.palette.entries = {CCColorSpec::SolidColor(0xFF0000FFu)};
    CCColorSpec gradient;
    gradient.kind = CCColorSpec::LinearGradient;
    gradient.points = {{0.0f, 0xFF00FF00u}, {1.0f, 0xFFFFFFFFu}};
    host.palette.entries.append(gradient);

    CXSelectColorDialog* dialog = Open(Solid(0xFFFF0000u));
    // Both dialogs read the host's single palette, so an edit from one must show in the other.
    CXSelectColorDialog* other = Open(Solid(0xFF000000u));
    QSignalSpy refreshed(dialog, &CXSelectColorDialog::paletteRefreshed);
    QSignalSpy otherRefreshed(other, &CXSelectColorDialog::paletteRefreshed);
    EXPECT_TRUE(dialog->PaletteCell(1)->Spec() == gradient);
    EXPECT_TRUE(dialog->PaletteCell(2)->IsEmpty());

    // A click applies the cell's whole spec, which here is a kind change and so reported as
    // Structural.
    LeftDrag(dialog->PaletteCell(1), {QPoint(3, 3)});
    EXPECT_EQ(dialog->Spec(), gradient);
    EXPECT_EQ(owner.LastChanged()->change, CXColorDialogNotice::Structural);

    using D = CXSelectColorDialog;
    // Cell 5 is empty, so there is nothing to delete or to take from it.
    EXPECT_FALSE(dialog->IsPaletteCommandEnabled(D::ID_DELETE_PALETTE_ENTRY, 5));
    EXPECT_FALSE(dialog->IsPaletteCommandEnabled(D::ID_PALETTE_TO_CURRENT, 5));
    // Cell 0 holds blue, the current stop is green: storing changes something.
    EXPECT_TRUE(dialog->IsPaletteCommandEnabled(D::ID_CURRENT_COLOR_TO_PALETTE, 0));
    // Cell 1 already holds exactly this gradient.
    EXPECT_FALSE(dialog->IsPaletteCommandEnabled(D::ID_GRADIENT_TO_PALETTE, 1));   // no change

    // Storing into an empty cell appends; both open dialogs redraw once.
    dialog->RunPaletteCommand(D::ID_GRADIENT_TO_PALETTE, 30);
    ASSERT_EQ(host.palette.entries.size(), 3);
    EXPECT_EQ(host.palette.entries[2], gradient);
    EXPECT_EQ(host.edits, 1);
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_EQ(otherRefreshed.count(), 1);
    EXPECT_TRUE(other->PaletteCell(2)->Spec() == gradient);

    dialog->RunPaletteCommand(D::ID_CURRENT_COLOR_TO_PALETTE, 0);
    EXPECT_EQ(host.palette.entries[0], CCColorSpec::SolidColor(0xFF00FF00u));
    // The cell now holds the same colour, so storing it again is disabled.
    EXPECT_FALSE(dialog->IsPaletteCommandEnabled(D::ID_CURRENT_COLOR_TO_PALETTE, 0));

    dialog->RunPaletteCommand(D::ID_DELETE_PALETTE_ENTRY, 0);
    ASSERT_EQ(host.palette.entries.size(), 2);
    EXPECT_EQ(host.palette.entries[0], gradient);
    // Deleting shifts the later entries down by one, leaving cell 2 empty again.
    EXPECT_TRUE(other->PaletteCell(2)->IsEmpty());

    // A solid-only dialog takes a gradient cell's first colour.
    CXSelectColorDialog::Options solidOnly = Solid(0xFF000000u);
    solidOnly.gradientAllowed = false;
    CXSelectColorDialog* solid = Open(solidOnly);
    // A solid-only dialog offers no command for stops.
    EXPECT_FALSE(solid->IsPaletteCommandEnabled(D::ID_PALETTE_TO_STOP_SOLID, 0));
    // Its menu speaks of the current colour, not of stops and gradients.
    std::unique_ptr<QMenu> menu(solid->BuildPaletteMenu(0, solid));
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("パレット ➡ 現在の色"), QStringLiteral("現在の色 ➡ パレット"),
                                  QStringLiteral("パレットを削除")}));
    // After the deletion, cell 0 holds the green-to-white gradient; the solid dialog takes its
    // first colour, green.
    solid->RunPaletteCommand(D::ID_PALETTE_TO_CURRENT, 0);
    EXPECT_EQ(solid->Spec(), CCColorSpec::SolidColor(0xFF00FF00u));
}
