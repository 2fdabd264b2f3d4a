// Mouse editing in the real canvas window, driven with QTest mouse events on
// a real document: selection by click and rubber band, moving and copying,
// handle and control-point drags, placement, the right button, interrupted
// gestures. Every gesture is checked against the saved project bytes and the
// undo buffer.

#include "CanvasViewTest.h"

#include "../lines/LineTestSupport.h"

#include "archive/CArchive.h"
#include "canvas/CCanvasDropData.h"
#include "text/CCTextItem.h"
#include "canvas/CCanvasGesture.h"
#include "canvas/CPlexaCtrl.h"
#include "canvas/CPlexaView.h"
#include "colour/CCheckerBackground.h"
#include "document/CPlexaDoc.h"
#include "document/CUndoBuffer.h"
#include "items/CCRectItem.h"
#include "items/CCRoundRectItem.h"
#include "items/CCStarShapeItem.h"
#include "items/CCustomDragFncParam.h"
#include "items/COnMouseSelectResultItem.h"
#include "items/CGridSettings.h"
#include "model/CCData.h"
#include "model/CCItemFactory.h"
#include "platform/CWindowNotice.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace plexa::test;
using namespace plexa::test::lines;

namespace {

// Every rectangle these tests press on is built here, at the frame given in canvas units, with
// fill switched on and a solid colour.
std::shared_ptr<CCRectItem> FilledRect(const QRectF& frame)
{
    auto item = std::make_shared<CCRectItem>();
    item->SetFrame(frame);
    item->fillOn = true;
    item->fill = CCColorSpec::SolidColor(0xFF3366CCu);
    return item;
}

// A filled rectangle dragged from a drawing of another document of this
// program.
struct CDraggedRect
{
    CPlexaDoc source;
    // The source drawing holds one 40 × 20 rectangle at (10, 10); the drop tests later compare its
    // bounds to show that a drop leaves the dragged originals as they were.
    std::shared_ptr<CCData> items = [] {
        auto drawing = std::make_shared<CCData>();
        drawing->items.push_back(FilledRect(QRectF(10, 10, 40, 20)));
        return drawing;
    }();
    // The mime data refers to both the items and the source document, so it is declared after
    // them: members are built in declaration order.
    CCanvasItemMimeData mime{items, &source};
};

// The grid as the test needs it; the application's grid is restored after.
class CGridGuard
{
public:
    // Saves the whole application grid, switches snapping on or off with a square interval in
    // preset 0, and makes that preset current. altHeld is cleared so that an Alt state left over
    // from an earlier test cannot invert the snapping.
    CGridGuard(bool on, float interval)
    {
        CGridSettings& grid = CGridSettings::Application();
        m_saved = grid;
        grid.gridOn = on;
        grid.altHeld = false;
        grid.presets[0] = CGridPreset{interval, interval, 0.0f, 0.0f};
        grid.currentPreset = 0;
    }
    // The destructor copies the saved grid back, so the application grid is restored even when a
    // fatal assertion returns early from the test body.
    ~CGridGuard() { CGridSettings::Application() = m_saved; }

private:
    CGridSettings m_saved;
};

// Mouse tests on the real canvas window. Positions are given in canvas units and turned into
// window points with At, and every gesture is then checked through Bytes, Steps and the document's
// change state.
class CanvasMouse : public CanvasViewTest
{
protected:
    // The grid stays on as the editor starts; tests that depend on it set it
    // with a CGridGuard.
    CanvasMouse() : CanvasViewTest(true) {}

    // What the application's input filter tells every window when a
    // modifier key goes down or up.
    void Modifier(int virtualKey, bool down)
    {
        // Only for this key code does the helper also set altHeld in the application grid before
        // the notice goes out, so the grid and the canvas see the same Alt state.
        if (virtualKey == 0x12)
            CGridSettings::Application().altHeld = down;
        // The notice goes to the canvas synchronously, without a real key event, in the same way
        // the application's filter delivers it.
        CWindowNotice::CModifiersChanged notice(virtualKey, down);
        QApplication::sendEvent(&Canvas(), &notice);
    }

    // A 400 × 300 canvas, so the window shows room beside and below it.
    void UseSmallCanvas()
    {
        // The scroll bars are updated at once so that the scroll range matches the new drawing
        // size before any coordinates are mapped.
        Data().width = 400;
        Data().height = 300;
        Canvas().UpdateScrollBars();
    }
    void ChooseTool(int tool)
    {
        // A negative tool gets no prototype. Any other tool gets a fresh item from the factory,
        // and the assertion catches a tool the factory cannot build.
        doc.SetTool(tool, tool >= 0 ? CCItemFactory::CreateItemForTool(tool) : nullptr);
        ASSERT_TRUE(tool < 0 || doc.GetPrototype()) << "tool " << tool;
    }
};

// ---- clicks and selection ---------------------------------------------------------------

TEST_F(CanvasMouse, ClickSelectionFollowsTheSelectionRules)
{
    // Snapping is off with an interval of 1, so pointer travel becomes item travel unchanged and
    // the expected frames are exact.
    CGridGuard grid(false, 1);
    struct Case
    {
        const char* name;
        std::vector<int> before;
        int pressed;                       // item index, -1 for empty canvas
        Qt::KeyboardModifiers mods;
        std::vector<int> after;
    };
    const Case cases[] = {
        {"click one of three selected selects only it", {0, 1, 2}, 1, {}, {1}},
        {"ctrl-click a selected item deselects it", {0, 1, 2}, 1, Qt::ControlModifier, {0, 2}},
        {"ctrl-click an unselected item adds it", {0}, 2, Qt::ControlModifier, {0, 2}},
        {"click an unselected item selects only it", {0, 1}, 2, {}, {2}},
        {"click on nothing clears", {0, 1}, -1, {}, {}},
        {"shift-click on nothing keeps", {0, 1}, -1, Qt::ShiftModifier, {0, 1}},
    };
    // Three 60 × 60 squares 100 units apart; the centre of item i is (50 + 100·i, 50), which is
    // where each case presses.
    Add(FilledRect(QRectF(20, 20, 60, 60)));
    Add(FilledRect(QRectF(120, 20, 60, 60)));
    Add(FilledRect(QRectF(220, 20, 60, 60)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the three items, so each case sets its own starting selection.
        Select(c.before);
        const int steps = Steps();
        const QByteArray positions = Bytes();
        // For pressed = 1 the press lands at (150, 50), the middle of the second square; the
        // empty-canvas press goes to (400, 300), clear of all three.
        const QPoint p = c.pressed < 0 ? At(400, 300) : At(50 + 100 * c.pressed, 50);
        Press(p, c.mods);
        Move(p + QPoint(1, -1), c.mods);   // jitter of one pixel stays a click
        Release(p + QPoint(1, -1), c.mods);
        std::vector<int> selection = Data().selection;
        // Sorting makes the check independent of the order in which the canvas keeps selected
        // indices, for example after a ctrl-click appends one.
        std::sort(selection.begin(), selection.end());
        EXPECT_EQ(selection, c.after);
        EXPECT_EQ(Steps(), steps) << "a click opens no undo step";
        EXPECT_FALSE(doc.IsInChange());
        // Unchanged frames show that the one-pixel jitter moved nothing.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(FrameOf(i), QRectF(20 + 100 * i, 20, 60, 60));
    }
}

TEST_F(CanvasMouse, RubberBandTogglesRelativeToTheSelectionAtThePress)
{
    CGridGuard grid(false, 1);
    // Items 0 and 1 lie inside the first band, from (20, 20) to (200, 120); item 2 at (300, 300)
    // lies outside it.
    Add(FilledRect(QRectF(40, 40, 40, 40)));
    Add(FilledRect(QRectF(120, 40, 40, 40)));
    Add(FilledRect(QRectF(300, 300, 40, 40)));
    Select({0});
    const int steps = Steps();
    // Ctrl held at the press over empty canvas: both items inside flip.
    Drag(At(20, 20), At(200, 120), Qt::ControlModifier);
    // Starting from {0}, the Ctrl band flips both enclosed items: 0 leaves and 1 joins, which
    // leaves {1}.
    EXPECT_EQ(Data().selection, std::vector<int>({1}));
    EXPECT_EQ(Steps(), steps);
    EXPECT_FALSE(Canvas().Gesture().IsActive());

    // Without a modifier the band starts from an empty selection.
    Drag(At(200, 200), At(400, 400));
    // The band from (200, 200) to (400, 400) wholly holds only item 2, and the old selection {1}
    // is dropped.
    EXPECT_EQ(Data().selection, std::vector<int>({2}));

    // The range tool starts a band even over an item, then returns to -1.
    ChooseTool(CCTool::RangeSelect);
    // The press lands on item 2 and the drag goes up and left, giving a band over x 100..320 and y
    // 20..320. Item 1 lies wholly inside it, item 0 starts left of it, and item 2 reaches past
    // 320, so only item 1 ends up selected.
    Drag(At(320, 320), At(100, 20));
    EXPECT_EQ(Data().selection, std::vector<int>({1}));
    EXPECT_EQ(doc.GetToolIndex(), CCTool::Select);
    // Rubber-band selection, including the one made with the range tool, never adds an undo step.
    EXPECT_EQ(Steps(), steps);
}

// ---- moving and copying ---------------------------------------------------------------------

TEST_F(CanvasMouse, MoveIsOneUndoStepThatRestoresTheBytes)
{
    CGridGuard grid(false, 1);
    Add(FilledRect(QRectF(100, 100, 50, 40)));
    Add(FilledRect(QRectF(200, 100, 50, 40)));
    Select({0, 1});
    // Captured before the press; the undo at the end must give back these exact bytes.
    const QByteArray before = Bytes();
    const int steps = Steps();
    Press(At(120, 120));
    Move(At(135, 130));
    // Once the pointer has moved, the status strip names the modifier keys for a drag; the release
    // clears it again.
    EXPECT_EQ(Canvas().StatusText(), QStringLiteral("ドラッグ中  Shift:水平/垂直移動  Ctrl:コピー  Alt:グリッド"));
    EXPECT_EQ(Port()->cursor().shape(), Qt::SizeAllCursor);
    Move(At(150, 140));
    Release(At(150, 140));
    EXPECT_TRUE(Canvas().StatusText().isEmpty());
    // The travel of (30, 20), from (120, 120) to (150, 140), moves both selected frames by the
    // same amount.
    EXPECT_EQ(FrameOf(0), QRectF(130, 120, 50, 40));
    EXPECT_EQ(FrameOf(1), QRectF(230, 120, 50, 40));
    EXPECT_EQ(Data().selection, std::vector<int>({0, 1})) << "a drag keeps the whole selection";
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_FALSE(doc.IsInChange());
    doc.OnEditUndo();
    EXPECT_EQ(Bytes(), before);
}

TEST_F(CanvasMouse, GridHoldsTheDragUntilTheFirstStepAndAltInvertsIt)
{
    // Snapping is on with an 8-unit grid; the item's origin starts on the grid point (96, 96).
    CGridGuard grid(true, 8);
    Add(FilledRect(QRectF(96, 96, 40, 40)));   // group origin on a grid point
    Select({0});
    const int steps = Steps();
    // The travel of 3 puts the origin at 99, which rounds back to 96, the nearest multiple of 8.
    Drag(At(110, 110), At(113, 110));
    EXPECT_EQ(FrameOf(0), QRectF(96, 96, 40, 40));
    EXPECT_EQ(Steps(), steps) << "three pixels on an 8-pixel grid start no drag";

    // The same drag with Alt held moves freely.
    Press(At(110, 110));
    // Alt goes down only after the press, through the same notice path the application uses, so
    // the inversion is checked while the gesture runs.
    Modifier(0x12, true);
    Move(At(112, 110), Qt::AltModifier);
    Move(At(113, 110), Qt::AltModifier);
    Release(At(113, 110), Qt::AltModifier);
    Modifier(0x12, false);
    // With snapping inverted, the 3-unit travel moves the item freely from x 96 to 99.
    EXPECT_EQ(FrameOf(0), QRectF(99, 96, 40, 40));
    EXPECT_EQ(Steps(), steps + 1);

    // With snapping back on the group origin lands on the grid again.
    Drag(At(110, 110), At(121, 113));
    // The item now starts at (99, 96). A travel of (11, 3) aims at (110, 99), and the nearest grid
    // point to that is (112, 96).
    EXPECT_EQ(FrameOf(0).topLeft(), QPointF(112, 96));
}

TEST_F(CanvasMouse, ShiftKeepsTheLongerAxisAndATieMovesHorizontally)
{
    CGridGuard grid(false, 1);
    struct Case
    {
        QPoint travel;
        QPointF expected;
    };
    // Each case pairs a pointer travel with the expected shift of the item. Only the longer axis
    // is kept, and equal lengths, as in (25, 25) and (-30, 30), keep the horizontal one.
    const Case cases[] = {{{40, 10}, {40, 0}}, {{10, -40}, {0, -40}}, {{25, 25}, {25, 0}}, {{-30, 30}, {-30, 0}}};
    Add(FilledRect(QRectF(200, 200, 40, 40)));
    Select({0});
    for (const Case& c : cases) {
        // Encodes the travel as one number so that a failure shows which case it came from.
        SCOPED_TRACE(c.travel.x() * 1000 + c.travel.y());
        // The item is not moved back between cases, so each case measures from where the last one
        // left it.
        const QPointF start = FrameOf(0).topLeft();
        const QPoint from = At(start.x() + 20, start.y() + 20);
        Drag(from, from + c.travel, Qt::ShiftModifier);
        EXPECT_EQ(FrameOf(0).topLeft() - start, c.expected);
    }
}

TEST_F(CanvasMouse, CtrlInTheMiddleOfADragLeavesCopiesBelowAndReleasingItBringsBackAMove)
{
    CGridGuard grid(false, 1);
    Add(FilledRect(QRectF(100, 100, 40, 40)));
    Add(FilledRect(QRectF(300, 300, 40, 40)));   // an unselected item above it
    Select({0});
    const QByteArray before = Bytes();
    const int steps = Steps();
    const std::shared_ptr<CCItem> other = Data().items[1];

    // At this point the travel is (20, 10) from the press.
    Press(At(120, 120));
    Move(At(140, 130));
    Modifier(0x11, true);    // Ctrl down: the copy variant
    // With Ctrl down, a copy takes the dragged item's old index and stays at the old place. The
    // dragged item moves above every other item, the unselected one included, and the selection
    // follows it to index 2.
    ASSERT_EQ(Data().items.size(), 3u);
    EXPECT_EQ(FrameOf(0), QRectF(100, 100, 40, 40)) << "the copy stays at the old place";
    EXPECT_EQ(Data().items[1], other);
    EXPECT_EQ(FrameOf(2), QRectF(120, 110, 40, 40)) << "the dragged item is now on top";
    EXPECT_EQ(Data().selection, std::vector<int>({2}));

    Modifier(0x11, false);   // Ctrl up: back to a move
    // With Ctrl up, the copy is removed and the dragged item goes back to index 0, still the only
    // selection.
    ASSERT_EQ(Data().items.size(), 2u);
    EXPECT_EQ(Data().selection, std::vector<int>({0}));
    Move(At(150, 150), Qt::ControlModifier);   // Ctrl again by the mouse flags
    Release(At(150, 150), Qt::ControlModifier);
    ASSERT_EQ(Data().items.size(), 3u);
    EXPECT_EQ(FrameOf(0), QRectF(100, 100, 40, 40));
    // The release ends a travel of (30, 30), so the copy stays at (100, 100) and the moved item
    // lands at (130, 130).
    EXPECT_EQ(FrameOf(2), QRectF(130, 130, 40, 40));
    // However often Ctrl toggles during the drag, the gesture is one undo step, and that step
    // takes back the copy too.
    EXPECT_EQ(Steps(), steps + 1);
    doc.OnEditUndo();
    EXPECT_EQ(Bytes(), before);
}

TEST_F(CanvasMouse, DraggingPastTheWindowEdgeDoesNotScroll)
{
    CGridGuard grid(false, 1);
    // A 3000 × 3000 drawing is larger than the window, so the canvas could scroll if a drag made
    // it.
    Data().width = 3000;
    Data().height = 3000;
    Canvas().UpdateScrollBars();
    Add(FilledRect(QRectF(100, 100, 40, 40)));
    Select({0});
    const QPoint scroll = Canvas().ScrollPos();
    const QPoint from = At(120, 120);
    // A point 300 pixels right of and 200 pixels below the viewport's bottom-right corner, well
    // outside the window.
    const QPoint beyond(Port()->width() + 300, Port()->height() + 200);
    Press(from);
    Move(beyond);
    EXPECT_EQ(Canvas().ScrollPos(), scroll);
    Release(beyond);
    EXPECT_EQ(Canvas().ScrollPos(), scroll);
    // The window-pixel travel is added to canvas units unchanged, which assumes one pixel per unit
    // at the fixture's zoom; the item follows the pointer all the way past the edge.
    EXPECT_EQ(FrameOf(0).topLeft(), QPointF(100, 100) + QPointF(beyond - from));
}

// ---- right button ----------------------------------------------------------------------------

// Picks the entry with `text` of the pop-up menu that opens next, or closes
// the menu when text is empty.
void AnswerNextMenu(const QString& text, bool* seen, const std::function<void()>& whileOpen = {})
{
    // The callback runs on a later pass of the event loop, so it can find the popup that the drag
    // or drop opened.
    QTimer::singleShot(0, [text, seen, whileOpen] {
        QWidget* popup = QApplication::activePopupWidget();
        auto* menu = qobject_cast<QMenu*>(popup);
        if (!menu) {
            // When no menu is up yet, the callback schedules itself again and checks on the next
            // pass.
            AnswerNextMenu(text, seen, whileOpen);   // not open yet
            return;
        }
        *seen = true;
        if (whileOpen)
            whileOpen();
        for (QAction* action : menu->actions()) {
            // An empty text never matches any entry, so the loop falls through to close, which
            // acts as dismissing the menu.
            if (!text.isEmpty() && action->text() == text) {
                // The entry is made active and then confirmed with Return, as a keyboard user
                // would choose it.
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        menu->close();
    });
}

TEST_F(CanvasMouse, RightDragMenuCopiesMovesOrTakesTheDragBack)
{
    CGridGuard grid(false, 1);
    struct Case
    {
        QString choice;
        size_t items;
        bool restored;
    };
    // Each case gives the entry to pick, the number of items expected afterwards, and whether the
    // drawing and the undo history must come back unchanged.
    const Case cases[] = {
        {QStringLiteral("ここにコピー"), 2, false},
        {QStringLiteral("ここに移動"), 1, false},
        {QStringLiteral("キャンセル"), 1, true},
        {QString(), 1, true},   // dismissed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice.toStdString());
        Data().items.clear();
        Add(FilledRect(QRectF(100, 100, 40, 40)));
        Select({0});
        const QByteArray before = Bytes();
        const int steps = Steps();
        bool seen = false;
        QString shownWhileOpen = QStringLiteral("?");
        // The hook reads the status strip while the menu is up, so the check covers the strip as
        // it is shown then, not after the release.
        AnswerNextMenu(c.choice, &seen, [&] { shownWhileOpen = Canvas().ShownStatusText(); });
        // A right-button drag from (120, 120) to (160, 150), a travel of (40, 30).
        Drag(At(120, 120), At(160, 150), {}, Qt::RightButton);
        EXPECT_TRUE(shownWhileOpen.isEmpty()) << "the strip no longer says the drag runs while the menu is open";
        EXPECT_TRUE(seen);
        EXPECT_FALSE(doc.IsInChange());
        EXPECT_EQ(Data().items.size(), c.items);
        if (c.restored) {
            EXPECT_EQ(Bytes(), before);
            EXPECT_EQ(Steps(), steps);
        } else {
            // A copy adds the moved item at index 1 and leaves the original; a move leaves one
            // item at index 0. Either way the moved frame lands at (140, 130).
            EXPECT_EQ(FrameOf(int(c.items) - 1), QRectF(140, 130, 40, 40));
            EXPECT_EQ(Steps(), steps + 1);
        }
    }
}

TEST_F(CanvasMouse, RightClickOpensTheContextMenuOfTheItemKind)
{
    CGridGuard grid(false, 1);
    std::vector<std::pair<int, int>> shown;
    // The handler records the menu id and sub-menu instead of showing a menu, so each right click
    // can be checked without a popup.
    Canvas().SetContextMenuHandler(
        [&shown](const CCanvasMenu& menu, const QPoint&) { shown.emplace_back(menu.menuId, menu.subMenu); });
    Add(FilledRect(QRectF(20, 20, 60, 60)));
    auto star = std::make_shared<CCStarShapeItem>();
    star->SetFrame(QRectF(120, 20, 60, 60));
    star->fillOn = true;
    Add(star);
    Add(MakeLine({{220, 50}, {300, 50}}));
    struct Case
    {
        QPoint at;
        std::pair<int, int> menu;
    };
    // Each case pairs a press point with the expected id and sub-menu: the rectangle, the star,
    // the line and empty canvas each give a different id.
    const Case cases[] = {
        {At(50, 50), {388, 0}},
        {At(150, 55), {396, 0}},
        {At(260, 50), {361, 0}},   // the press selected a segment: "line"
        {At(500, 400), {360, 0}},
    };
    for (const Case& c : cases) {
        shown.clear();
        // The selection is cleared before each press, so the menu depends only on what the press
        // hits.
        Select({});
        Press(c.at, {}, Qt::RightButton);
        Release(c.at, {}, Qt::RightButton);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown.front(), c.menu);
    }
    // The id that the star gave has entries in CCanvasContextMenus, so it names a real menu.
    EXPECT_FALSE(CCanvasContextMenus::Menu(396, 0).entries.isEmpty());
}

// An item that acts at once when pressed while it is the only selection.
class CActingRect : public CCRectItem
{
public:
    // Whatever was hit, the item answers with an action. The action copies the whole parameter
    // into seen for the test to inspect and sets wantsContextMenu.
    std::shared_ptr<COnMouseSelectResultItem> OnMouseSelect(CPlexaDoc* doc, const CHitTestParam& param, int keys,
                                                            const std::shared_ptr<CHitTestResultItem>& hit) override
    {
        auto answer = std::make_shared<COnMouseSelectResultItem>();
        answer->action = [this](CCustomDragFncParam& p) {
            seen = p;
            p.wantsContextMenu = true;
        };
        Q_UNUSED(doc);
        Q_UNUSED(param);
        Q_UNUSED(keys);
        Q_UNUSED(hit);
        return answer;
    }
    // The last parameter the action received; it stays default-constructed until a press runs the
    // action.
    CCustomDragFncParam seen;
};

TEST_F(CanvasMouse, AnImmediateActionRunsAtThePressAndStartsNoGesture)
{
    CGridGuard grid(false, 1);
    Add(FilledRect(QRectF(20, 20, 40, 40)));
    auto acting = std::make_shared<CActingRect>();
    acting->SetFrame(QRectF(100, 100, 60, 60));
    acting->fillOn = true;
    Add(acting);
    // The acting item is made the only selection, the condition under which it acts on a press.
    Select({1});
    int menus = 0;
    Canvas().SetContextMenuHandler([&menus](const CCanvasMenu& menu, const QPoint&) {
        EXPECT_EQ(menu.menuId, 388);
        ++menus;
    });
    const int steps = Steps();
    Press(At(130, 130), Qt::ShiftModifier);
    EXPECT_FALSE(Canvas().Gesture().IsActive()) << "no gesture follows the action";
    // itemIndex is 1 because the acting rectangle was the second item added.
    EXPECT_EQ(acting->seen.itemIndex, 1);
    EXPECT_EQ(acting->seen.doc, &doc);
    EXPECT_EQ(acting->seen.keys & 0x5, 0x5) << "left button and Shift";
    // The hit point reaches the action in canvas units, not window pixels.
    EXPECT_EQ(acting->seen.hitParam.Point(), QPointF(130, 130));
    // wantsContextMenu made the canvas call the handler exactly once, with the menu of the
    // rectangle kind.
    EXPECT_EQ(menus, 1);
    Move(At(170, 170));
    // A later move and release belong to no gesture, so the frame stays and no undo step is added.
    Release(At(170, 170));
    EXPECT_EQ(FrameOf(1), QRectF(100, 100, 60, 60));
    EXPECT_EQ(Steps(), steps);
}

// ---- handles -------------------------------------------------------------------------------

TEST_F(CanvasMouse, HandleAndControlPointDragsAreOneUndoStepEach)
{
    CGridGuard grid(false, 1);
    Add(FilledRect(QRectF(100, 100, 100, 60)));
    auto round = std::make_shared<CCRoundRectItem>();
    round->SetFrame(QRectF(300, 100, 120, 80));
    round->radius = 20.0f;
    Add(round);

    Select({0});
    QByteArray before = Bytes();
    int steps = Steps();
    // (200, 130) is the middle of the right edge of the 100 × 60 frame at (100, 100).
    Hover(At(200, 130));   // hovering shows the handle's cursor
    EXPECT_EQ(Port()->cursor().shape(), Qt::SizeHorCursor);
    // The right-middle handle changes only the width: 100 + 40 = 140, and the vertical travel of
    // 40 is ignored.
    Drag(At(200, 130), At(240, 170));   // right middle handle
    EXPECT_EQ(FrameOf(0), QRectF(100, 100, 140, 60));
    EXPECT_EQ(Steps(), steps + 1);
    doc.OnEditUndo();
    EXPECT_EQ(Bytes(), before);

    Select({1});
    before = Bytes();
    steps = Steps();
    // The radius handle sits on the top edge at x + r = 300 + 20. Moving it 20 to the right
    // doubles the radius to 40 and leaves the frame alone.
    Drag(At(320, 100), At(340, 100));   // radius handle at (x + r, y)
    const auto* item = static_cast<const CCRoundRectItem*>(Data().items[1].get());
    EXPECT_FLOAT_EQ(item->radius, 40.0f);
    EXPECT_EQ(FrameOf(1), QRectF(300, 100, 120, 80));
    EXPECT_EQ(Steps(), steps + 1);
    doc.OnEditUndo();
    EXPECT_EQ(Bytes(), before);
}

TEST_F(CanvasMouse, CanvasFrameHandlesOnlyWithNothingSelected)
{
    CGridGuard grid(false, 1);
    UseSmallCanvas();
    Add(FilledRect(QRectF(10, 10, 40, 40)));
    // The bottom-right corner of the 400 × 300 canvas, half a unit inside it, where the canvas
    // border handle is.
    const QPoint corner = At(399.5, 299.5);

    Select({0});
    int steps = Steps();
    // While an item is selected, the same drag leaves the canvas size and the undo count alone.
    Drag(corner, corner + QPoint(50, 30));
    EXPECT_EQ(QSize(Data().width, Data().height), QSize(400, 300));
    EXPECT_EQ(Steps(), steps);

    Select({});
    const QByteArray before = Bytes();
    Drag(corner, corner + QPoint(50, 30));
    // With nothing selected, the corner travel of (50, 30) grows the canvas to 450 × 330 in one
    // undo step.
    EXPECT_EQ(QSize(Data().width, Data().height), QSize(450, 330));
    EXPECT_EQ(Steps(), steps + 1);
    doc.OnEditUndo();
    EXPECT_EQ(Bytes(), before);

    // The top-left handle moves the items along with the canvas origin.
    Drag(At(0, 0), At(0, 0) + QPoint(-20, -30));
    EXPECT_EQ(QSize(Data().width, Data().height), QSize(420, 330));
    EXPECT_EQ(FrameOf(0), QRectF(30, 40, 40, 40));
}

TEST_F(CanvasMouse, LinePointDragsFollowShiftAndCtrl)
{
    CGridGuard grid(false, 1);
    Add(MakeLine({{100, 100}, {200, 100}, {300, 200}}));
    Select({0});
    const QByteArray before = Bytes();
    const int steps = Steps();
    // Last point with Shift, pointer mostly to the right of point 1: it lands
    // on point 1's y.
    Drag(At(300, 200), At(380, 130), Qt::ShiftModifier);
    const auto* line = static_cast<const CCLineItemBase*>(Data().items[0].get());
    // Seen from point 1 at (200, 100), the pointer at (380, 130) is 180 across and 30 down, so x
    // follows to 380 and y is held at 100.
    EXPECT_EQ(Points(*line).back(), QPointF(380, 100));
    EXPECT_EQ(Steps(), steps + 1);
    doc.OnEditUndo();
    EXPECT_EQ(Bytes(), before);

    // Ctrl pressed while the end point is dragged fixes a corner there and
    // goes on with a new end; the whole drag is still one step.
    Select({0});
    Press(At(300, 200));
    Move(At(320, 230));
    // Ctrl arrives as a real key event during the drag, not through the Modifier helper.
    QTest::keyPress(&Canvas(), Qt::Key_Control);
    Move(At(330, 260));
    Release(At(330, 260));
    line = static_cast<const CCLineItemBase*>(Data().items[0].get());
    // The corner stays at (320, 230), where the pointer was when Ctrl went down, and the new end
    // point follows on to (330, 260).
    EXPECT_EQ(Points(*line), std::vector<QPointF>({{100, 100}, {200, 100}, {320, 230}, {330, 260}}));
    EXPECT_EQ(Steps(), steps + 1);
    doc.OnEditUndo();
    EXPECT_EQ(Bytes(), before);

    // Ctrl-press on a second point adds it; the drag moves both points.
    Select({0});
    // A plain click on point 0 selects that point without adding an undo step.
    Press(At(100, 100));
    Release(At(100, 100));
    Drag(At(200, 100), At(210, 120), Qt::ControlModifier);
    line = static_cast<const CCLineItemBase*>(Data().items[0].get());
    // The Ctrl press adds point 1 to the chosen points, and the travel of (10, 20) moves both:
    // (100, 100) to (110, 120) and (200, 100) to (210, 120).
    EXPECT_EQ(Points(*line), std::vector<QPointF>({{110, 120}, {210, 120}, {300, 200}}));
    // The two earlier gestures were each undone, so this drag alone brings the count to one above
    // the start.
    EXPECT_EQ(Steps(), steps + 1);
}

// ---- placement ------------------------------------------------------------------------------

TEST_F(CanvasMouse, EveryToolPlacesItsItemByClick)
{
    CGridGuard grid(false, 1);
    // Every tool index below Count is tried except the three named, each starting from an empty
    // drawing.
    for (int tool = 0; tool < CCTool::Count; ++tool) {
        if (tool == CCTool::Grid || tool == CCTool::Picture || tool == CCTool::Project)
            continue;   // these ask for a dialog or a file first
        SCOPED_TRACE(tool);
        Data().items.clear();
        Select({});
        const QByteArray before = Bytes();
        const int steps = Steps();
        ChooseTool(tool);
        // A click without travel places the prototype at the press. Afterwards the tool goes back
        // to Select and the prototype is cleared.
        Press(At(100, 100));
        Release(At(100, 100));
        EXPECT_EQ(doc.GetToolIndex(), CCTool::Select);
        EXPECT_EQ(doc.GetPrototype(), nullptr);
        ASSERT_EQ(Data().items.size(), 1u);
        EXPECT_EQ(Data().selection, std::vector<int>({0}));
        EXPECT_EQ(Steps(), steps + 1);
        EXPECT_FALSE(doc.IsInChange());
        const CCItem& item = *Data().items[0];
        if (const auto* line = KindCast<CCLineItemBase>(&item)) {
            ASSERT_GE(line->points.size(), 2u);
            // A connector goes round its corner on the way.
            const bool connector = tool == CCTool::ElbowConnector;
            EXPECT_EQ(line->points.front().Pos(), QPointF(100, 100));
            // A line placed by a click ends at (300, 300). An elbow connector adds corners between
            // its ends, so its last point is checked; for the other lines, the second point.
            EXPECT_EQ((connector ? line->points.back() : line->points[1]).Pos(), QPointF(300, 300));
        } else if (tool == CCTool::Text) {
            EXPECT_EQ(item.GetPosition(), QPointF(100, 100)) << "the empty text box waits for its text";
        } else if (KindCast<CCRectItemBase>(&item)) {
            EXPECT_EQ(FrameOf(0).topLeft(), QPointF(100, 100));
            // Shapes with a frame placed by a click get a default width of 128 units.
            EXPECT_FLOAT_EQ(FrameOf(0).width(), 128.0);
        }
        // Undoing the placement removes the item again, down to the exact bytes.
        doc.OnEditUndo();
        EXPECT_EQ(Bytes(), before);
    }
}

TEST_F(CanvasMouse, PlacementByDragSpansTheFrameAndADegenerateOneIsDiscarded)
{
    CGridGuard grid(false, 1);
    // These four tools place shapes with a frame, so a drag sets their frame directly.
    const int tools[] = {CCTool::Rect, CCTool::Ellipse, CCTool::Star, CCTool::ArrowRight};
    for (int tool : tools) {
        SCOPED_TRACE(tool);
        Data().items.clear();
        ChooseTool(tool);
        Drag(At(100, 100), At(180, 150));
        ASSERT_EQ(Data().items.size(), 1u);
        // The drag from (100, 100) to (180, 150) spans a frame of 80 × 50.
        EXPECT_EQ(FrameOf(0), QRectF(100, 100, 80, 50));
    }
    // A line drag ends where the pointer is.
    Data().items.clear();
    ChooseTool(CCTool::StraightLine);
    Drag(At(50, 60), At(150, 90));
    ASSERT_EQ(Data().items.size(), 1u);
    EXPECT_EQ(Points(*KindCast<CCLineItemBase>(Data().items[0].get())),
              std::vector<QPointF>({{50, 60}, {150, 90}}));

    // A frame dragged to no width is dropped again.
    Data().items.clear();
    ChooseTool(CCTool::Rect);
    // A drag straight down gives a frame of zero width, which is dropped: no item, no selection,
    // and no change left open.
    Drag(At(100, 100), At(100, 160));
    EXPECT_TRUE(Data().items.empty());
    EXPECT_TRUE(Data().selection.empty());
    EXPECT_FALSE(doc.IsInChange());
}

// ---- interrupted gestures ----------------------------------------------------------------------

TEST_F(CanvasMouse, LosingTheFocusMidDragClosesTheStepAsARelease)
{
    CGridGuard grid(false, 1);
    Add(FilledRect(QRectF(100, 100, 40, 40)));
    Select({0});
    const QByteArray before = Bytes();
    const int steps = Steps();
    Press(At(120, 120));
    Move(At(150, 150));
    ASSERT_TRUE(doc.IsInChange());
    // A focus-out of the kind sent when another window becomes active, delivered while the button
    // is still held.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(&Canvas(), &out);
    EXPECT_FALSE(doc.IsInChange());
    EXPECT_FALSE(Canvas().Gesture().IsActive());
    // The item keeps the travel of (30, 30) made before the focus was lost.
    EXPECT_EQ(FrameOf(0), QRectF(130, 130, 40, 40));
    EXPECT_EQ(Steps(), steps + 1);
    Release(At(150, 150));   // the late release belongs to no gesture
    EXPECT_EQ(Steps(), steps + 1);
    doc.OnEditUndo();
    EXPECT_EQ(Bytes(), before);
}

// Escape while the button is held takes every kind of gesture back whole:
// the drawing's bytes, the undo history and the modified mark are as before
// the press, and the rest of the drag does nothing until the release.
TEST_F(CanvasMouse, EscapeDuringADragCancelsTheWholeGesture)
{
    CGridGuard grid(false, 1);
    struct Case
    {
        const char* name;
        int tool;                 // armed before the press (-1: none)
        std::vector<int> selection;
        QPointF press;            // canvas units
        bool changeOpens;         // the drag opens an edit before Escape
        bool storedMidDrag;       // the drawing's bytes change before the release
    };
    const Case cases[] = {
        {"move", -1, {0}, {120, 120}, true, true},
        {"copy with Ctrl", -1, {0}, {120, 120}, true, true},
        {"resize by a handle", -1, {0}, {140, 120}, true, false},
        {"placement", CCTool::Rect, {}, {250, 200}, true, true},
        {"rubber band", -1, {}, {90, 90}, false, true},
        {"canvas border", -1, {}, {399.5, 299.5}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseSmallCanvas();
        Data().items.clear();
        Add(FilledRect(QRectF(100, 100, 40, 40)));
        Select(c.selection);
        // The tool is reset for each case, so a tool armed by an earlier case cannot carry over
        // into this one.
        doc.SetTool(CCTool::Select, nullptr);
        if (c.tool >= 0)
            ChooseTool(c.tool);
        const QByteArray before = Bytes();
        const int steps = Steps();
        const bool modified = doc.IsModified();
        // Only the copy case holds Ctrl through the whole gesture; it is found by its name.
        const Qt::KeyboardModifiers mods = std::string(c.name) == "copy with Ctrl" ? Qt::ControlModifier
                                                                                  : Qt::NoModifier;
        // In canvas units, (140, 120) is the right-middle handle of the 40 × 40 square, (90, 90)
        // is empty canvas, and (399.5, 299.5) is the canvas corner handle.
        const QPoint press = At(c.press.x(), c.press.y());
        Press(press, mods);
        // Two moves carry the gesture well past its start before Escape comes.
        Move(press + QPoint(10, 10), mods);
        Move(press + QPoint(60, 60), mods);
        EXPECT_EQ(doc.IsInChange(), c.changeOpens);
        // Handle and border drags leave the stored bytes unchanged until the release; the other
        // cases write them at once.
        EXPECT_EQ(Bytes() != before, c.storedMidDrag);
        QTest::keyClick(&Canvas(), Qt::Key_Escape);
        EXPECT_FALSE(doc.IsInChange());
        EXPECT_EQ(Bytes(), before) << "taken back at once";
        // Moves and the release after Escape must do nothing.
        Move(press + QPoint(90, 90), mods);
        Release(press + QPoint(90, 90), mods);
        EXPECT_FALSE(Canvas().Gesture().IsActive());
        EXPECT_EQ(Bytes(), before);
        EXPECT_EQ(Steps(), steps);
        EXPECT_EQ(doc.IsModified(), modified);
        // In the placement case the armed tool also goes back to Select when the gesture is
        // cancelled.
        EXPECT_EQ(doc.GetToolIndex(), int(CCTool::Select));
        EXPECT_TRUE(Canvas().StatusText().isEmpty());
        }
}

// ---- drop target ------------------------------------------------------------------------------

TEST_F(CanvasMouse, ItemsDraggedFromAnotherCanvasDropCentredAndOutsideTheCanvasAreRefused)
{
    CGridGuard grid(false, 1);
    UseSmallCanvas();
    CDraggedRect dragged;
    CCanvasItemMimeData& mime = dragged.mime;
    const int steps = Steps();

    struct Case
    {
        QPoint at;
        Qt::KeyboardModifiers mods;
        bool accepted;
        Qt::DropAction action;
    };
    // Points to the right of and above the 400 × 300 canvas are refused. A point on the canvas is
    // a move, or a copy when Ctrl is held.
    const Case cases[] = {
        {At(500, 100), {}, false, Qt::IgnoreAction},            // right of the canvas
        {At(100, -20), {}, false, Qt::IgnoreAction},            // above it
        {At(200, 150), {}, true, Qt::MoveAction},
        {At(100, 80), Qt::ControlModifier, true, Qt::CopyAction},
    };
    // Counts the accepted drops so far; each one must add exactly one item and one undo step.
    size_t expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.x());
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(c.at, offered, &mime, Qt::LeftButton, c.mods);
        QApplication::sendEvent(Port(), &enter);
        // Taken everywhere, so the drag is followed into the canvas; beside
        // it without a drop action.
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_EQ(enter.dropAction(), c.action);
        QDropEvent drop(QPointF(c.at), offered, &mime, Qt::LeftButton, c.mods);
        QApplication::sendEvent(Port(), &drop);
        EXPECT_EQ(drop.isAccepted(), c.accepted);
        if (c.accepted) {
            ++expected;
            EXPECT_EQ(drop.dropAction(), c.action);
            const QPointF centre = Canvas().WindowToCanvas(QPointF(c.at));
            // The dropped item is centred on the drop point in canvas units and becomes the only
            // selection.
            EXPECT_EQ(FrameOf(int(expected) - 1).center(), centre);
            EXPECT_EQ(Data().selection, std::vector<int>({int(expected) - 1}));
        }
        EXPECT_EQ(Data().items.size(), expected);
        EXPECT_EQ(Steps(), steps + int(expected));
    }
    // The bounds are compared with a fresh rectangle of the same frame, so a change made to the
    // source drawing would show.
    EXPECT_EQ(dragged.items->items.front()->GetBounds(), FilledRect(QRectF(10, 10, 40, 20))->GetBounds())
        << "the dragged items themselves stay untouched";

    // A right-button drop asks first: copy, or nothing when dismissed.
    for (const bool choose : {true, false}) {
        SCOPED_TRACE(choose);
        bool seen = false;
        // For a right-button drop the canvas asks first: the copy entry accepts the drop as a
        // copy, and dismissing the menu refuses it.
        AnswerNextMenu(choose ? QStringLiteral("ここにコピー") : QString(), &seen);
        const QPoint at = At(300, 200);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::RightButton, {});
        QApplication::sendEvent(Port(), &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &mime, Qt::RightButton, {});
        QApplication::sendEvent(Port(), &drop);
        EXPECT_TRUE(seen);
        EXPECT_EQ(drop.isAccepted(), choose);
        if (choose) {
            ++expected;
            EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
        }
        EXPECT_EQ(Data().items.size(), expected);
        EXPECT_EQ(Steps(), steps + int(expected));
    }
}

// Qt sends the moves of a drag only to a widget that took its enter: a file
// dragged in from beside the canvas rectangle must still drop on the canvas.
// The events go through the application, which keeps the drag's target.
TEST_F(CanvasMouse, ADragEnteringBesideTheCanvasIsFollowedOntoIt)
{
    CGridGuard grid(false, 1);
    UseSmallCanvas();
    CDraggedRect dragged;
    CCanvasItemMimeData& mime = dragged.mime;
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    const int steps = Steps();

    // (500, 100) lies to the right of the 400 × 300 canvas.
    const QPoint beside = At(500, 100);
    QDragEnterEvent enter(beside, offered, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(Port(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::IgnoreAction);
    QDragMoveEvent stillBeside(beside + QPoint(0, 10), offered, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(Port(), &stillBeside);
    // A move that is still beside the canvas is not accepted, but the drag stays with the canvas.
    EXPECT_FALSE(stillBeside.isAccepted());

    const QPoint inside = At(200, 150);
    QDragMoveEvent onCanvas(inside, offered, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(Port(), &onCanvas);
    EXPECT_TRUE(onCanvas.isAccepted()) << "the move onto the canvas reaches it";
    EXPECT_EQ(onCanvas.dropAction(), Qt::MoveAction);
    QDropEvent drop(QPointF(inside), offered, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(Port(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(Data().items.size(), 1u);
    EXPECT_EQ(FrameOf(0).center(), Canvas().WindowToCanvas(QPointF(inside)));
    // The drop made after the drag came onto the canvas places one item, centred at the drop
    // point, in one undo step.
    EXPECT_EQ(Steps(), steps + 1);
}

TEST_F(CanvasMouse, TextFromAnotherProgramDropsAsOneTextItemAndUnknownDataIsRefused)
{
    CGridGuard grid(false, 1);
    UseSmallCanvas();
    const int steps = Steps();
    const QPoint at = At(200, 150);

    QMimeData unknown;
    unknown.setData(QStringLiteral("application/x-unknown"), "x");
    // An unknown format is refused already at the enter.
    QDragEnterEvent refused(at, Qt::CopyAction, &unknown, Qt::LeftButton, {});
    QApplication::sendEvent(Port(), &refused);
    EXPECT_FALSE(refused.isAccepted());

    QMimeData text;
    text.setText(QStringLiteral("ドロップ"));
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(Port(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    // Ctrl held at the drop makes it a copy.
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(Port(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    ASSERT_EQ(Data().items.size(), 1u);
    const auto* item = KindCast<CCTextItem>(Data().items[0].get());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetText(), QStringLiteral("ドロップ"));
    EXPECT_EQ(Data().selection, std::vector<int>({0}));
    EXPECT_EQ(Steps(), steps + 1);
}

// ---- plain gesture rules ---------------------------------------------------------------------

TEST(CanvasMoveDrag, TargetConstrainsAndSnapsOnlyTheMovingAxes)
{
    // A grid of its own, not the application's, so no guard is needed.
    CGridSettings grid;
    grid.gridOn = true;
    grid.presets[0] = CGridPreset{10, 10, 0, 0};
    CCData data;
    auto item = std::make_shared<CCRectItem>();
    // The item's origin (3, 7) is off the 10-unit grid.
    item->SetFrame(QRectF(3, 7, 20, 20));
    data.items.push_back(item);
    data.selection = {0};
    CCanvasMoveDrag drag;
    // CollectRefs takes the selected items from the data; their group origin is where every Target
    // is measured from.
    drag.CollectRefs(data);
    ASSERT_EQ(drag.GroupOrigin(), QPointF(3, 7));
    struct Case
    {
        QPointF travel;
        bool shift;
        QPointF target;
    };
    // Worked cases: (3, 7) + (14, 2) = (17, 9) snaps to (20, 10). With Shift only x moves, 17 to
    // 20, and y keeps 7 unsnapped. (2, 14) with Shift moves y to 21, which snaps to 20. The tie
    // (6, 6) moves x to 9, which snaps to 10. (1, 1) gives (4, 8), which snaps to (0, 10).
    const Case cases[] = {
        {{14, 2}, false, {20, 10}},
        {{14, 2}, true, {20, 7}},      // y neither moves nor snaps
        {{2, 14}, true, {3, 20}},
        {{6, 6}, true, {10, 7}},       // a tie moves horizontally
        {{1, 1}, false, {0, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drag.Target(c.travel, c.shift, grid), c.target) << c.travel.x() << "," << c.travel.y();
    // Off the grid the first pixel of travel starts the drag.
    grid.gridOn = false;
    // With the grid off, a single unit of travel is enough to start the drag.
    EXPECT_TRUE(drag.WouldStart({1, 0}, false, grid));
}

} // namespace
