// The command route of the main window with the canvas in it: every item
// command run from its menu entry changes the drawing exactly as the same
// command run on the model, entries follow the selection and the document,
// and the shortcut tables reach the commands from the canvas and keep the
// editing keys in a panel's edit boxes.

#include "TestSupport.h"

#include "../lines/LineTestSupport.h"
#include "../text/TextTestSupport.h"

#include "app/CAppCommands.h"
#include "app/CCanvasCommandTarget.h"
#include "app/CCanvasMenuBuilder.h"
#include "app/CClipboardCommands.h"
#include "app/CCommandDispatcher.h"
#include "platform/CCommandIds.h"
#include "app/CMainFrame.h"
#include "app/CMainMenu.h"
#include "app/CPlexaAppState.h"
#include "app/CShortcutTables.h"
#include "archive/CArchive.h"
#include "canvas/CPlexaCtrl.h"
#include "canvas/CPlexaView.h"
#include "canvas/CPlexaViewBar.h"
#include "document/CDefaultFolders.h"
#include "colour/CCheckerBackground.h"
#include "document/CPlexaDoc.h"
#include "document/CUndoBuffer.h"
#include "items/CCRectItem.h"
#include "items/CCStarShapeItem.h"
#include "items/CCmdMsgResultItem.h"
#include "model/CCData.h"
#include "platform/CProfile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using namespace CCommandIds;
using namespace plexa::test;
using namespace plexa::test::lines;

namespace {

// Five items: an open line, a free polygon, a star, a rectangle and a second
// open line whose end lies near the first line's start.
void BuildDrawing(CCData& data)
{
    // Both lists are cleared, so the indices are fixed: 0 line, 1 polygon, 2 star, 3 rectangle, 4
    // line.
    data.items.clear();
    data.selection.clear();
    data.items.push_back(MakeLine({{20, 20}, {120, 40}, {120, 100}}));
    data.items.push_back(MakePolygon({{200, 20}, {300, 20}, {300, 120}, {200, 120}}));
    auto star = std::make_shared<CCStarShapeItem>();
    star->SetFrame(QRectF(350, 20, 100, 60));
    data.items.push_back(star);
    auto rect = std::make_shared<CCRectItem>();
    rect->SetFrame(QRectF(20, 200, 80, 40));
    data.items.push_back(rect);
    // Its end (25, 30) lies about 11 units from item 0's start (20, 20).
    data.items.push_back(MakeLine({{25, 30}, {60, 150}}));
}

QByteArray Bytes(CPlexaDoc& doc)
{
    // Serialized bytes are the comparison key: two documents count as equal when they store to the
    // same bytes.
    return StoreToBytes([&doc](CArchive& ar) { doc.Serialize(ar); });
}

// The command as the model carries out an item's answer, without the window.
void RunOnModel(CPlexaDoc& doc, int index, int id)
{
    // The item's answer to OnCommand decides how the change is applied; a null answer means the
    // item does not take the id.
    const std::shared_ptr<CCmdMsgResultItem> answer = doc.GetData()->items[size_t(index)]->OnCommand(id);
    ASSERT_TRUE(answer) << "the item takes " << id;
    // The branches are tried in order. An action runs on the data inside one one-shot change, a
    // replacement swaps the item in place, and otherwise the command runs on the item inside an
    // edit transaction that is committed as one step.
    if (answer->action) {
        doc.RunOneShotChange([&](CCData& data) { EXPECT_TRUE(answer->action(data, index)); });
    } else if (answer->replacement) {
        doc.RunOneShotChange([&](CCData& data) { data.items[size_t(index)] = answer->replacement; });
    } else {
        ASSERT_TRUE(answer->applyAsChange);
        CEditTransaction edit = doc.OpenItemEdit(answer->changeKind, CPlexaDoc::EditScope::Selection);
        edit.Data().items[size_t(index)]->ExecuteCommand(id);
        edit.Commit();
    }
}

class CommandRoute : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The profile is wiped before the app reads its settings, so each test starts from the
        // defaults.
        CProfile().DeleteWholeKey();
        // The callback answers the preview budget measurement without measuring.
        app.InitInstance([] { return qint64(1000000); });
        frame = std::make_unique<CMainFrame>(app, doc);
        commands = std::make_unique<CAppCommands>(app, doc, *frame);
        // The app commands form the application stop of the route; the canvas control stop is
        // added once the view exists.
        Route().SetTarget(CCommandDispatcher::Stop::Application, commands.get());
        view = new CPlexaView(doc, std::make_shared<CCheckerBackground>(), 100.0);
        frame->SetCanvasPane(view);
        // The canvas target can only be made after the view, because it is given a pointer to the
        // view's canvas.
        canvasTarget = std::make_unique<CCanvasCommandTarget>(&view->Canvas());
        Route().SetTarget(CCommandDispatcher::Stop::CanvasControl, canvasTarget.get());
        frame->resize(900, 700);
        frame->show();
        // Key and focus checks need a shown, exposed and active window; without a display the
        // fixture stops here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get())) << "the main window needs a display";
        QApplication::setActiveWindow(frame.get());
        Fresh();
    }
    void TearDown() override
    {
        // The canvas stop is cleared before the frame is destroyed, so the route holds no pointer
        // to the target while the window is torn down.
        Route().SetTarget(CCommandDispatcher::Stop::CanvasControl, nullptr);
        frame.reset();
        commands.reset();
        app.ExitInstance();
        CProfile().DeleteWholeKey();
    }

    CCommandDispatcher& Route() const { return frame->Dispatcher(); }
    CPlexaCtrl& Canvas() const { return view->Canvas(); }
    CCData& Data() const { return *doc.GetData(); }
    // The undo position counts steps from the fresh document's snapshot, so one command gives 1.
    int Steps() const { return doc.GetUndoBuffer()->GetCurrentPosition(); }
    bool Enabled(int id) const { return Route().Action(id)->isEnabled(); }

    // The fixture drawing as a fresh document with one snapshot.
    void Fresh()
    {
        // DeleteContents resets the document, so the undo position starts over before the drawing
        // is rebuilt; HintReplaced tells the views the whole drawing is new.
        doc.DeleteContents();
        BuildDrawing(Data());
        doc.UpdateAllViews(CPlexaDoc::HintReplaced);
        // Focus on the canvas lets key presses reach its shortcut table.
        Canvas().setFocus();
    }
    void Select(std::vector<int> selection)
    {
        Data().selection = std::move(selection);
        Data().SetFlagsFromSelection();
        // HintSelection tells the views the selection changed after the flags have been set from
        // the index list.
        doc.UpdateAllViews(CPlexaDoc::HintSelection);
    }

    CPlexaAppState app;
    CPlexaDoc doc;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CAppCommands> commands;
    CPlexaView* view = nullptr;
    std::unique_ptr<CCanvasCommandTarget> canvasTarget;
};

// ---- item commands -----------------------------------------------------------------------

TEST_F(CommandRoute, EveryItemCommandFromItsMenuEntryEqualsTheSameCommandOnTheModel)
{
    using Prepare = std::function<void(CCItem&)>;
    // segments({...}) selects exactly those segments of a line item in segment mode, points({...})
    // does the same for points in point mode, and whole leaves the item as built.
    const auto segments = [](std::initializer_list<int> list) {
        return Prepare([s = std::vector<int>(list)](CCItem& item) {
            auto& line = static_cast<CCLineItemBase&>(item);
            line.ClearSubSelection();
            line.segmentMode = true;
            for (int i : s)
                line.segments[size_t(i)].selected = true;
        });
    };
    const auto points = [](std::initializer_list<int> list) {
        return Prepare([p = std::vector<int>(list)](CCItem& item) {
            auto& line = static_cast<CCLineItemBase&>(item);
            line.ClearSubSelection();
            line.segmentMode = false;
            for (int i : p)
                line.points[size_t(i)].selected = true;
        });
    };
    const Prepare whole = [](CCItem&) {};
    struct Case
    {
        int id;
        int index;
        Prepare prepare;
    };
    // Each case runs one command id on one item index after its sub-selection has been prepared.
    const Case cases[] = {
        {ID_LINE_ARC, 0, segments({0})},
        {ID_LINE_BEZIER, 0, segments({1})},
        {ID_LINE_STRAIGHT, 1, segments({0})},
        {ID_INSERT_POINT, 0, segments({0})},
        {ID_DELETE_SEGMENT, 0, segments({1})},
        {ID_ROTATE_SEGMENT_LEVEL, 0, segments({0})},
        {ID_DELETE_POINT, 0, points({1})},
        {ID_CUT_LINE, 0, points({1})},
        {ID_JOIN_NEAREST_END, 0, points({0})},
        {ID_FLIP_HORIZONTAL, 0, whole},
        {ID_FLIP_VERTICAL, 1, whole},
        {ID_REVERSE_POINTS, 0, whole},
        {ID_MAKE_START_POINT, 1, points({2})},
        {32907, 2, whole},                       // "14" corners
        {ID_CORNERS_LAST, 2, whole},             // "36"
        {ID_ADJUST_ASPECT, 2, whole},
        {ID_CONVERT_TO_POLYGON, 2, whole},
        {ID_CONVERT_TO_POLYGON, 3, whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << c.id << " on item " << c.index);
        // ID_LINE_STRAIGHT on the polygon needs a curved segment to change.
        Fresh();
        // The same arc is set on the window's document here and on the model document below, so
        // both start equal.
        if (c.id == ID_LINE_STRAIGHT)
            static_cast<CCLineItemBase&>(*Data().items[1]).segments[0].element = Arc();
        c.prepare(*Data().items[size_t(c.index)]);
        Select({c.index});
        // Bytes before the command, to check that it changed something and that undo restores it
        // exactly.
        const QByteArray before = Bytes(doc);

        // A separate document without a window carries out the same command through RunOnModel,
        // giving the expected bytes.
        CPlexaDoc model;
        BuildDrawing(*model.GetData());
        if (c.id == ID_LINE_STRAIGHT)
            static_cast<CCLineItemBase&>(*model.GetData()->items[1]).segments[0].element = Arc();
        c.prepare(*model.GetData()->items[size_t(c.index)]);
        model.GetData()->selection = {c.index};
        model.GetData()->SetFlagsFromSelection();
        RunOnModel(model, c.index, c.id);

        // The route's entry must be enabled for the prepared selection before it is triggered.
        ASSERT_TRUE(Enabled(c.id));
        Route().Action(c.id)->trigger();
        // Exactly one undo step, and no change left open.
        EXPECT_EQ(Steps(), 1) << "one undo step";
        EXPECT_FALSE(doc.IsInChange());
        EXPECT_NE(Bytes(doc), before);
        // The menu route and the model path must produce byte-identical documents.
        EXPECT_EQ(Bytes(doc), Bytes(model));
        doc.OnEditUndo();
        EXPECT_EQ(Bytes(doc), before);
    }
}

TEST_F(CommandRoute, EntriesFollowTheSelectionAndTheUndoPosition)
{
    // With no selection, the item commands, undo and redo are all greyed out, while select all
    // stays enabled.
    Select({});
    for (int id : std::initializer_list<int>{ID_EDIT_CLEAR, ID_BRING_TO_FRONT, ID_SEND_TO_BACK, ID_LINE_ARC, ID_FLIP_HORIZONTAL, 32907,
                   ID_ADJUST_ASPECT, ID_CONVERT_TO_POLYGON, ID_COORDINATES, ID_EDIT_UNDO, ID_EDIT_REDO})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(ID_EDIT_SELECT_ALL));

    Select({2});
    // Item 2 is the star: the corner entries apply, and only the entry for its current count is
    // checked.
    EXPECT_TRUE(Enabled(32907));
    EXPECT_TRUE(Route().Action(ID_CORNERS_FIRST + 2)->isChecked()) << "5 corners";
    EXPECT_FALSE(Route().Action(32907)->isChecked());
    EXPECT_FALSE(Enabled(ID_FLIP_HORIZONTAL)) << "a line command on a star";
    EXPECT_TRUE(Enabled(ID_COORDINATES)) << "one item: its coordinate dialog";

    Select({0});
    EXPECT_TRUE(Enabled(ID_FLIP_HORIZONTAL));
    EXPECT_FALSE(Enabled(32907));
    // With two items selected, the single-item and single-line commands are greyed out, while
    // delete still works.
    Select({0, 4});
    for (int id : std::initializer_list<int>{ID_COORDINATES, ID_FLIP_HORIZONTAL, ID_REVERSE_POINTS, ID_LINE_ARC, ID_JOIN_NEAREST_END})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(ID_EDIT_CLEAR));

    // Undo is greyed at the first snapshot, redo at the last.
    Route().Action(ID_EDIT_CLEAR)->trigger();
    // Deleting items 0 and 4 leaves three.
    EXPECT_EQ(Data().items.size(), 3u);
    EXPECT_TRUE(Enabled(ID_EDIT_UNDO));
    EXPECT_FALSE(Enabled(ID_EDIT_REDO));
    Route().Action(ID_EDIT_UNDO)->trigger();
    EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
    EXPECT_TRUE(Enabled(ID_EDIT_REDO));
    EXPECT_EQ(Data().items.size(), 5u);
    Route().Action(ID_EDIT_REDO)->trigger();
    EXPECT_FALSE(Enabled(ID_EDIT_REDO));
    EXPECT_EQ(Data().items.size(), 3u);
}

TEST_F(CommandRoute, BringToFrontKeepsTheSelectionOrderOnTop)
{
    std::vector<CCItem*> items;
    for (const auto& item : Data().items)
        items.push_back(item.get());
    // Selection order 3, 1 becomes stacking order: bring to front puts 3 and then 1 on top, and
    // the selection follows to indices 3 and 4.
    Select({3, 1});
    Route().Action(ID_BRING_TO_FRONT)->trigger();
    std::vector<CCItem*> order;
    for (const auto& item : Data().items)
        order.push_back(item.get());
    // Items 0, 2 and 4 keep their relative order below the moved ones.
    EXPECT_EQ(order, (std::vector<CCItem*>{items[0], items[2], items[4], items[3], items[1]}));
    EXPECT_EQ(Data().selection, (std::vector<int>{3, 4}));
    // Send to back puts the selection first in the same order, which adds a second undo step.
    Route().Action(ID_SEND_TO_BACK)->trigger();
    EXPECT_EQ(Data().items[0].get(), items[3]);
    EXPECT_EQ(Data().items[1].get(), items[1]);
    EXPECT_EQ(Steps(), 2);
}

TEST_F(CommandRoute, TheStarContextMenuHasNo13AndItsEntry14SetsFourteenCorners)
{
    Select({2});
    QMenu menu;
    // ContextMenuFor(2) gives the star's menu; Fill builds it from the route's actions, and
    // UpdateAll then refreshes their state.
    CCanvasMenuBuilder::Fill(menu, Canvas().ContextMenuFor(2), Route());
    Route().UpdateAll();
    QAction* fourteen = nullptr;
    QStringList texts;
    // The corner entries sit in a sub-menu, so every child QMenu is searched.
    for (QMenu* sub : menu.findChildren<QMenu*>()) {
        for (QAction* entry : sub->actions()) {
            texts << entry->text();
            if (entry->text() == QStringLiteral("14"))
                fourteen = entry;
        }
    }
    ASSERT_NE(fourteen, nullptr);
    EXPECT_FALSE(texts.contains(QStringLiteral("13")));
    EXPECT_EQ(fourteen->data().toInt(), 32907);
    EXPECT_TRUE(fourteen->isEnabled());
    fourteen->trigger();
    // Triggering the entry reaches the star through the route and sets pointCount to 14.
    EXPECT_EQ(static_cast<CCStarShapeItem&>(*Data().items[2]).pointCount, 14);
}

// ---- shortcuts -----------------------------------------------------------------------------

TEST_F(CommandRoute, TheMenuShortcutsAreTheMainTableAndThePanelTableKeepsTheEditingKeys)
{
    for (const CShortcut& entry : CShortcutTables::Main()) {
        // Main may list several keys for one command, so the keys are compared as sets and neither
        // order nor repeats matter.
        const QList<QKeySequence> keys = CShortcutTables::KeysFor(CShortcutTables::Main(), entry.command);
        const QList<QKeySequence> menu = Route().Action(entry.command)->shortcuts();
        EXPECT_EQ(QSet<QKeySequence>(keys.begin(), keys.end()), QSet<QKeySequence>(menu.begin(), menu.end()))
            << entry.command;
    }
    EXPECT_EQ(CShortcutTables::Find(CShortcutTables::Main(), CShortcutTables::Ctrl, 'Z'), ID_EDIT_UNDO);
    EXPECT_EQ(CShortcutTables::Find(CShortcutTables::Main(), CShortcutTables::Ctrl | CShortcutTables::Shift, 'Y'), 0)
        << "the modifiers must match exactly";
    // The panel table has no entry for key 0x2E without modifiers or for Ctrl+C, so those reach
    // the focused widget, while Alt with 0x08 still maps to undo.
    EXPECT_EQ(CShortcutTables::Find(CShortcutTables::Panel(), 0, 0x2E), 0);
    EXPECT_EQ(CShortcutTables::Find(CShortcutTables::Panel(), CShortcutTables::Ctrl, 'C'), 0);
    EXPECT_EQ(CShortcutTables::Find(CShortcutTables::Panel(), CShortcutTables::Alt, 0x08), ID_EDIT_UNDO);
}

TEST_F(CommandRoute, KeysOnTheCanvasRunTheCommandsAndAPanelEditBoxKeepsDelete)
{
    Select({1});
    // Delete, Ctrl+Z, Ctrl+Y and Ctrl+A on the canvas run delete, undo, redo and select all
    // through the main table.
    QTest::keyClick(&Canvas(), Qt::Key_Delete);
    EXPECT_EQ(Data().items.size(), 4u);
    QTest::keyClick(&Canvas(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Data().items.size(), 5u);
    QTest::keyClick(&Canvas(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Data().items.size(), 4u);
    QTest::keyClick(&Canvas(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Data().selection, (std::vector<int>{0, 1, 2, 3}));

    // A panel with its own table: Delete edits the box, Ctrl+Z undoes the drawing.
    auto* panel = new QWidget(frame.get());
    auto* box = new QLineEdit(QStringLiteral("12"), panel);
    panel->setLayout(new QVBoxLayout);
    panel->layout()->addWidget(box);
    // The panel gets the panel table from a CShortcutFilter watching it, unlike the canvas.
    CShortcutFilter filter(CShortcutTables::Panel(), Route());
    filter.Watch(panel);
    panel->show();
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    // With the caret at the start, Delete removes the "1" of "12".
    box->setCursorPosition(0);
    const int steps = Steps();
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(box->text(), QStringLiteral("2"));
    EXPECT_EQ(Data().items.size(), 4u);
    // The drawing and its undo position are untouched by that Delete.
    EXPECT_EQ(Steps(), steps);
    // Ctrl+Z goes to the drawing, which has one deletion to undo, and the box text stays "2".
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Data().items.size(), 5u) << "the drawing's undo, not the box's";
    EXPECT_EQ(box->text(), QStringLiteral("2"));

    // Delete on a panel widget that is no edit box does not reach the drawing.
    auto* list = new QListWidget(panel);
    list->addItem(QStringLiteral("a"));
    panel->layout()->addWidget(list);
    list->show();
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
    // Item 0 is selected and Delete is pressed on the list, which is no edit box, yet the drawing
    // keeps its five items.
    Select({0});
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(Data().items.size(), 5u);
    // A key that is in no table is sent to the list and changes nothing.
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);   // in no table
    // A key sent to the canvas widget still uses the main table and deletes the selection.
    QTest::keyClick(&Canvas(), Qt::Key_Delete);
    EXPECT_EQ(Data().items.size(), 4u) << "the canvas keeps its table";
}

// The desktop's keys beside the design's table: each reaches its command from
// the canvas, from a view bar's edit box and from an edit box of the panels
// (which keeps Delete and the clipboard keys), and its menu entry shows it.
TEST_F(CommandRoute, EachDesktopShortcutReachesItsCommandFromTheCanvasTheViewBarAndThePanels)
{
    auto* panelBox = new QLineEdit(QStringLiteral("12"));
    // The box becomes the property pane, one of the panels.
    frame->SetPropertyPane(panelBox);
    int saveAsAsked = 0;
    // The save dialog only counts its calls and returns an empty name.
    doc.SetSaveDialog([&saveAsAsked](const CFileDialogDFRequest&) {
        ++saveAsAsked;
        return QString();   // cancelled
    });
    struct COrigin
    {
        const char* name;
        std::function<QWidget*()> widget;
    };
    const COrigin origins[] = {
        {"canvas", [this] { return static_cast<QWidget*>(&Canvas()); }},
        {"view bar", [this] { return static_cast<QWidget*>(view->TopBar().ZoomCombo()->lineEdit()); }},
        {"panel", [panelBox] { return static_cast<QWidget*>(panelBox); }},
    };
    // Each origin repeats the whole sequence from a fresh drawing; Ctrl+Q hides the window at the
    // end of each pass, so the window is shown and activated again first.
    for (const COrigin& origin : origins) {
        SCOPED_TRACE(origin.name);
        Fresh();
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        QApplication::setActiveWindow(frame.get());
        QWidget* at = origin.widget();
        at->setFocus();
        QTRY_VERIFY(at->hasFocus());
        const auto press = [at](Qt::Key key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(at, key, modifiers); };

        Select({3});
        // Duplicating item 3 appends the copy at index 5 and selects it alone.
        press(Qt::Key_D, Qt::ControlModifier);
        ASSERT_EQ(Data().items.size(), 6u) << "Ctrl+D duplicates";
        EXPECT_EQ(Data().selection, (std::vector<int>{5}));
        press(Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(Data().items.size(), 5u);
        press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(Data().items.size(), 6u) << "Ctrl+Shift+Z redoes";

        // Starting at 50% makes Ctrl+0 visibly reset to 100; the zoom steps are then 100 to 110
        // and back again.
        Canvas().SetZoomAt(50.0, QPointF(0, 0));
        press(Qt::Key_0, Qt::ControlModifier);
        EXPECT_EQ(Canvas().Zoom(), 100.0) << "Ctrl+0";
        press(Qt::Key_Equal, Qt::ControlModifier);
        EXPECT_DOUBLE_EQ(Canvas().Zoom(), 110.0) << "Ctrl+=";
        press(Qt::Key_Minus, Qt::ControlModifier);
        EXPECT_EQ(Canvas().Zoom(), 100.0) << "Ctrl+-";
        press(Qt::Key_Plus, Qt::ControlModifier);
        EXPECT_DOUBLE_EQ(Canvas().Zoom(), 110.0) << "Ctrl++";
        // Ctrl+9 and Ctrl+8 are checked only for changing the zoom, since the fitted values depend
        // on the window size.
        press(Qt::Key_9, Qt::ControlModifier);
        const double fitCanvas = Canvas().Zoom();
        EXPECT_NE(fitCanvas, 110.0) << "Ctrl+9 fits the canvas";
        press(Qt::Key_8, Qt::ControlModifier);
        EXPECT_NE(Canvas().Zoom(), fitCanvas) << "Ctrl+8 fits the selection";

        // The count is taken before the key, so each origin must raise it by exactly one.
        const int asked = saveAsAsked;
        press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(saveAsAsked, asked + 1) << "Ctrl+Shift+S asks for a name";

        Select({2});
        press(Qt::Key_F2, Qt::NoModifier);
        EXPECT_TRUE(Data().items[2]->IsEditingLabel()) << "F2 puts a caret into the star's label";
        Select({});

        press(Qt::Key_Q, Qt::ControlModifier);
        EXPECT_FALSE(frame->isVisible()) << "Ctrl+Q closes the window";
    }
    // After all three passes the panel box still reads "12", so none of these shortcuts was typed
    // into it.
    EXPECT_EQ(panelBox->text(), QStringLiteral("12")) << "no key reached the box's text";

    // The menus show the keys.
    const auto shows = [this](int id, const QKeySequence& key) { return Route().Action(id)->shortcuts().contains(key); };
    EXPECT_TRUE(shows(ID_EDIT_REDO, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    EXPECT_TRUE(shows(ID_FILE_SAVE_AS, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
    EXPECT_TRUE(shows(ID_APP_EXIT, QKeySequence(Qt::CTRL | Qt::Key_Q)));
    EXPECT_TRUE(shows(ID_EDIT_DUPLICATE, QKeySequence(Qt::CTRL | Qt::Key_D)));
    EXPECT_TRUE(shows(ID_ZOOM_IN, QKeySequence(Qt::CTRL | Qt::Key_Plus)));
    EXPECT_TRUE(shows(ID_ZOOM_FIT_CANVAS, QKeySequence(Qt::CTRL | Qt::Key_9)));
    EXPECT_TRUE(shows(ID_EDIT_LABEL, QKeySequence(Qt::Key_F2)));
}

} // namespace

// Copy and paste reach the clipboard commands through the route from the
// menu actions: nothing earlier on the route greys or swallows them.
TEST_F(CommandRoute, CopyAndPasteRunFromTheEditMenu)
{
    // The clipboard commands are attached at the View stop for this test only and detached at its
    // end; the viewport size comes from the real canvas.
    CClipboardCommands clipboard(doc, *QGuiApplication::clipboard(), [this] { return Canvas().viewport()->size(); },
                                 [] { return qint64(1000000); });
    Route().SetTarget(CCommandDispatcher::Stop::View, &clipboard);
    Select({});
    EXPECT_FALSE(Enabled(ID_EDIT_COPY));
    Select({2});
    ASSERT_TRUE(Enabled(ID_EDIT_COPY));
    const size_t count = Data().items.size();
    Route().Action(ID_EDIT_COPY)->trigger();
    ASSERT_TRUE(Enabled(ID_EDIT_PASTE));
    const int steps = Steps();
    // The paste adds one item and exactly one undo step.
    Route().Action(ID_EDIT_PASTE)->trigger();
    EXPECT_EQ(Data().items.size(), count + 1);
    EXPECT_EQ(Steps(), steps + 1);
    Route().SetTarget(CCommandDispatcher::Stop::View, nullptr);
}

// While a text box is edited, the edit keys and menu entries act on its text:
// copy leaves the items alone, cut and paste are undo steps of their own,
// select all selects the text.
TEST_F(CommandRoute, WhileATextIsEditedTheEditCommandsActOnItsText)
{
    CClipboardCommands clipboard(doc, *QGuiApplication::clipboard(), [this] { return Canvas().viewport()->size(); },
                                 [] { return qint64(1000000); });
    Route().SetTarget(CCommandDispatcher::Stop::View, &clipboard);
    auto text = MakeText(QStringLiteral("one two"));
    text->editing = false;
    // Editing is turned off and the anchor set to (100, 350), so the text starts as a plain item
    // below all the fixture's shapes.
    text->anchor = {100.0f, 350.0f};
    Data().items.push_back(text);
    const int index = int(Data().items.size()) - 1;
    doc.UpdateAllViews(CPlexaDoc::HintReplaced);
    const CCTextItem& shown = *text;
    const double x = (shown.XOfPosition({0, 4}) + shown.XOfPosition({0, 5})) / 2.0;
    const double y = shown.lines[0]->origin.y() + shown.lines[0]->box.height() / 2.0;
    const QPoint onTwo = Canvas().CanvasToWindow(QPointF(x, y)).toPoint();
    // A click followed by a double-click must leave the word under the pointer selected, which the
    // assertion below checks.
    QTest::mouseClick(Canvas().viewport(), Qt::LeftButton, {}, onTwo);
    QTest::mouseDClick(Canvas().viewport(), Qt::LeftButton, {}, onTwo);
    QTest::mouseRelease(Canvas().viewport(), Qt::LeftButton, {}, onTwo);   // QTest leaves it down
    // The item is read from the document at that index on each call rather than through text, so
    // the checks see the document's current item.
    auto edited = [this, index] { return static_cast<const CCTextItem&>(*Data().items[size_t(index)]); };
    ASSERT_EQ(edited().SelectedText(), QStringLiteral("two"));
    const size_t count = Data().items.size();

    const int steps = Steps();
    // Ctrl+C copies only the selected text: it adds no undo step and makes no item copy.
    QTest::keyClick(&Canvas(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("two"));
    EXPECT_EQ(Steps(), steps);
    // Shift+Delete cuts the word as one undo step, leaving "one ".
    QTest::keyClick(&Canvas(), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(edited().GetText(), QStringLiteral("one "));
    EXPECT_EQ(Steps(), steps + 1);
    ASSERT_TRUE(Enabled(ID_EDIT_PASTE));
    // Shift+Insert and Ctrl+V each paste "two" at the caret as one undo step each, giving "one
    // twotwo" and three steps in all.
    QTest::keyClick(&Canvas(), Qt::Key_Insert, Qt::ShiftModifier);
    QTest::keyClick(&Canvas(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edited().GetText(), QStringLiteral("one twotwo"));
    EXPECT_EQ(Steps(), steps + 3);
    EXPECT_EQ(Data().items.size(), count) << "no items were pasted";

    // Ctrl+A selects the whole text, while the item stays the only selected item.
    QTest::keyClick(&Canvas(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edited().SelectedText(), QStringLiteral("one twotwo"));
    EXPECT_EQ(Data().selection, std::vector<int>({index}));
    Route().Action(ID_EDIT_COPY)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("one twotwo"));
    // Delete from the menu clears the selected text, not the item.
    Route().Action(ID_EDIT_CLEAR)->trigger();
    EXPECT_EQ(edited().GetText(), QString());
    Route().SetTarget(CCommandDispatcher::Stop::View, nullptr);
}
