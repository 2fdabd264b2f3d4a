// Keys, typed text, the input method and the view bars' rotate and scale
// series in the real canvas window, driven with QTest key events and
// hand-built QInputMethodEvents on a real document. Every edit is checked
// against the saved project bytes and the undo buffer.

#include "CanvasViewTest.h"

#include "archive/CArchive.h"
#include "canvas/CPlexaCtrl.h"
#include "canvas/CPlexaView.h"
#include "canvas/CPlexaViewBar.h"
#include "canvas/CPlexaViewBar2.h"
#include "colour/CCheckerBackground.h"
#include "document/CPlexaDoc.h"
#include "document/CUndoBuffer.h"
#include "items/CCRectItem.h"
#include "items/CGridSettings.h"
#include "items/CKeyInputResultItem.h"
#include "model/CCData.h"
#include "model/CCItemFactory.h"
#include "platform/CCommandIds.h"
#include "platform/CSystemBeep.h"
#include "text/CCTextItem.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <bit>
#include <limits>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

// The rectangle gets a solid fill so that it shows in grabbed frames.
std::shared_ptr<CCRectItem> Rect(const QRectF& frame)
{
    auto item = std::make_shared<CCRectItem>();
    item->SetFrame(frame);
    item->fillOn = true;
    item->fill = CCColorSpec::SolidColor(0xFF3366CCu);
    return item;
}

// A rectangle that records the keys the canvas offers it and answers none,
// so that the canvas nudges it.
class CKeyRecordingRect : public CCRectItem
{
public:
    // A copy shares the `seen` vector, since copying a shared_ptr shares its pointee. Keys stay
    // readable through the vector after the canvas replaces the item with clones.
    std::shared_ptr<CCItem> Clone() const override { return std::make_shared<CKeyRecordingRect>(*this); }
    // Every key is recorded before the nullptr answer.
    std::shared_ptr<CKeyInputResultItem> ClassifyKey(CPlexaDoc*, const CCKeyInput& key) override
    {
        seen->push_back(key);
        return nullptr;
    }
    // The test keeps its own copy of this pointer, so it can read keys after the document swaps in
    // clones.
    std::shared_ptr<std::vector<CCKeyInput>> seen = std::make_shared<std::vector<CCKeyInput>>();
};

class CanvasKeyboard : public CanvasViewTest
{
protected:
    // The window is made active and the canvas focused so that QTest key events reach it. The
    // items are cleared so each test starts on an empty document.
    void SetUp() override
    {
        CanvasViewTest::SetUp();
        QApplication::setActiveWindow(view.get());
        Canvas().setFocus();
        Data().items.clear();
    }

    // `last` closes the series. Steps with `last` false stay in one open undo step.
    void Rotate(float step, bool last)
    {
        Canvas().RotateSelection(step, last);
    }
    void Scale(float factor, bool last)
    {
        Canvas().ScaleSelection(factor, last);
    }
    // Places an empty text box with the text tool, as the user does.
    std::shared_ptr<CCTextItem> PlaceText(double x, double y)
    {
        doc.SetTool(CCTool::Text, CCItemFactory::CreateItemForTool(CCTool::Text));
        // The click uses the viewport's coordinates, which At provides.
        QTest::mouseClick(Canvas().viewport(), Qt::LeftButton, {}, At(x, y));
        return Text();
    }
    // Returns nullptr unless exactly one item is selected.
    std::shared_ptr<CCTextItem> Text() const
    {
        return Data().selection.size() == 1 ? KindCast<CCTextItem>(Data().items[size_t(Data().selection[0])])
                                            : nullptr;
    }
};

// ---- the caret --------------------------------------------------------------------------

// Typing moves the caret character by character: what the window shows after
// each key is what a full repaint shows, with no bar left at an old place.
TEST_F(CanvasKeyboard, TheCaretLeavesNoBarBehindWhenTypingMovesIt)
{
    ASSERT_TRUE(PlaceText(100, 100));
    for (const QChar c : QStringLiteral("abcdefgh")) {
        SCOPED_TRACE(QString(c).toStdString());
        // The bar shows only while the blink is on.
        ASSERT_TRUE(QTest::qWaitFor([this] { return Canvas().CaretPhase(); }, 2000));
        QTest::keyClicks(&Canvas(), QString(c));
        ASSERT_TRUE(Canvas().IsCaretShown());
        const QImage shown = Canvas().ShownFrame();
        // The incremental frame must match a full repaint pixel for pixel.
        Canvas().RepaintWindowRect(Canvas().viewport()->rect(), true, true);
        EXPECT_EQ(shown, Canvas().ShownFrame());
    }
}

// ---- nudging ---------------------------------------------------------------------------

TEST_F(CanvasKeyboard, TenArrowPressesMoveTenUnitsInOneUndoStepAndAPointerMoveStartsANewOne)
{
    Add(Rect(QRectF(100, 100, 50, 40)));
    Add(Rect(QRectF(300, 100, 50, 40)));
    Select({0, 1});
    const QByteArray before = Bytes();
    const int steps = Steps();
    // The ten presses add up to 10 units and are merged into one undo step.
    for (int i = 0; i < 10; ++i)
        Key(Qt::Key_Right);
    EXPECT_EQ(FrameOf(0), QRectF(110, 100, 50, 40));
    EXPECT_EQ(FrameOf(1), QRectF(310, 100, 50, 40));
    EXPECT_EQ(Steps(), steps + 1);

    // The zoom does not change the step: still one canvas unit per press.
    Canvas().SetZoomAt(200.0, QPointF(0, 0));
    Key(Qt::Key_Up);
    Key(Qt::Key_Left);
    // 110 − 1 = 109 and 100 − 1 = 99, still in the same step.
    EXPECT_EQ(FrameOf(0), QRectF(109, 99, 50, 40));
    EXPECT_EQ(Steps(), steps + 1);

    // A pointer move ends the run of nudges, so the next key press opens a second step.
    QMouseEvent hover(QEvent::MouseMove, QPointF(5, 5), Canvas().viewport()->mapToGlobal(QPointF(5, 5)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Canvas().viewport(), &hover);
    Key(Qt::Key_Down);
    EXPECT_EQ(FrameOf(0), QRectF(109, 100, 50, 40));
    EXPECT_EQ(Steps(), steps + 2);

    // The first undo takes back only the Down press; the second restores the saved bytes exactly.
    doc.OnEditUndo();
    EXPECT_EQ(FrameOf(0), QRectF(109, 99, 50, 40));
    doc.OnEditUndo();
    EXPECT_EQ(Bytes(), before);
}

TEST_F(CanvasKeyboard, HeldKeysReachTheItemAsRepeatsAndNothingMovesWithoutASelection)
{
    auto recorder = std::make_shared<CKeyRecordingRect>();
    recorder->SetFrame(QRectF(100, 100, 50, 40));
    // The vector is kept apart from the item because the item itself is replaced as it moves.
    const auto seen = recorder->seen;
    Add(recorder);
    Select({0});
    // The presses run: press, press with no release, an auto-repeat event, release, press. That is
    // four presses, flagged as repeats false, true, true, false.
    QTest::keyPress(&Canvas(), Qt::Key_Right);
    QTest::keyPress(&Canvas(), Qt::Key_Right);   // held: no release between
    QKeyEvent autoRepeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&Canvas(), &autoRepeat);
    QTest::keyRelease(&Canvas(), Qt::Key_Right);
    QTest::keyPress(&Canvas(), Qt::Key_Right);
    QTest::keyRelease(&Canvas(), Qt::Key_Right);
    ASSERT_EQ(seen->size(), 4u);
    const bool expected[] = {false, true, true, false};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ((*seen)[i].vk, 0x27);
        EXPECT_EQ((*seen)[i].repeat, expected[i]) << i;
    }
    // Four presses move 100 to 104.
    EXPECT_EQ(FrameOf(0), QRectF(104, 100, 50, 40)) << "each repeated key moves one unit";

    // The focus coming back forgets held keys.
    QTest::keyPress(&Canvas(), Qt::Key_Left);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&Canvas(), &out);
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(&Canvas(), &in);
    QTest::keyPress(&Canvas(), Qt::Key_Left);
    EXPECT_FALSE(seen->back().repeat);

    // With nothing selected, a key changes neither the bytes nor the undo buffer.
    Select({});
    const QByteArray before = Bytes();
    const int steps = Steps();
    Key(Qt::Key_Down);
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(Steps(), steps);
}

TEST_F(CanvasKeyboard, EscapeCancelsThePaletteTool)
{
    doc.SetTool(CCTool::Rect, CCItemFactory::CreateItemForTool(CCTool::Rect));
    ASSERT_EQ(doc.GetToolIndex(), CCTool::Rect);
    // Escape returns to the select tool and drops the prototype.
    Key(Qt::Key_Escape);
    EXPECT_EQ(doc.GetToolIndex(), CCTool::Select);
    EXPECT_EQ(doc.GetPrototype(), nullptr);
}

// ---- typing ----------------------------------------------------------------------------

TEST_F(CanvasKeyboard, TypingIntoAPlacedTextBoxTakesAsciiJapaneseBackspaceAndCaretKeys)
{
    const std::shared_ptr<CCTextItem> placed = PlaceText(100, 100);
    ASSERT_TRUE(placed && placed->editing) << "the text tool leaves an edited text box";
    const int steps = Steps();
    // The three characters make one undo step, and the text sent next joins it.
    QTest::keyClicks(&Canvas(), QStringLiteral("abc"));
    EXPECT_EQ(Text()->GetText(), QStringLiteral("abc"));
    EXPECT_EQ(Steps(), steps + 1) << "typing is one undo step";
    SendText(QStringLiteral("日本"));
    EXPECT_EQ(Text()->GetText(), QStringLiteral("abc日本"));
    EXPECT_EQ(Steps(), steps + 1);

    // The two Backspaces take the two Japanese characters and open a second step.
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Text()->GetText(), QStringLiteral("abc"));
    EXPECT_EQ(Steps(), steps + 2) << "the deletions are the second step";
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    // Two Left presses from the end of "abc" put the caret just after "a".
    EXPECT_EQ(Text()->caret, (CCTextPosition{0, 1}));
    // Shift+Right selects "b", and typing X replaces it.
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Text()->SelectedText(), QStringLiteral("b"));
    QTest::keyClicks(&Canvas(), QStringLiteral("X"));
    EXPECT_EQ(Text()->GetText(), QStringLiteral("aXc"));
    EXPECT_EQ(Steps(), steps + 3) << "a caret move ends the run of typing";
    // Return inserts "\r\n" before "c", and "d" goes at the start of the new line.
    Key(Qt::Key_Return);
    QTest::keyClicks(&Canvas(), QStringLiteral("d"));
    EXPECT_EQ(Text()->GetText(), QStringLiteral("aX\r\ndc"));
    // Delete is the edit command the text takes while it is edited.
    Key(Qt::Key_Home);
    ASSERT_TRUE(Canvas().OnCommand(CCommandIds::ID_EDIT_CLEAR));
    EXPECT_EQ(Text()->GetText(), QStringLiteral("aX\r\nc"));
    EXPECT_TRUE(Text()->editing);
    EXPECT_EQ(Data().items.size(), 1u) << "Delete took a character, not the text box";

    doc.OnEditUndo();
    EXPECT_EQ(Text()->GetText(), QStringLiteral("aX\r\ndc"));
    // The canvas does not take this command and returns false, leaving it to the document.
    EXPECT_FALSE(Canvas().OnCommand(57644)) << "redo is the document's";
}

TEST_F(CanvasKeyboard, ControlCharactersAreIgnoredAndSurrogateHalvesJoinAcrossEvents)
{
    PlaceText(100, 100);
    ASSERT_TRUE(Text());
    SendText(QStringLiteral("a"));
    // Bell, escape and delete are all dropped.
    SendText(QString(QChar(0x07)) + QChar(0x1B) + QChar(0x7F));
    // A high surrogate is held back until the next event.
    SendText(QString(QChar(0xD83D)));
    EXPECT_EQ(Text()->GetText(), QStringLiteral("a")) << "the first half waits";
    SendText(QString(QChar(0xDE00)));
    EXPECT_EQ(Text()->GetText(), QString::fromUtf16(u"a\U0001F600"));
    // A lone half is dropped, whichever it is.
    SendText(QString(QChar(0xD83D)));
    SendText(QStringLiteral("b"));
    SendText(QString(QChar(0xDE00)));
    EXPECT_EQ(Text()->GetText(), QString::fromUtf16(u"a\U0001F600b"));
    // The first Backspace takes "b", the second the whole surrogate pair.
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Text()->GetText(), QStringLiteral("a")) << "the pair goes with one Backspace";
}

TEST_F(CanvasKeyboard, TypingBeyondTheLineLimitBeepsAndOpensNoUndoStep)
{
    int beeps = 0;
    // The handler counts beeps in place of a sound, and is reset below.
    CSystemBeep::SetHandler([&beeps](CSystemBeep::Kind) { ++beeps; });
    PlaceText(100, 100);
    ASSERT_TRUE(Text());
    SendText(QString(CCTextItem::kMaxLineLength - 1, QChar(u'a')));
    EXPECT_EQ(beeps, 0);
    // End breaks the typing run, so accepted text would open a step.
    Key(Qt::Key_End);                      // the next typing would start a new step
    const int steps = Steps();
    // "bc" would make the line one longer than the limit, so it is refused whole: nothing is
    // inserted and one beep sounds.
    SendText(QStringLiteral("bc"));
    CSystemBeep::SetHandler({});
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(Text()->LineLength(0), CCTextItem::kMaxLineLength - 1);
    EXPECT_EQ(Steps(), steps) << "a refused text opens no empty undo step";
    // "d" fills the line to exactly the limit and is accepted.
    SendText(QStringLiteral("d"));
    EXPECT_EQ(Text()->LineLength(0), CCTextItem::kMaxLineLength);
    EXPECT_EQ(Steps(), steps + 1);
}

TEST_F(CanvasKeyboard, AnInputMethodCompositionCommitsOnlyItsResultInOneUndoStep)
{
    PlaceText(100, 100);
    ASSERT_TRUE(Text());
    QTest::keyClicks(&Canvas(), QStringLiteral("x"));
    // Left then Right ends the typing step and leaves the caret where it was.
    Key(Qt::Key_Left);                  // ends the typing step
    Key(Qt::Key_Right);
    const int steps = Steps();
    // Right of the caret (clear of its blinking bar) the composition shows.
    const auto quad = Text()->CaretQuad(0.0);
    ASSERT_TRUE(quad);
    const QPoint caret = Canvas().CanvasToWindow((*quad)[0]).toPoint();
    // The box starts 4 pixels right of the caret, is 30 wide, and is as tall as corners 0 to 3 of
    // the caret quad are apart.
    const QRect beside(caret + QPoint(4, 0), QSize(30, int(QLineF((*quad)[0], (*quad)[3]).length())));
    const QImage plain = Canvas().viewport()->grab().toImage().copy(beside);
    SendInputMethod(QStringLiteral("にほんご"));
    EXPECT_NE(Canvas().viewport()->grab().toImage().copy(beside), plain) << "the composition is shown at the caret";
    // The preedit strings change neither the text nor the undo count.
    for (const char16_t* preedit : {u"に", u"にほ", u"にほん", u"日本"}) {
        SendInputMethod(QString::fromUtf16(preedit));
        EXPECT_TRUE(Canvas().IsComposing());
        EXPECT_EQ(Canvas().PreeditText(), QString::fromUtf16(preedit));
        EXPECT_EQ(Text()->GetText(), QStringLiteral("x")) << "the composition is not text yet";
    }
    EXPECT_EQ(Steps(), steps);
    // A commit with an empty preedit ends the composition and inserts the result.
    SendInputMethod(QString(), QStringLiteral("日本"));
    EXPECT_FALSE(Canvas().IsComposing());
    EXPECT_EQ(Text()->GetText(), QStringLiteral("x日本"));
    // A second composition's commit joins the same undo step, so one undo removes both.
    SendInputMethod(QStringLiteral("ご"));
    SendInputMethod(QString(), QStringLiteral("語"));
    EXPECT_EQ(Text()->GetText(), QStringLiteral("x日本語"));
    EXPECT_EQ(Steps(), steps + 1);
    doc.OnEditUndo();
    EXPECT_EQ(Text()->GetText(), QStringLiteral("x"));

    // Reconversion reads the caret's line, the caret and the selection.
    Key(Qt::Key_End);
    // After End, Shift+Left selects "x", which gives cursor 0 and anchor 1.
    Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(Canvas().inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("x"));
    EXPECT_EQ(Canvas().inputMethodQuery(Qt::ImCursorPosition).toInt(), 0);
    EXPECT_EQ(Canvas().inputMethodQuery(Qt::ImAnchorPosition).toInt(), 1);
    EXPECT_EQ(Canvas().inputMethodQuery(Qt::ImCurrentSelection).toString(), QStringLiteral("x"));
    EXPECT_TRUE(Canvas().inputMethodQuery(Qt::ImEnabled).toBool());

    // The reconverted run is replaced by the commit; a run outside the line
    // replaces nothing.
    Key(Qt::Key_End);
    QInputMethodEvent reconvert(QString(), {});
    reconvert.setCommitString(QStringLiteral("エックス"), -1, 1);
    QApplication::sendEvent(&Canvas(), &reconvert);
    EXPECT_EQ(Text()->GetText(), QStringLiteral("エックス"));
    QInputMethodEvent outside(QString(), {});
    // Start −10 falls outside the line, so "!" is only inserted at the caret.
    outside.setCommitString(QStringLiteral("!"), -10, 3);
    QApplication::sendEvent(&Canvas(), &outside);
    EXPECT_EQ(Text()->GetText(), QStringLiteral("エックス!"));
}

TEST_F(CanvasKeyboard, TheInputMethodCursorRectangleFollowsTheCaretAtEveryZoom)
{
    PlaceText(100, 100);
    ASSERT_TRUE(Text());
    for (const double zoom : {100.0, 200.0}) {
        SCOPED_TRACE(zoom);
        Canvas().SetZoomAt(zoom, QPointF(0, 0));
        QTest::keyClicks(&Canvas(), QStringLiteral("ab"));
        const auto quad = Text()->CaretQuad(0.0);
        ASSERT_TRUE(quad);
        // The caret corner goes from canvas to viewport to canvas widget coordinates, since input
        // method queries use the widget's coordinates.
        const QPoint expected = Canvas().viewport()->mapTo(&Canvas(), Canvas().CanvasToWindow((*quad)[0]).toPoint());
        const QRect cursor = Canvas().inputMethodQuery(Qt::ImCursorRectangle).toRect();
        EXPECT_LE((cursor.topLeft() - expected).manhattanLength(), 2);
        // The rectangle's height is the caret's line height scaled by the zoom percentage.
        const double lineHeight = QLineF((*quad)[0], (*quad)[3]).length() * zoom / 100.0;
        EXPECT_NEAR(cursor.height(), lineHeight, 1.0);
        // Typing moves it right.
        QTest::keyClicks(&Canvas(), QStringLiteral("W"));
        EXPECT_GT(Canvas().inputMethodQuery(Qt::ImCursorRectangle).toRect().x(), cursor.x());
    }
    // Leaving the text hides the caret and detaches the input method.
    Select({});
    EXPECT_FALSE(Canvas().IsCaretShown());
    EXPECT_FALSE(Canvas().inputMethodQuery(Qt::ImEnabled).toBool());
}

// ---- rotate and scale series ---------------------------------------------------------------

TEST_F(CanvasKeyboard, AThumbDragRotatesInOneStepAndTwoItemsTurnAboutTheirCommonCentre)
{
    Add(Rect(QRectF(100, 100, 100, 50)));
    Add(Rect(QRectF(300, 100, 100, 50)));
    Select({0});
    const QByteArray before = Bytes();
    const int steps = Steps();
    // 1000 + 1500 + 500 gives 3000 in one undo step. The open series must close on the last call.
    Rotate(1000.0f, false);
    EXPECT_TRUE(Canvas().IsRotationSeriesOpen());
    Rotate(1500.0f, false);
    Rotate(500.0f, true);
    EXPECT_FALSE(Canvas().IsRotationSeriesOpen());
    EXPECT_FALSE(doc.IsInChange());
    float rotation = 0.0f;
    Data().items[0]->GetRotation(rotation);
    EXPECT_FLOAT_EQ(rotation, 3000.0f);
    // A single item turns about its own centre, so its frame does not change.
    EXPECT_EQ(FrameOf(0), QRectF(100, 100, 100, 50)) << "one item turns about its own centre";
    EXPECT_EQ(Steps(), steps + 1);
    doc.OnEditUndo();
    EXPECT_EQ(Bytes(), before);

    Select({0, 1});
    // The centres (150, 125) and (350, 125) turn through 18000 about (250, 125) and swap their x
    // values.
    Rotate(18000.0f, true);
    // Half a turn about (250, 125) swaps the two frames.
    EXPECT_NEAR(Data().items[0]->GetCenter().x(), 350.0, 1e-3);
    EXPECT_NEAR(Data().items[1]->GetCenter().x(), 150.0, 1e-3);
}

TEST_F(CanvasKeyboard, TheViewBarsRotateTo190AsMinus170AndResizeBackAndForthInOneStep)
{
    Add(Rect(QRectF(100, 100, 100, 50)));
    Select({0});
    const int steps = Steps();
    QLineEdit* rotation = view->TopBar().RotationEdit();
    rotation->clear();
    // 190 comes out as −17000, that is −170 degrees, in one step.
    QTest::keyClicks(rotation, QStringLiteral("190"));
    float turned = 0.0f;
    Data().items[0]->GetRotation(turned);
    EXPECT_FLOAT_EQ(turned, -17000.0f);
    EXPECT_EQ(Steps(), steps + 1);

    QLineEdit* resize = view->RightBar().ResizeEdit();
    resize->clear();
    // Resizing to 50 and back to 100 restores width 100, keeps height 50 and keeps the centre at x
    // = 150, all in one further step.
    QTest::keyClicks(resize, QStringLiteral("50"));
    EXPECT_NEAR(FrameOf(0).width(), 50.0, 1e-3);
    resize->clear();
    QTest::keyClicks(resize, QStringLiteral("100"));
    EXPECT_NEAR(FrameOf(0).width(), 100.0, 1e-3);
    EXPECT_NEAR(FrameOf(0).height(), 50.0, 1e-3);
    EXPECT_NEAR(Data().items[0]->GetCenter().x(), 150.0, 1e-3);
    EXPECT_EQ(Steps(), steps + 2) << "the resizes are one step after the rotation's";
    EXPECT_FALSE(doc.IsInChange());
}

TEST_F(CanvasKeyboard, ASeriesOnAnEmptySelectionOrWithABadFactorChangesNothing)
{
    Add(Rect(QRectF(100, 100, 100, 50)));
    const QByteArray before = Bytes();
    const int steps = Steps();
    // Both calls close their series with nothing selected, so they change nothing.
    Rotate(1000.0f, true);
    Scale(2.0f, true);
    EXPECT_EQ(Bytes(), before);
    Select({0});
    const QByteArray selected = Bytes();
    // A zero, NaN or negative factor is refused without opening a step or leaving a change open.
    Scale(0.0f, true);
    Scale(std::numeric_limits<float>::quiet_NaN(), true);
    Scale(-1.0f, true);
    EXPECT_EQ(Bytes(), selected);
    EXPECT_EQ(Steps(), steps);
    EXPECT_FALSE(doc.IsInChange());
}

} // namespace
