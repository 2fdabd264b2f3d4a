// Text selection by mouse, the text clipboard and text drag and drop in the
// real canvas window, driven with QTest on a real document: presses,
// Shift-presses and double clicks select characters, the cursor follows what
// lies under the pointer, the edit commands act on the edited text, and text
// dragged between text boxes moves in one undo step.

#include "CanvasViewTest.h"

#include "../text/TextTestSupport.h"

#include "canvas/CPlexaCtrl.h"
#include "canvas/CPlexaView.h"
#include "colour/CCheckerBackground.h"
#include "document/CPlexaDoc.h"
#include "document/CUndoBuffer.h"
#include "items/CCmdMsgResultItem.h"
#include "items/CGridSettings.h"
#include "model/CCData.h"
#include "platform/CClipboardFormats.h"
#include "platform/CCommandIds.h"
#include "text/CCTextItem.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

constexpr int kCopy = CCommandIds::ID_EDIT_COPY;
constexpr int kCut = CCommandIds::ID_EDIT_CUT;
constexpr int kPaste = CCommandIds::ID_EDIT_PASTE;


class CanvasTextMouse : public CanvasViewTest
{
protected:
    void SetUp() override
    {
        CanvasViewTest::SetUp();
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        Canvas().SetDragRunner({});
        CanvasViewTest::TearDown();
    }

    CCTextItem& Text(int index) const { return static_cast<CCTextItem&>(*Data().items.at(size_t(index))); }

    int AddText(const QString& text, QPointF anchor)
    {
        auto item = MakeText(text);
        item->editing = false;
        item->anchor = {float(anchor.x()), float(anchor.y())};
        Data().items.push_back(item);
        doc.UpdateAllViews(CPlexaDoc::HintReplaced);
        return int(Data().items.size()) - 1;
    }
    // The window pixel in the middle of the character at (line, ch), shifted
    // by `dx` canvas pixels.
    QPoint CharAt(int index, int line, int ch, double dx = 0.0) const
    {
        const CCTextItem& item = Text(index);
        const CCTextLine& l = *item.lines[size_t(line)];
        const double x = (item.XOfPosition({line, ch}) + item.XOfPosition({line, ch + 1})) / 2.0 + dx;
        return Canvas().CanvasToWindow(QPointF(x, l.origin.y() + l.box.height() / 2.0)).toPoint();
    }
    // The window pixel on the caret position (line, ch).
    QPoint Boundary(int index, int line, int ch) const
    {
        const CCTextItem& item = Text(index);
        const CCTextLine& l = *item.lines[size_t(line)];
        return Canvas().CanvasToWindow(QPointF(item.XOfPosition({line, ch}), l.origin.y() + l.box.height() / 2.0))
            .toPoint();
    }
    void Click(QPoint p, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(Port(), Qt::LeftButton, mods, p);
        QTest::mouseRelease(Port(), Qt::LeftButton, mods, p);
    }
    // QTest's double click ends with the button still down.
    void DoubleClick(QPoint p)
    {
        QTest::mouseDClick(Port(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(Port(), Qt::LeftButton, {}, p);
    }
    Qt::CursorShape CursorAt(QPoint p)
    {
        Hover(p);
        return Port()->cursor().shape();
    }
    bool Enabled(int id) const
    {
        CCmdUI ui;
        return Canvas().UpdateCommandUI(id, ui) && ui.enabled;
    }
    // A drag loop in place of the system's: the drop events go to this
    // canvas at `target`.
    void DropAt(QPoint target, Qt::KeyboardModifiers mods = {})
    {
        Canvas().SetDragRunner([this, target, mods](QDrag& drag) {
            const Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction;
            QDragEnterEvent enter(target, allowed, drag.mimeData(), Qt::LeftButton, mods);
            QApplication::sendEvent(Port(), &enter);
            if (!enter.isAccepted())
                return Qt::IgnoreAction;
            QDropEvent drop(QPointF(target), allowed, drag.mimeData(), Qt::LeftButton, mods);
            QApplication::sendEvent(Port(), &drop);
            return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
        });
    }
};

} // namespace

TEST_F(CanvasTextMouse, PressShiftPressAndDoubleClickSelectCharactersAndWords)
{
    const int a = AddText(QStringLiteral("alpha beta gamma\nsecond line"), {60, 80});
    const int steps = Steps();
    // A press on a character of an unselected text selects the item and puts
    // the caret there at once.
    QTest::mousePress(Port(), Qt::LeftButton, {}, CharAt(a, 0, 1, -2));
    EXPECT_EQ(Data().selection, std::vector<int>({a}));
    EXPECT_TRUE(Text(a).editing);
    EXPECT_EQ(Text(a).caret, CCTextPosition({0, 1}));
    EXPECT_TRUE(Canvas().IsCaretShown());
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, CharAt(a, 0, 1, -2));

    Click(CharAt(a, 1, 2, 2), Qt::ShiftModifier);
    EXPECT_EQ(Text(a).SelectedText(), QStringLiteral("lpha beta gamma\r\nsec"));

    DoubleClick(CharAt(a, 0, 7));
    EXPECT_EQ(Text(a).SelectedText(), QStringLiteral("beta"));
    EXPECT_EQ(Steps(), steps) << "selecting opens no undo step";
}

TEST_F(CanvasTextMouse, DraggingAfterADoubleClickSelectsWholeWords)
{
    const int a = AddText(QStringLiteral("alpha beta gamma"), {60, 80});
    Click(CharAt(a, 0, 7));
    QTest::mouseDClick(Port(), Qt::LeftButton, {}, CharAt(a, 0, 7));
    // The second press of a double click is the double-click event; the drag
    // goes on from it while the button is held.
    QTest::mouseEvent(QTest::MouseMove, Port(), Qt::NoButton, {}, CharAt(a, 0, 3));
    QTest::mouseEvent(QTest::MouseMove, Port(), Qt::NoButton, {}, CharAt(a, 0, 1));
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, CharAt(a, 0, 1));
    EXPECT_EQ(Text(a).SelectedText(), QStringLiteral("alpha beta"));
}

TEST_F(CanvasTextMouse, TheCursorShowsTheIBeamTheArrowAndTheMoveCursor)
{
    const int a = AddText(QStringLiteral("alpha beta"), {60, 80});
    EXPECT_EQ(CursorAt(CharAt(a, 0, 2)), Qt::IBeamCursor);
    DoubleClick(CharAt(a, 0, 7));
    EXPECT_EQ(CursorAt(CharAt(a, 0, 7)), Qt::ArrowCursor);
    EXPECT_EQ(CursorAt(CharAt(a, 0, 2)), Qt::IBeamCursor);
    const QRectF box = Text(a).TextBox();
    EXPECT_EQ(CursorAt(Canvas().CanvasToWindow(QPointF(box.center().x(), box.top() - 6)).toPoint()),
              Qt::SizeAllCursor);
}

TEST_F(CanvasTextMouse, CopyCutAndPasteActOnTheEditedTextInUndoSteps)
{
    const int a = AddText(QStringLiteral("one two"), {60, 80});
    const int b = AddText(QStringLiteral("[]"), {60, 200});
    Click(CharAt(a, 0, 5));
    EXPECT_FALSE(Enabled(kCopy)) << "nothing selected in the text";
    EXPECT_FALSE(Enabled(kPaste)) << "an empty clipboard";
    DoubleClick(CharAt(a, 0, 5));
    ASSERT_TRUE(Enabled(kCopy));

    const int steps = Steps();
    ASSERT_TRUE(Canvas().OnCommand(kCopy));
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->text(), QStringLiteral("two"));
    EXPECT_TRUE(offered->hasFormat(CClipboardFormats::kCTextMime));
    EXPECT_EQ(Steps(), steps) << "copy changes nothing";
    EXPECT_EQ(Data().items.size(), 2u) << "the items stay where they are";

    ASSERT_TRUE(Canvas().OnCommand(kCut));
    EXPECT_EQ(Text(a).GetText(), QStringLiteral("one "));
    EXPECT_EQ(Steps(), steps + 1);

    Click(Boundary(b, 0, 1));
    ASSERT_TRUE(Enabled(kPaste));
    ASSERT_TRUE(Canvas().OnCommand(kPaste));
    EXPECT_EQ(Text(b).GetText(), QStringLiteral("[two]"));
    EXPECT_EQ(Steps(), steps + 2);
    doc.OnCommand(CPlexaDoc::ID_EDIT_UNDO);
    EXPECT_EQ(Text(b).GetText(), QStringLiteral("[]"));

    // A private record that does not load pastes nothing and opens no step.
    auto* bad = new QMimeData;
    bad->setData(CClipboardFormats::kCTextMime, QByteArray("\x55\x02\x00\xff\xff\xff\x7f", 7));
    QGuiApplication::clipboard()->setMimeData(bad);
    const int before = Steps();
    Click(Boundary(b, 0, 1));
    Canvas().OnCommand(kPaste);
    EXPECT_EQ(Text(b).GetText(), QStringLiteral("[]"));
    EXPECT_EQ(Steps(), before);
}

TEST_F(CanvasTextMouse, DroppingTheSelectionInsideItselfDoesNothing)
{
    const int a = AddText(QStringLiteral("alpha beta gamma"), {60, 80});
    DoubleClick(CharAt(a, 0, 7));
    ASSERT_EQ(Text(a).SelectedText(), QStringLiteral("beta"));
    const int steps = Steps();
    for (const int ch : {6, 8, 10}) {
        DropAt(Boundary(a, 0, ch));
        QTest::mousePress(Port(), Qt::LeftButton, {}, CharAt(a, 0, 7));
        QTest::mouseRelease(Port(), Qt::LeftButton, {}, CharAt(a, 0, 7));
        EXPECT_EQ(Text(a).GetText(), QStringLiteral("alpha beta gamma")) << ch;
        EXPECT_EQ(Steps(), steps);
        DoubleClick(CharAt(a, 0, 7));
    }
}

TEST_F(CanvasTextMouse, MovingTextWithinItsBoxAndIntoAnotherBoxIsOneUndoStep)
{
    const int a = AddText(QStringLiteral("alpha beta gamma"), {60, 80});
    const int b = AddText(QStringLiteral("moved"), {60, 200});
    // Within its own box: "beta" goes behind "gamma".
    DoubleClick(CharAt(a, 0, 7));
    int steps = Steps();
    DropAt(Boundary(a, 0, 16));
    QTest::mousePress(Port(), Qt::LeftButton, {}, CharAt(a, 0, 7));
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, CharAt(a, 0, 7));
    EXPECT_EQ(Text(a).GetText(), QStringLiteral("alpha  gammabeta"));
    EXPECT_EQ(Text(a).SelectedText(), QStringLiteral("beta"));
    EXPECT_EQ(Steps(), steps + 1);

    ASSERT_EQ(Data().items.size(), 2u);
    // The whole text of the second box into the first: the emptied box
    // leaves the drawing in the same step.
    Click(CharAt(b, 0, 0));
    ASSERT_EQ(Data().selection, std::vector<int>({b}));
    ASSERT_TRUE(Canvas().OnCommand(57642));   // select all
    ASSERT_EQ(Text(b).SelectedText(), QStringLiteral("moved"));
    steps = Steps();
    DropAt(Boundary(a, 0, 0));
    const QPoint onB = CharAt(b, 0, 2);
    QTest::mousePress(Port(), Qt::LeftButton, {}, onB);
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, onB);   // the box is gone by now
    ASSERT_EQ(Data().items.size(), 1u);
    EXPECT_EQ(Text(0).GetText(), QStringLiteral("movedalpha  gammabeta"));
    EXPECT_EQ(Data().selection, std::vector<int>({0}));
    EXPECT_EQ(Steps(), steps + 1);
    doc.OnCommand(CPlexaDoc::ID_EDIT_UNDO);
    ASSERT_EQ(Data().items.size(), 2u);
    EXPECT_EQ(Text(0).GetText(), QStringLiteral("alpha  gammabeta"));
    EXPECT_EQ(Text(1).GetText(), QStringLiteral("moved"));
}

TEST_F(CanvasTextMouse, TextFromAnotherProgramDropsAtTheCharacterAndEndsSelected)
{
    const int a = AddText(QStringLiteral("ab"), {60, 80});
    const int steps = Steps();
    QMimeData text;
    text.setText(QStringLiteral("外から"));
    const QPoint at = Boundary(a, 0, 1);
    QDragEnterEvent enter(at, Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(Port(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    EXPECT_TRUE(Canvas().TextDropTarget().accepted);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(Port(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    ASSERT_EQ(Data().items.size(), 1u);
    EXPECT_EQ(Text(a).GetText(), QStringLiteral("a外からb"));
    EXPECT_EQ(Text(a).SelectedText(), QStringLiteral("外から"));
    EXPECT_EQ(Steps(), steps + 1);
}
