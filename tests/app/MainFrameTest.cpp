/*
 * Drives the editor's main window on a real document with the application's commands, and checks
 * how it keeps its state. Covered are stored and recovered placement, splitter width, caption
 * marks, the grid switch and dialog, command enabling, modifier keys, the view bar boxes, image
 * export, arrange commands and grid dots. Each MainFrameTest empties the profile and resets the
 * application grid before initialising the application state, then exits it and empties the
 * profile again. Editor wires a frame and the commands around one document. Its Start restores the
 * placement, shows and exposes the window, then refreshes every action's state.
 */
#include "NoticeProbe.h"
#include "app/CAppCommands.h"
#include "app/CCommandDispatcher.h"
#include "platform/CCommandIds.h"
#include "app/CGridSettingDialog.h"
#include "app/CExportScopeDialog.h"
#include "app/CImageScaleDialog.h"
#include "app/CInputRouter.h"
#include "app/CMainFrame.h"
#include "app/CPlexaAppState.h"
#include "app/CRecovery.h"
#include "canvas/CPlexaCtrl.h"
#include "canvas/CPlexaView.h"
#include "canvas/CPlexaViewBar.h"
#include "canvas/CViewBarValues.h"
#include "colour/CCheckerBackground.h"
#include "document/CDefaultFolders.h"
#include "document/CPlexaDoc.h"
#include "document/CUndoBuffer.h"
#include "items/CCRectItemBase.h"
#include "items/CGridSettings.h"
#include "model/CCData.h"
#include "model/CCItemFactory.h"
#include "model/CProjectData.h"
#include "output/CCanvasRenderer.h"
#include "items/CCRectItem.h"
#include "panels/CCFontMapperDialog.h"
#include "panels/CCPropertyView.h"
#include "panels/CLocationInfoDialog.h"
#include "panels/CPropertyBaseDialog.h"
#include "platform/CProfile.h"
#include "platform/CWindowNotice.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QSplitterHandle>
#include <QAbstractItemView>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace CCommandIds;
using plexa::test::NoticeProbe;

namespace {

// Profile section where the frame keeps its placement, its property pane sizes and the Initialized
// mark.
const QString kFrame = QStringLiteral("Frame");

// The editor as the application object wires it, on a real document.
struct Editor
{
    // Members are built in declaration order, so the document exists before the frame and the
    // commands receive it.
    explicit Editor(CPlexaAppState& app) : frame(app, doc), commands(app, doc, frame)
    {
        // The application commands become the dispatcher's Application stop; a command with no
        // handler anywhere on the route stays disabled, as a test below checks.
        frame.Dispatcher().SetTarget(CCommandDispatcher::Stop::Application, &commands);
        frame.SetCloseGuard([this] { return commands.SaveModified(); });
        doc.OnNewDocument();
        // The probe on the canvas pane records the window notices that the modifier-key test
        // reads.
        frame.CanvasPane()->installEventFilter(&probe);
    }

    void Start()
    {
        // The placement is restored before the first show, so the window appears where the profile
        // or a recovered placement puts it. UpdateAll then sets each action's enabled and checked
        // state.
        frame.RestorePlacement();
        frame.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
        frame.Dispatcher().UpdateAll();
    }

    CPlexaDoc doc;
    CMainFrame frame;
    CAppCommands commands;
    NoticeProbe probe;
};

class MainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test starts from an empty profile and a default application grid, so nothing
        // stored by an earlier test is read back.
        CProfile().DeleteWholeKey();
        CGridSettings::Application() = CGridSettings();
        // The callback's fixed result is what InitInstance takes as the measured pixelsRealTime
        // whenever it measures.
        app.InitInstance([] { return qint64(1000000); });
    }
    void TearDown() override
    {
        app.ExitInstance();
        CProfile().DeleteWholeKey();
    }

    CPlexaAppState app;
};

QRect ScreenRect()
{
    // The primary screen's available area, which in Qt excludes areas the system reserves, such as
    // task bars.
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

TEST_F(MainFrameTest, FirstStartKeepsTheDefaultPlacementAndClosingWritesTheFrameSection)
{
    Editor editor(app);
    editor.Start();
    // A first start writes no Initialized mark; it appears only when the frame closes.
    EXPECT_FALSE(app.Profile().HasValue(kFrame, QStringLiteral("Initialized")));

    editor.frame.close();
    EXPECT_EQ(app.Profile().GetInt(kFrame, QStringLiteral("Initialized"), 0), 1);
    for (const char* value : {"Left", "Top", "Right", "Bottom", "Iconic", "Maximized", "PropertyWidth", "PropertyHeight"})
        EXPECT_TRUE(app.Profile().HasValue(kFrame, QString::fromLatin1(value))) << value;
}

TEST_F(MainFrameTest, ClosedMaximizedReopensMaximizedWithTheNormalRectangleKept)
{
    const QRect normal(60, 70, 520, 400);
    {
        Editor editor(app);
        editor.Start();
        // The normal rectangle is set before maximising, and the placement must keep it as the
        // rectangle to return to.
        editor.frame.setGeometry(normal);
        editor.frame.showMaximized();
        QTest::qWait(20);
        editor.frame.close();
    }
    EXPECT_EQ(app.Profile().GetInt(kFrame, QStringLiteral("Maximized"), 0), 1);
    EXPECT_EQ(app.Profile().GetInt(kFrame, QStringLiteral("Left"), 0), 60);
    // Right is stored as left plus width, 60 + 520 = 580, rather than QRect's inclusive right of
    // 579.
    EXPECT_EQ(app.Profile().GetInt(kFrame, QStringLiteral("Right"), 0), 580);

    Editor again(app);
    again.Start();
    EXPECT_TRUE(again.frame.windowState().testFlag(Qt::WindowMaximized));
    again.frame.showNormal();
    QTest::qWait(20);
    // Leaving the maximised state must give back exactly the normal rectangle set in the first
    // editor.
    EXPECT_EQ(again.frame.geometry(), normal);
}

TEST_F(MainFrameTest, AStoredRectangleAboveTheScreenIsMovedDown)
{
    CFramePlacement stored;
    // A 500 × 400 window whose top lies 500 pixels above the top of the screen's available area.
    stored.SetNormalRect(QRect(40, ScreenRect().top() - 500, 500, 400));
    stored.Save(app.Profile());
    Editor editor(app);
    editor.Start();
    // The outer frame, caption included, moves down to the screen's top, while height and left
    // edge stay as stored.
    EXPECT_EQ(editor.frame.frameGeometry().top(), ScreenRect().top());
    EXPECT_EQ(editor.frame.geometry().height(), 400);
    EXPECT_EQ(editor.frame.geometry().left(), 40);
}

TEST_F(MainFrameTest, PlacementsOffEveryScreenOpenWithTheCaptionOnAScreen)
{
    const QRect screen = ScreenRect();
    const struct
    {
        const char* name;
        int left, top, right, bottom;
    } cases[] = {
        {"far above and left", -32767, -32767, -32767 + 700, -32767 + 500},
        {"far below and right", 32767 - 700, 32767 - 500, 32767, 32767},
        {"a monitor that is gone", 3000, 2000, 3700, 2500},
        {"larger than the screen", -32767, -32767, 32767, 32767},
    };
    // Each case runs twice: once saved in the profile and once handed over as a recovered
    // placement. Both paths must bring the window onto the screen.
    for (const bool recovered : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (recovered ? ", recovered" : ", stored"));
            CFramePlacement placement;
            placement.left = c.left;
            placement.top = c.top;
            placement.right = c.right;
            placement.bottom = c.bottom;
            // The profile is emptied for every case, so each editor reads only the placement of
            // its own case.
            CProfile().DeleteWholeKey();
            Editor editor(app);
            if (recovered)
                editor.frame.SetRecoveredPlacement(placement);
            else
                placement.Save(app.Profile());
            editor.Start();
            const QRect outer = editor.frame.frameGeometry();
            EXPECT_GE(outer.top(), screen.top());
            EXPECT_LT(outer.top(), screen.bottom());
            // How far across the outer frame overlaps the screen, with QRect's inclusive edges.
            // For example, a frame from 0 to 699 on a screen from 0 to 1919 overlaps min(699,
            // 1919) − max(0, 0) + 1 = 700 pixels.
            const int visible = std::min(outer.right(), screen.right()) - std::max(outer.left(), screen.left()) + 1;
            // At least 100 pixels of the frame must be on screen across, or its whole width if it
            // is narrower, and its top must lie within the screen.
            EXPECT_GE(visible, std::min(100, outer.width())) << outer.left() << "," << outer.top();
            EXPECT_LE(editor.frame.width(), std::max(screen.width(), editor.frame.minimumWidth()));
        }
    }
}

TEST_F(MainFrameTest, ARecoveredWindowStepsAsideFromTheStartedOneAndSaysItWasRecovered)
{
    CFramePlacement stored;
    stored.SetNormalRect(QRect(40, 50, 500, 400));
    stored.Save(app.Profile());
    Editor editor(app);
    editor.frame.SetRecoveredPlacement(stored);
    editor.Start();
    // This recovered placement equals the stored one, so the window is shifted by
    // kRecoveredWindowStep on both axes and keeps its 500 × 400 size.
    EXPECT_EQ(editor.frame.geometry(), QRect(40 + CMainFrame::kRecoveredWindowStep, 50 + CMainFrame::kRecoveredWindowStep,
                                             500, 400));
    // The status bar tells the user that the window was recovered.
    EXPECT_EQ(editor.frame.statusBar()->currentMessage(), CRecovery::kRecoveredStatus);

    // A recovered window elsewhere stays where it was.
    CFramePlacement elsewhere;
    elsewhere.SetNormalRect(QRect(120, 90, 500, 400));
    Editor other(app);
    other.frame.SetRecoveredPlacement(elsewhere);
    other.Start();
    EXPECT_EQ(other.frame.geometry(), QRect(120, 90, 500, 400));
}

TEST_F(MainFrameTest, TheDraggedPropertyWidthSurvivesAResizeAndARestart)
{
    {
        Editor editor(app);
        editor.frame.setGeometry(50, 50, 700, 500);
        editor.Start();
        QSplitter* splitter = editor.frame.MainSplitter();
        // sizes().at(0) is the width stored as PropertyWidth below, so the first pane is the
        // property pane and handle 1 is the handle on its right.
        QSplitterHandle* handle = splitter->handle(1);
        const QPoint grab = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grab);
        QTest::mouseMove(handle, grab + QPoint(140, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grab + QPoint(140, 0));
        // The drag asks for 140 pixels more; the actual width is read back rather than assumed and
        // need only exceed 150.
        const int dragged = splitter->sizes().at(0);
        ASSERT_GT(dragged, 150);
        QTest::qWait(3 * CMainFrame::kTrackIntervalMs);   // the tracking timer takes the new width

        // Growing and then shrinking the window must leave the property pane's width unchanged.
        editor.frame.resize(1000, 650);
        QTest::qWait(20);
        EXPECT_EQ(splitter->sizes().at(0), dragged);
        editor.frame.resize(600, 450);
        QTest::qWait(20);
        EXPECT_EQ(splitter->sizes().at(0), dragged);
        editor.frame.close();
        // Closing stores the width that was dragged, not one derived from the last window size.
        EXPECT_EQ(app.Profile().GetInt(kFrame, QStringLiteral("PropertyWidth"), -1), dragged);
    }
    const int stored = app.Profile().GetInt(kFrame, QStringLiteral("PropertyWidth"), -1);
    Editor again(app);
    again.Start();
    // A new editor reads PropertyWidth back and gives the pane that width.
    EXPECT_EQ(again.frame.MainSplitter()->sizes().at(0), stored);
}

TEST_F(MainFrameTest, CaptionShowsTitleRecoveredAndModifiedMarks)
{
    Editor editor(app);
    editor.Start();
    // An untitled, unchanged document shows no mark; each step below adds or removes one.
    EXPECT_EQ(editor.frame.windowTitle(), "無題 - プレクサ");

    editor.doc.RunOneShotChange([](CCData& data) { data.width = 640; });
    // A one-shot change marks the document modified, and the asterisk follows the name.
    EXPECT_EQ(editor.frame.windowTitle(), "無題 * - プレクサ");

    CProjectData recovered;
    recovered.data = std::make_shared<CCData>();
    // Restoring from recovery with no path keeps the untitled name, adds the recovered mark and
    // leaves the document modified.
    editor.doc.RestoreFromRecovery(recovered, QString());
    EXPECT_EQ(editor.frame.windowTitle(), "無題(自動修復) * - プレクサ");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.PlexaProject"));
    // Saving shows the file's base name without its extension and clears both marks.
    ASSERT_TRUE(editor.doc.DoSave(path));
    EXPECT_EQ(editor.frame.windowTitle(), "plan - プレクサ");
}

TEST_F(MainFrameTest, GridCommandFlipsTheSwitchStoresItAndTellsTheWindows)
{
    Editor editor(app);
    editor.Start();
    QAction* grid = editor.frame.Dispatcher().Action(ID_GRID);
    ASSERT_TRUE(grid->isEnabled());
    // The grid starts on, from the default settings put in place in SetUp.
    EXPECT_TRUE(grid->isChecked());

    grid->trigger();
    EXPECT_FALSE(app.Grid().gridOn);
    EXPECT_FALSE(grid->isChecked());
    // Each flip is written to Settings/Grid at once, as 0 or 1.
    EXPECT_EQ(app.Profile().GetInt(QStringLiteral("Settings"), QStringLiteral("Grid"), -1), 0);

    grid->trigger();
    EXPECT_TRUE(app.Grid().gridOn);
    EXPECT_EQ(app.Profile().GetInt(QStringLiteral("Settings"), QStringLiteral("Grid"), -1), 1);
}

TEST_F(MainFrameTest, GridDialogShowsTheStateAndOkStoresTheEditedPresets)
{
    Editor editor(app);
    editor.Start();
    QString shown;
    // The dialog runs modally inside Execute, so the edits are queued to run from its event loop
    // once it is showing.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CGridSettingDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        auto edit = [dialog](int id) { return dialog->findChild<QLineEdit*>(CGridSettingDialog::ObjectName(id)); };
        // The two fields are read before any edit, to see what the dialog shows when it opens.
        shown = edit(1046)->text() + QLatin1Char('/') + edit(1047)->text();
        dialog->findChild<QCheckBox*>(CGridSettingDialog::ObjectName(1045))->setChecked(false);
        dialog->findChild<QRadioButton*>(CGridSettingDialog::ObjectName(1079))->setChecked(true);
        edit(1048)->setText(QStringLiteral("12.5"));
        // A text that is no number and a negative number are typed in; the expected preset below
        // holds 12.5, 0, −3 and 0.
        edit(1007)->setText(QStringLiteral("abc"));
        edit(1008)->setText(QStringLiteral("-3"));
        dialog->accept();
    });
    editor.frame.Dispatcher().Execute(ID_GRID_SETTINGS);

    EXPECT_EQ(shown, "8.00/4.00");
    EXPECT_FALSE(app.Grid().gridOn);
    // The radio button chosen in the dialog makes preset 2 the current one.
    EXPECT_EQ(app.Grid().currentPreset, 2);
    EXPECT_EQ(app.Grid().presets[2], (CGridPreset{12.5f, 0.0f, -3.0f, 0.0f}));

    CGridSettings stored;
    // A fresh CGridSettings loaded from the profile shows that OK wrote the presets, the index and
    // the switch, not only the live object.
    stored.Load(app.Profile());
    EXPECT_EQ(stored.presets, app.Grid().presets);
    EXPECT_EQ(stored.currentPreset, 2);
    EXPECT_FALSE(stored.gridOn);

    // Cancel changes nothing.
    const CGridSettings before = app.Grid();
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CGridSettingDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->findChild<QLineEdit*>(CGridSettingDialog::ObjectName(1046))->setText(QStringLiteral("99"));
        dialog->reject();
    });
    editor.frame.Dispatcher().Execute(ID_GRID_SETTINGS);
    // The cancelled dialog's 99 must not reach any preset.
    EXPECT_EQ(app.Grid().presets, before.presets);
}

// OK and キャンセル are the button box's standard buttons in every dialog,
// so they all carry the style's icons (when it shows any) and its order.
TEST(DialogButtons, OkAndCancelAreTheStandardButtonsInEveryDialog)
{
    CGridSettings grid;
    CProfile profile;
    // Each dialog is built on its own, outside any editor; the paired name labels failures in the
    // trace.
    std::vector<std::pair<const char*, std::unique_ptr<QDialog>>> dialogs;
    dialogs.emplace_back("grid settings", std::make_unique<CGridSettingDialog>(grid));
    dialogs.emplace_back("image scale", std::make_unique<CImageScaleDialog>(QSize(100, 80), 100));
    dialogs.emplace_back("export scope", std::make_unique<CExportScopeDialog>(QStringLiteral("SVGファイル出力")));
    dialogs.emplace_back("coordinates", std::make_unique<CLocationInfoDialog>(CLocationInfoForm::ForGridCounts(2, 2)));
    dialogs.emplace_back("font mapping", std::make_unique<CCFontMapperDialog>(QStringLiteral("Arial"), profile));
    // Icons are expected only where the running style puts them on button box buttons.
    const bool styleShowsIcons = QApplication::style()->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons);
    for (const auto& [name, dialog] : dialogs) {
        SCOPED_TRACE(name);
        auto* box = dialog->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(box);
        QPushButton* ok = box->button(QDialogButtonBox::Ok);
        QPushButton* cancel = box->button(QDialogButtonBox::Cancel);
        ASSERT_TRUE(ok);
        ASSERT_TRUE(cancel);
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        EXPECT_EQ(cancel->text(), QStringLiteral("キャンセル"));
        EXPECT_EQ(ok->icon().isNull(), !styleShowsIcons);
        EXPECT_EQ(cancel->icon().isNull(), !styleShowsIcons);
    }
}

// The editor here has only the application's commands: the clipboard, print,
// document and canvas commands have no handler on the route (and the list of
// recent files is empty), and their actions must show disabled rather than
// do nothing.
TEST_F(MainFrameTest, CommandsWithoutAHandlerOnTheRouteAreDisabled)
{
    Editor editor(app);
    editor.Start();
    CCommandDispatcher& d = editor.frame.Dispatcher();
    // Commands in the first list have a handler on the route and must be enabled; those in the
    // second have none and must be disabled.
    for (const int id : std::initializer_list<int>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_EXPORT_IMAGE, ID_APP_EXIT,
                         ID_EDIT_SELECT_ALL, ID_GRID, ID_GRID_SETTINGS, ID_APP_ABOUT, ID_DELETE_SETTINGS_ON_EXIT})
        EXPECT_TRUE(d.Action(id)->isEnabled()) << id;
    for (const int id : std::initializer_list<int>{ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_COPY_WHOLE_CANVAS, ID_FILE_PRINT,
                         ID_FILE_PRINT_SETUP, ID_FILE_PRINT_PREVIEW, ID_COORDINATES, ID_LINE_ARC, 32907,
                         ID_EDIT_UNDO, ID_EDIT_CLEAR, ID_FILE_MRU_FILE1})
        EXPECT_FALSE(d.Action(id)->isEnabled()) << id;
    // Executing a command that has no handler returns false.
    EXPECT_FALSE(d.Execute(ID_EDIT_PASTE));
    EXPECT_EQ(d.Action(ID_FILE_OPEN)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(d.Action(32907)->text(), "14");
}

TEST_F(MainFrameTest, ModifierKeysAreToldToEveryWindowAndAltInvertsSnapping)
{
    Editor editor(app);
    // The router is an application-wide event filter. It is installed before Start so key presses
    // sent to the window pass through it, and it is removed before the notices are read.
    CInputRouter router(&editor.frame, app.Grid());
    qApp->installEventFilter(&router);
    editor.Start();
    QWindow* window = editor.frame.windowHandle();

    QTest::keyPress(window, Qt::Key_Alt);
    EXPECT_TRUE(app.Grid().altHeld);
    // Holding Alt inverts snapping, so the grid, which is on by default, is not active while Alt
    // is down.
    EXPECT_FALSE(app.Grid().IsActive());
    QTest::keyRelease(window, Qt::Key_Alt);
    EXPECT_FALSE(app.Grid().altHeld);
    QTest::keyPress(window, Qt::Key_Shift);
    QTest::keyPress(window, Qt::Key_A);   // not a modifier: nothing to tell
    qApp->removeEventFilter(&router);

    const auto told = editor.probe.Of(CWindowNotice::CModifiersChanged::kType);
    // Three notices: Alt pressed, Alt released and Shift pressed.
    ASSERT_EQ(told.size(), 3);
    EXPECT_EQ(told[0].virtualKey, CInputRouter::VK_MENU);
    EXPECT_TRUE(told[0].flag);
    EXPECT_FALSE(told[1].flag);
    EXPECT_EQ(told[2].virtualKey, CInputRouter::VK_SHIFT);
}

TEST_F(MainFrameTest, DeleteSettingsOnExitLeavesNothingSoTheNextStartMeasuresAgain)
{
    Editor editor(app);
    editor.Start();
    QAction* toggle = editor.frame.Dispatcher().Action(ID_DELETE_SETTINGS_ON_EXIT);
    toggle->trigger();
    EXPECT_TRUE(toggle->isChecked());
    editor.frame.close();
    // The native settings file under these organisation and application names; it exists because
    // the close wrote the frame section.
    const QString file = QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vantoro"),
                                   QStringLiteral("プレクサ")).fileName();
    ASSERT_TRUE(QFile::exists(file));

    app.ExitInstance();
    // With the toggle on, ExitInstance removes the settings file and also its folder.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(file).absolutePath()));

    int measured = 0;
    CPlexaAppState next;
    // The counting callback shows whether the next start measures: it must run exactly once, and
    // its 77 becomes pixelsRealTime.
    next.InitInstance([&measured] { ++measured; return qint64(77); });
    EXPECT_EQ(measured, 1);
    EXPECT_EQ(next.Settings().pixelsRealTime, 77);
    EXPECT_FALSE(next.Profile().HasValue(kFrame, QStringLiteral("Initialized")));
    next.ExitInstance();
}

TEST_F(MainFrameTest, ThePropertyPanelsEditTheDrawingWithoutACanvasWindow)
{
    Editor editor(app);
    editor.frame.SetCanvasPane(new CPlexaView(editor.doc, std::make_shared<CCheckerBackground>(), 100.0));
    // No canvas window handed over: the panel's edits go to the document.
    auto* properties = new CCPropertyView(editor.doc);
    editor.frame.SetPropertyPane(properties);
    editor.Start();
    ASSERT_TRUE(properties->CurrentPanel());
    // The width field is found by its object name; typing 640 into it must reach the document at
    // once and leave an undo step.
    auto* width = properties->CurrentPanel()->findChild<QLineEdit*>(QStringLiteral("1054"));
    ASSERT_TRUE(width);
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("640"));
    EXPECT_EQ(editor.doc.GetData()->width, 640);
    EXPECT_TRUE(editor.doc.CanUndo());
}

// The zoom box after a zoom was chosen from its list: the main keys reach the
// drawing from there as they do from the rotation box, and a typed zoom
// beyond the limit shows the zoom in force once typing ends.
TEST_F(MainFrameTest, TheViewBarsBoxesPassUndoToTheDrawingAndShowTheZoomInForce)
{
    Editor editor(app);
    auto* view = new CPlexaView(editor.doc, std::make_shared<CCheckerBackground>(), 100.0);
    editor.frame.SetCanvasPane(view);
    editor.Start();
    editor.frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor.frame)) << "the shortcuts need an active window";
    const int width = editor.doc.GetData()->width;
    editor.doc.RunOneShotChange([](CCData& data) { data.width = 640; });

    QComboBox* zoom = view->TopBar().ZoomCombo();
    zoom->setFocus();
    zoom->showPopup();
    // A zoom is picked from the box's list by keyboard, so the shortcuts below start from a box
    // whose list has just been used.
    QTest::keyClick(zoom->view(), Qt::Key_Down);
    QTest::keyClick(zoom->view(), Qt::Key_Return);
    ASSERT_TRUE(zoom->hasFocus() || zoom->lineEdit()->hasFocus());
    // Ctrl+Z typed into the zoom box's line edit must act on the drawing's undo.
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.doc.GetData()->width, width) << "Ctrl+Z undid the drawing's change";
    QTest::keyClick(view->TopBar().RotationEdit(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(editor.doc.GetData()->width, 640) << "Ctrl+Y redid it";

    zoom->lineEdit()->selectAll();
    // 1000 % is more than the canvas takes: it stops at 800, and the box shows 800's text once
    // Return ends the typing.
    QTest::keyClicks(zoom->lineEdit(), QStringLiteral("1000"));
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(view->Canvas().Zoom(), 800.0);
    EXPECT_EQ(zoom->currentText(), CViewBarValues::ZoomText(800.0));
}

TEST_F(MainFrameTest, TheStatusBarReturnsToReadyAfterAMenuEntrysTip)
{
    Editor editor(app);
    editor.Start();
    EXPECT_EQ(editor.frame.statusBar()->currentMessage(), CMainFrame::kReadyText);
    // A status tip arrives as a QStatusTipEvent, the event Qt sends while a menu entry is hovered.
    QStatusTipEvent tip(QStringLiteral("開く"));
    QApplication::sendEvent(&editor.frame, &tip);
    EXPECT_EQ(editor.frame.statusBar()->currentMessage(), QStringLiteral("開く"));
    // An empty tip must bring back the ready text rather than leave the bar blank.
    QStatusTipEvent none{QString()};
    QApplication::sendEvent(&editor.frame, &none);
    EXPECT_EQ(editor.frame.statusBar()->currentMessage(), CMainFrame::kReadyText);
}

TEST_F(MainFrameTest, ImageExportFromTheFileMenuAsksTheScaleAndPaintsAtIt)
{
    Editor editor(app);
    editor.Start();
    editor.doc.GetData()->width = 120;
    editor.doc.GetData()->height = 90;
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("big.png"));
    // The save dialog returns the PNG path without showing anything.
    editor.doc.SetSaveDialog([&png](const CFileDialogDFRequest&) { return png; });
    // The scale dialog is modal: choose 200 % in it once it shows.
    QString shownSize;
    QTimer::singleShot(0, [&shownSize] {
        auto* dialog = qobject_cast<CImageScaleDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->Choice().setCurrentIndex(dialog->Choice().findData(200));
        shownSize = dialog->findChild<QLabel*>(QStringLiteral("size"))->text();
        dialog->accept();
    });
    ASSERT_TRUE(editor.frame.Dispatcher().Execute(ID_EXPORT_IMAGE));
    // 200 % of 120 × 90 gives 240 × 180, both in the dialog's label and in the exported image.
    EXPECT_EQ(shownSize, QStringLiteral("240 × 180 ピクセル"));
    const QImage image(png);
    EXPECT_EQ(image.size(), QSize(240, 180));
    // The chosen scale is stored under Settings for the next export.
    EXPECT_EQ(app.Profile().GetInt(QStringLiteral("Settings"), QStringLiteral("ImageExportScale"), 0), 200);
    // The picture carries the drawing: it opens again as the same canvas.
    CPlexaDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(png).Succeeded());
    // The reopened canvas is 120 wide, the drawing's own width, not the 240 of the image.
    EXPECT_EQ(reopened.GetData()->width, 120);
}

TEST_F(MainFrameTest, TheScaleDialogOffersTheSelectionOnlyWhileSomethingIsSelected)
{
    Editor editor(app);
    editor.Start();
    CCData& data = *editor.doc.GetData();
    data.width = 120;
    data.height = 90;
    auto rect = std::make_shared<CCRectItem>();
    // One 30 × 40 rectangle at (20, 10) on a 120 × 90 canvas.
    rect->SetFrame(QRectF(20, 10, 30, 40));
    data.items.push_back(rect);
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("part.png"));
    editor.doc.SetSaveDialog([&png](const CFileDialogDFRequest&) { return png; });
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        data.selection = selected ? std::vector<int>{0} : std::vector<int>{};
        // Starts at the opposite of the expected value, so a dialog that never showed fails the
        // check.
        bool offered = !selected;
        QString shownSize;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CImageScaleDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            offered = dialog->SelectionBox().isVisibleTo(dialog);
            dialog->Choice().setCurrentIndex(dialog->Choice().findData(100));
            // The box is ticked in both rounds; with nothing selected it is hidden and must not
            // narrow the export.
            dialog->SelectionBox().setChecked(true);
            shownSize = dialog->findChild<QLabel*>(QStringLiteral("size"))->text();
            dialog->accept();
        });
        ASSERT_TRUE(editor.frame.Dispatcher().Execute(ID_EXPORT_IMAGE));
        EXPECT_EQ(offered, selected);
        // With a selection, the expected size is the renderer's region for it; without one, it is
        // the whole 120 × 90 canvas at 100 %.
        const QSize expected = selected ? CCanvasRenderer(data).RenderRegion(false).size() : QSize(120, 90);
        EXPECT_EQ(shownSize, QStringLiteral("%1 × %2 ピクセル").arg(expected.width()).arg(expected.height()));
        EXPECT_EQ(QImage(png).size(), expected);
    }
}

TEST_F(MainFrameTest, ArrangeCommandsLineUpTheSelectionInOneUndoStepFromMenuAndToolbar)
{
    Editor editor(app);
    editor.Start();
    CCData& data = *editor.doc.GetData();
    // The tops are 60, 20 and 45, so aligning to the top moves every box to 20, the highest of
    // them.
    for (const QRectF& frame : {QRectF(40, 60, 80, 50), QRectF(200, 20, 60, 90), QRectF(330, 45, 70, 40)}) {
        auto box = std::static_pointer_cast<CCRectItemBase>(CCItemFactory::CreateItemForTool(CCTool::Rect));
        box->SetFrame(frame);
        data.items.push_back(box);
    }
    QMenu* arrange = editor.frame.findChild<QMenu*>(QStringLiteral("arrangeMenu"));
    ASSERT_TRUE(arrange);
    QToolBar* bar = editor.frame.findChild<QToolBar*>(QStringLiteral("arrangeToolbar"));
    ASSERT_TRUE(bar);
    QAction* top = editor.frame.Dispatcher().Action(ID_ALIGN_TOP);
    EXPECT_TRUE(arrange->actions().contains(top));
    EXPECT_TRUE(bar->actions().contains(top));
    editor.frame.Dispatcher().UpdateAll();
    EXPECT_FALSE(top->isEnabled()) << "nothing is selected";

    data.selection = {0, 1, 2};
    // The items' selection flags are set from the index list, and UpdateAll then refreshes the
    // actions' enabled states.
    data.SetFlagsFromSelection();
    editor.frame.Dispatcher().UpdateAll();
    ASSERT_TRUE(top->isEnabled());
    const int steps = editor.doc.GetUndoBuffer()->GetCurrentPosition();
    top->trigger();
    for (const auto& item : editor.doc.GetData()->items)
        EXPECT_EQ(item->GetBounds().top(), 20.0);
    EXPECT_EQ(editor.doc.GetUndoBuffer()->GetCurrentPosition(), steps + 1);
    top->trigger();
    EXPECT_EQ(editor.doc.GetUndoBuffer()->GetCurrentPosition(), steps + 1) << "aligned items make no step";

    // Distribution makes the gaps between neighbouring boxes equal.
    editor.frame.Dispatcher().Action(ID_DISTRIBUTE_HORIZONTALLY)->trigger();
    std::vector<QRectF> boxes;
    for (const auto& item : editor.doc.GetData()->items)
        boxes.push_back(item->GetBounds());
    EXPECT_DOUBLE_EQ(boxes[1].left() - boxes[0].right(), boxes[2].left() - boxes[1].right());
    editor.doc.OnEditUndo();
    // Two undos take back the distribution and then the alignment, so the middle box returns to
    // its original frame.
    editor.doc.OnEditUndo();
    EXPECT_EQ(editor.doc.GetData()->items[1]->GetBounds(), QRectF(200, 20, 60, 90));
}

TEST_F(MainFrameTest, TheGridIsDrawnAsDotsWhenShownAndTheChoiceIsKept)
{
    Editor editor(app);
    auto* view = new CPlexaView(editor.doc, std::make_shared<CCheckerBackground>(), 100.0);
    editor.frame.SetCanvasPane(view);
    editor.Start();
    CPlexaCtrl* canvas = &view->Canvas();
    QAction* shown = editor.frame.Dispatcher().Action(ID_VIEW_GRID_DOTS);
    ASSERT_TRUE(shown->isEnabled());
    EXPECT_FALSE(shown->isChecked());
    // Around lattice point (80, 80) of the 8-pixel grid on the white canvas:
    // the darkest window pixel of the 3 × 3 around where it shows.
    const auto darkest = [canvas](const QPointF& canvasPoint) {
        // The canvas point is mapped to a window pixel, and the minimum gray over the 3 × 3 around
        // it is taken, so a dot one pixel off still counts.
        const QPoint at = canvas->CanvasToWindow(canvasPoint).toPoint();
        const QImage shown = canvas->ShownFrame();
        int gray = 255;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx)
                gray = std::min(gray, qGray(shown.pixel(at + QPoint(dx, dy))));
        }
        return gray;
    };
    canvas->RepaintWindowRect(canvas->viewport()->rect(), true, true);
    // The dots are off by default, so the lattice point shows plain white.
    EXPECT_EQ(darkest(QPointF(80, 80)), 255);

    shown->trigger();
    EXPECT_TRUE(shown->isChecked());
    EXPECT_EQ(app.Profile().GetInt(QStringLiteral("Settings"), QStringLiteral("GridShown"), -1), 1);
    canvas->RepaintWindowRect(canvas->viewport()->rect(), false, true);
    // A gray below 240 counts as a drawn dot. Point (84, 84) lies halfway between the lattice
    // points 80 and 88 and must stay white.
    EXPECT_LT(darkest(QPointF(80, 80)), 240) << "a dot";
    EXPECT_EQ(darkest(QPointF(84, 84)), 255) << "between the dots";

    // At 25 % the dots would lie 2 window pixels apart: none is drawn.
    canvas->SetZoomAndScroll(25.0, QPoint(0, 0));
    canvas->RepaintWindowRect(canvas->viewport()->rect(), true, true);
    EXPECT_EQ(darkest(QPointF(80, 80)), 255);

    shown->trigger();
    // Turning the dots off writes 0 at once.
    EXPECT_EQ(app.Profile().GetInt(QStringLiteral("Settings"), QStringLiteral("GridShown"), -1), 0);
}
