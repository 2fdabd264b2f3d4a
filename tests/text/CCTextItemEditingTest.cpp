/*
 * Exercises keyboard editing of a text item: caret moves by character, cluster, word, line and
 * rotated direction, deletion and joining of lines, insertion limits, pending styles, styled
 * insertion and the editing state that can be saved and restored. Key presses go through Press,
 * which follows the canvas order of ClassifyKey and then ApplyKey only when the result asks for a
 * change. UndoSteps replays those results to count undo steps. MakeText leaves the caret at the
 * end of its text, and several cases rely on that, such as Backspace with no caret move.
 */
#include "TextTestSupport.h"

#include "items/CKeyInputResultItem.h"
#include "platform/CSystemBeep.h"
#include "text/CCTextItem.h"

#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

// Builds a key event with only the virtual key and the two modifiers set; every other field of
// CCKeyInput keeps its default.
CCKeyInput Key(int vk, bool ctrl = false, bool shift = false)
{
    CCKeyInput key;
    key.vk = vk;
    key.ctrl = ctrl;
    key.shift = shift;
    return key;
}

// Counts error beeps while alive.
class BeepCounter
{
public:
    BeepCounter()
    {
        // The handler captures this, and the destructor installs an empty handler so nothing calls
        // into a destroyed counter. Only Error beeps add to the count.
        CSystemBeep::SetHandler([this](CSystemBeep::Kind kind) {
            if (kind == CSystemBeep::Error)
                ++count;
        });
    }
    ~BeepCounter() { CSystemBeep::SetHandler({}); }
    int count = 0;
};

// What the canvas does with a key: ask, then apply inside the change.
std::shared_ptr<CKeyInputResultItem> Press(CCTextItem& item, int vk, bool ctrl = false,
                                           bool shift = false)
{
    // The same key is built twice so ClassifyKey and ApplyKey each get their own event. A null
    // result, as for a letter key or an item not being edited, skips ApplyKey and is returned as
    // is.
    auto result = item.ClassifyKey(nullptr, Key(vk, ctrl, shift));
    if (result && result->applyAsChange)
        item.ApplyKey(Key(vk, ctrl, shift));
    return result;
}

// Undo steps a sequence of inputs makes: a new step whenever the change kind
// is 0 or differs from the previous kind.
struct UndoSteps
{
    int steps = 0;
    // The change kind of the last result seen, starting at 0; since 0 always opens a new step, a
    // first change of any kind counts.
    int kind = 0;
    // Example: typing a, b, c of one kind gives one step, because only the first differs from the
    // starting 0. A setKindOnly result, such as from an arrow key, records its kind without adding
    // a step, so later typing counts again when its kind differs.
    void Take(const std::shared_ptr<CKeyInputResultItem>& r)
    {
        if (!r)
            return;
        if (r->setKindOnly)
            kind = r->changeKind;
        if (r->applyAsChange) {
            if (r->changeKind == 0 || r->changeKind != kind)
                ++steps;
            kind = r->changeKind;
        }
    }
};

} // namespace

TEST(TextCaretTest, ArrowKeysMoveAcrossRunsAndLines)
{
    auto item = MakeText(QStringLiteral("abcd\nxy"));
    item->MoveCaret({0, 1}, false);
    item->MoveCaret({0, 3}, true);
    item->ApplyPropertyUpdate(FlagUpdate(CIPUP_TextItem::Bold));
    ASSERT_EQ(item->lines[0]->runs.size(), 3u);
    item->MoveCaret({0, 0}, false);

    const int expected[] = {1, 2, 3, 4};
    // Each Right advances exactly one character, run boundaries included, and comes back as a
    // kind-only result with a second repaint.
    for (int ch : expected) {
        auto r = Press(*item, CCVirtualKey::Right);
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->setKindOnly);
        EXPECT_TRUE(r->secondRepaint);
        EXPECT_EQ(item->caret, (CCTextPosition{0, ch}));
    }
    // Right at the end of a line wraps to the start of the next line.
    Press(*item, CCVirtualKey::Right);
    EXPECT_EQ(item->caret, (CCTextPosition{1, 0}));
    Press(*item, CCVirtualKey::End);
    // At the very end of the text, Right still returns a result, but it asks for no change, kind
    // or repaint, and the caret stays put.
    auto stuck = Press(*item, CCVirtualKey::Right);
    ASSERT_TRUE(stuck);
    EXPECT_FALSE(stuck->setKindOnly || stuck->applyAsChange || stuck->repaint);
    EXPECT_EQ(item->caret, (CCTextPosition{1, 2}));

    Press(*item, CCVirtualKey::Home, true);
    EXPECT_EQ(item->caret, (CCTextPosition{0, 0}));
    auto atStart = Press(*item, CCVirtualKey::Left);
    EXPECT_FALSE(atStart->setKindOnly);
    // Ctrl+Shift+End extends from the anchor that Ctrl+Home left at (0, 0); SelectedText joins the
    // lines with CR LF.
    Press(*item, CCVirtualKey::End, true, true);
    EXPECT_EQ(item->caret, (CCTextPosition{1, 2}));
    EXPECT_EQ(item->selectionAnchor, (CCTextPosition{0, 0}));
    EXPECT_EQ(item->SelectedText(), QStringLiteral("abcd\r\nxy"));

    // Keys do nothing while the item is not being edited.
    item->editing = false;
    EXPECT_EQ(item->ClassifyKey(nullptr, Key(CCVirtualKey::Left)), nullptr);
    item->editing = true;
    // A letter key gets no result from ClassifyKey; typed text goes through ClassifyText and
    // ApplyText, as the undo test shows.
    EXPECT_EQ(item->ClassifyKey(nullptr, Key('A')), nullptr);
}

TEST(TextCaretTest, UpAndDownKeepTheColumnAndStopAtTheEnds)
{
    auto item = MakeText(QStringLiteral("iiiiiiiiii\nW\nmmmmmmmmmm"));
    item->MoveCaret({0, 8}, false);
    const double x = item->XOfPosition(item->caret);
    Press(*item, CCVirtualKey::Down);
    EXPECT_EQ(item->caret.line, 1);
    Press(*item, CCVirtualKey::Down);
    EXPECT_EQ(item->caret.line, 2);
    EXPECT_NEAR(item->XOfPosition(item->caret), x, item->TextBox().width() / 10.0);
    // Pressing past the first or the last line must not move the item; this position is compared
    // again after the final Up.
    const QPointF anchor = item->GetPosition();
    auto bottom = Press(*item, CCVirtualKey::Down);
    EXPECT_FALSE(bottom->setKindOnly);
    EXPECT_EQ(item->caret.line, 2);
    Press(*item, CCVirtualKey::Up);
    Press(*item, CCVirtualKey::Up);
    // Going back up lands on column 8 again, not on column 1 of the W line.
    EXPECT_EQ(item->caret, (CCTextPosition{0, 8}));
    auto top = Press(*item, CCVirtualKey::Up);
    EXPECT_FALSE(top->setKindOnly);
    EXPECT_EQ(item->GetPosition(), anchor);
}

TEST(TextCaretTest, ArrowKeysFollowTheTextRotation)
{
    // Rotations are in hundredths of a degree.
    struct Case { float rotation; int key; CCTextPosition expected; };
    // From (1, 1) in "abc\ndef": previous char (1,0), next (1,2), up (0,1), down stays.
    const Case cases[] = {
        {9000.0f, CCVirtualKey::Up, {1, 0}},    {9000.0f, CCVirtualKey::Right, {0, 1}},
        {9000.0f, CCVirtualKey::Down, {1, 2}},  {4500.0f, CCVirtualKey::Up, {0, 1}},
        {6000.0f, CCVirtualKey::Right, {1, 2}}, {18000.0f, CCVirtualKey::Left, {1, 2}},
        {-9000.0f, CCVirtualKey::Up, {1, 2}},   {27000.0f, CCVirtualKey::Left, {0, 1}},
    };
    // Each case uses a fresh item, so no remembered column carries over. At 4500 and 6000 the keys
    // keep their unrotated meaning. At 9000, Up goes to the previous character and Right to the
    // line above. At 18000, Left goes to the next character.
    for (const Case& c : cases) {
        auto item = MakeText(QStringLiteral("abc\ndef"));
        item->rotation = c.rotation;
        item->MoveCaret({1, 1}, false);
        Press(*item, c.key);
        EXPECT_EQ(item->caret, c.expected) << c.rotation << " key " << c.key;
    }
}

TEST(TextCaretTest, WordMovesStopAtWordStartsAndRunBoundaries)
{
    auto item = MakeText(QStringLiteral("first line\nhello world"));
    item->MoveCaret({1, 8}, false);
    Press(*item, CCVirtualKey::Left, true);
    EXPECT_EQ(item->caret, (CCTextPosition{1, 6}));
    Press(*item, CCVirtualKey::Left, true);
    EXPECT_EQ(item->caret, (CCTextPosition{1, 0}));
    Press(*item, CCVirtualKey::Left, true);
    EXPECT_EQ(item->caret, (CCTextPosition{0, 6}));

    Press(*item, CCVirtualKey::Right, true);
    EXPECT_EQ(item->caret, (CCTextPosition{0, 10}));
    Press(*item, CCVirtualKey::Right, true);
    EXPECT_EQ(item->caret, (CCTextPosition{1, 0}));
    Press(*item, CCVirtualKey::Right, true);
    EXPECT_EQ(item->caret, (CCTextPosition{1, 6}));

    // "bold" split in two runs: the move stops at the run boundary.
    auto split = MakeText(QStringLiteral("word"));
    // Making wo bold splits word into two runs of 2 characters each, so Ctrl+Right stops at 2
    // although no word ends there.
    split->MoveCaret({0, 0}, false);
    split->MoveCaret({0, 2}, true);
    split->ApplyPropertyUpdate(FlagUpdate(CIPUP_TextItem::Bold));
    split->MoveCaret({0, 0}, false);
    Press(*split, CCVirtualKey::Right, true);
    EXPECT_EQ(split->caret, (CCTextPosition{0, 2}));

    // Japanese: the prolonged mark joins the katakana word before it.
    auto kana = MakeText(QString::fromUtf16(u"ひらがなカーソル漢字"));
    kana->MoveCaret({0, 0}, false);
    // The four hiragana form the first word, which ends at 4; the katakana with the prolonged mark
    // form the second, which ends at 8.
    Press(*kana, CCVirtualKey::Right, true);
    EXPECT_EQ(kana->caret.ch, 4);
    Press(*kana, CCVirtualKey::Right, true);
    EXPECT_EQ(kana->caret.ch, 8);
}

TEST(TextEditTest, ClustersGoAsAWholeExceptCombiningMarksOnBackspace)
{
    // 𠀀 lies outside the basic plane and takes two UTF-16 units, so the text has length 3; one
    // Backspace from the end removes both units and leaves the caret at 1.
    auto item = MakeText(QString::fromUtf16(u"a𠀀"));
    Press(*item, CCVirtualKey::Back);
    EXPECT_EQ(item->GetText(), QStringLiteral("a"));
    EXPECT_EQ(item->caret.ch, 1);

    auto accent = MakeText(QString::fromUtf16(u"xe\u0301y"));
    accent->MoveCaret({0, 1}, false);
    // DeleteForward at 1 removes e together with its combining acute, two units, in one step.
    accent->DeleteForward();
    EXPECT_EQ(accent->GetText(), QStringLiteral("xy"));

    auto back = MakeText(QString::fromUtf16(u"e\u0301"));
    Press(*back, CCVirtualKey::Left);
    EXPECT_EQ(back->caret.ch, 0);   // the caret skips the whole cluster
    Press(*back, CCVirtualKey::End);
    // Backspace at the end takes off only the combining mark and leaves the base e.
    Press(*back, CCVirtualKey::Back);
    EXPECT_EQ(back->GetText(), QStringLiteral("e"));
}

TEST(TextEditTest, BackspaceAndDeleteJoinLines)
{
    auto item = MakeText(QStringLiteral("ab\n\ncd"));
    // The caret sits at the start of the third line, after an empty second line. The first
    // Backspace removes that empty line; the second joins cd onto ab and merges both plain runs
    // into one.
    item->MoveCaret({2, 0}, false);
    Press(*item, CCVirtualKey::Back);
    EXPECT_EQ(item->GetText(), QStringLiteral("ab\r\ncd"));
    EXPECT_EQ(item->caret, (CCTextPosition{1, 0}));
    Press(*item, CCVirtualKey::Back);
    EXPECT_EQ(item->GetText(), QStringLiteral("abcd"));
    EXPECT_EQ(item->caret, (CCTextPosition{0, 2}));
    EXPECT_EQ(item->lines[0]->runs.size(), 1u);

    // InsertText splits the line at the caret, (0, 2), and DeleteForward at that same point joins
    // the two lines again.
    item->InsertText(QStringLiteral("\n"), false);
    item->MoveCaret({0, 2}, false);
    item->DeleteForward();
    EXPECT_EQ(item->GetText(), QStringLiteral("abcd"));
    item->MoveCaret({0, 4}, false);
    item->DeleteForward();   // the very end: nothing
    EXPECT_EQ(item->GetText(), QStringLiteral("abcd"));

    item->MoveCaret({0, 0}, false);
    // Backspace at (0, 0) has nothing to remove, so the result asks for no change.
    auto atStart = item->ClassifyKey(nullptr, Key(CCVirtualKey::Back));
    EXPECT_FALSE(atStart->applyAsChange);
}

TEST(TextEditTest, TypingAndDeletingMakeOneUndoStepPerKind)
{
    auto item = MakeText();
    UndoSteps undo;
    // Three typed letters of one kind make a single undo step.
    for (const char* letter : {"a", "b", "c"}) {
        const QString text = QString::fromLatin1(letter);
        auto r = item->ClassifyText(text);
        undo.Take(r);
        item->ApplyText(text);
    }
    EXPECT_EQ(undo.steps, 1);
    // The two Backspaces share a kind that differs from typing, so together they add one step.
    undo.Take(Press(*item, CCVirtualKey::Back));
    undo.Take(Press(*item, CCVirtualKey::Back));
    EXPECT_EQ(undo.steps, 2);
    undo.Take(item->ClassifyText(QStringLiteral("d")));
    item->ApplyText(QStringLiteral("d"));
    EXPECT_EQ(undo.steps, 3);
    EXPECT_EQ(item->GetText(), QStringLiteral("ad"));

    // A caret move ends the typing step.
    undo.Take(Press(*item, CCVirtualKey::Left));
    // The Left press is kind-only and replaces the typing kind, so the next typing starts step 4.
    undo.Take(item->ClassifyText(QStringLiteral("e")));
    EXPECT_EQ(undo.steps, 4);
    // An empty string is classified as no change.
    EXPECT_FALSE(item->ClassifyText(QString())->applyAsChange);
}

TEST(TextEditTest, InsertionLimitsRefuseTheWholeEditAndLeaveTheBeepToTheCaller)
{
    BeepCounter beeps;
    auto item = MakeText(QStringLiteral("x"));
    QString many;
    // 4096 line breaks would give 4097 lines, and the edit is refused as a whole rather than cut
    // to fit, so the item keeps its one line. 4095 breaks into an empty item, giving 4096 lines,
    // are accepted at the end of the test.
    for (int i = 0; i < 4096; ++i)
        many += QStringLiteral("\n");
    EXPECT_FALSE(item->InsertText(many, false));
    EXPECT_FALSE(item->ApplyText(many));
    EXPECT_EQ(item->lines.size(), 1u);

    // A line already at kMaxLineLength refuses even one more character.
    auto full = MakeText(QString(CCTextItem::kMaxLineLength, QChar(u'a')));
    EXPECT_FALSE(full->InsertText(QStringLiteral("b"), false));
    EXPECT_EQ(full->LineLength(0), CCTextItem::kMaxLineLength);
    // The model only answers; the window layer sounds the beep.
    EXPECT_EQ(beeps.count, 0);
    // Replacing a selection frees its room.
    full->MoveCaret({0, 0}, true);
    // The caret was at the end, so extending to (0, 0) selects the whole line, and the insertion
    // replaces it, which leaves a length of 1.
    EXPECT_TRUE(full->InsertText(QStringLiteral("b"), false));
    EXPECT_EQ(full->LineLength(0), 1);
    EXPECT_TRUE(MakeText()->ApplyText(many.left(4095)));
}

TEST(TextEditTest, PendingStyleAppliesToTheNextTypingUnlessTheCaretMoves)
{
    auto item = MakeText(QStringLiteral("word"));
    // With the caret at 2 and no selection, WillApplyPropertyUpdate answers false and nothing
    // changes yet. The bold is kept pending and given to the next inserted text, which becomes its
    // own run between wo and rd.
    item->MoveCaret({0, 2}, false);
    EXPECT_FALSE(item->WillApplyPropertyUpdate(FlagUpdate(CIPUP_TextItem::Bold), false));
    EXPECT_EQ(item->lines[0]->runs.size(), 1u);
    item->InsertText(QStringLiteral("XY"), false);
    ASSERT_EQ(item->lines[0]->runs.size(), 3u);
    EXPECT_EQ(item->lines[0]->runs[1]->GetText(), QStringLiteral("XY"));
    EXPECT_TRUE(item->lines[0]->runs[1]->style->bold);
    EXPECT_EQ(item->caret, (CCTextPosition{0, 4}));
    // Typing continues in the bold run.
    item->InsertText(QStringLiteral("Z"), false);
    EXPECT_EQ(item->lines[0]->runs[1]->GetText(), QStringLiteral("XYZ"));

    item->WillApplyPropertyUpdate(FlagUpdate(CIPUP_TextItem::Italic), false);
    // Moving the caret drops the pending italic. The caret lands between Y and Z, inside the bold
    // run, so q joins that run without italic.
    Press(*item, CCVirtualKey::Left);
    EXPECT_TRUE(item->pendingStyle.empty());
    item->InsertText(QStringLiteral("q"), false);
    EXPECT_FALSE(item->lines[0]->runs[1]->style->italic);

    // On a blank line the update goes to its run at once.
    auto blank = MakeText();
    // A blank line has a run to style at once, so the update answers true and changes the caret
    // style directly.
    EXPECT_TRUE(blank->WillApplyPropertyUpdate(FlagUpdate(CIPUP_TextItem::Italic), false));
    blank->ApplyPropertyUpdate(FlagUpdate(CIPUP_TextItem::Italic));
    EXPECT_TRUE(blank->CaretStyle().italic);
}

// A text still in editing state from earlier typing, selected again as a
// whole with no caret shown: the style goes to all of its text at once,
// not to a pending style at the hidden caret.
TEST(TextEditTest, AStyleForTheWholeItemReachesAllOfATextStillInEditingState)
{
    // The caret is placed once inside the text and once at its end; both must give the same
    // whole-item result.
    for (const CCTextPosition caret : {CCTextPosition{0, 2}, CCTextPosition{0, 4}}) {
        auto item = MakeText(QStringLiteral("word"));
        item->MoveCaret(caret, false);
        ASSERT_TRUE(item->editing);
        // The second argument asks for the whole item. The answer is true even though the item is
        // editing with a caret.
        ASSERT_TRUE(item->WillApplyPropertyUpdate(FlagUpdate(CIPUP_TextItem::Bold), true));
        item->ApplyPropertyUpdate(FlagUpdate(CIPUP_TextItem::Bold));
        ASSERT_EQ(item->lines[0]->runs.size(), 1u);
        EXPECT_TRUE(item->lines[0]->runs[0]->style->bold);
        EXPECT_TRUE(item->pendingStyle.empty());
        // Applying a style to the whole item ends editing, and with editing off the later size
        // update also reaches every run.
        EXPECT_FALSE(item->editing);
        // The next change, a size, reaches all of it as well.
        ASSERT_TRUE(item->WillApplyPropertyUpdate(SizeUpdate(3000.0f), true));
        item->ApplyPropertyUpdate(SizeUpdate(3000.0f));
        EXPECT_EQ(item->lines[0]->runs[0]->style->fontSize, 3000.0f);
    }
}

TEST(TextEditTest, LineBreakFirstGivesTwoEmptyLinesInTheItemStyle)
{
    auto item = MakeText();
    // The item starts with no text. Both resulting lines take the default size 2000, and the caret
    // moves to the new second line.
    item->InsertText(QStringLiteral("\r\n"), false);
    ASSERT_EQ(item->lines.size(), 2u);
    for (const CCTextLinePtr& line : item->lines) {
        EXPECT_TRUE(line->IsBlank());
        EXPECT_EQ(line->runs[0]->style->fontSize, 2000.0f);
    }
    EXPECT_EQ(item->caret, (CCTextPosition{1, 0}));
}

TEST(TextEditTest, InsertedTextReplacesTheSelectionAndCanStaySelected)
{
    auto item = MakeText(QStringLiteral("one two\nthree"));
    item->MoveCaret({0, 4}, false);
    item->MoveCaret({1, 2}, true);
    item->InsertText(QStringLiteral("A\tB\r\nC"), true);
    EXPECT_EQ(item->GetText(), QStringLiteral("one A B\r\nCree"));
    EXPECT_EQ(item->SelectedText(), QStringLiteral("A B\r\nC"));
    EXPECT_EQ(item->caret, (CCTextPosition{1, 1}));

    // The deleted text's style goes on: bold "two" replaced by typing stays bold.
    auto styled = MakeText(QStringLiteral("one two"));
    styled->MoveCaret({0, 4}, false);
    styled->MoveCaret({0, 7}, true);
    styled->ApplyPropertyUpdate(FlagUpdate(CIPUP_TextItem::Bold));
    // Replacing the bold selection with 2 gives the new text the style of the deleted text, not
    // that of the plain run before it.
    styled->InsertText(QStringLiteral("2"), false);
    EXPECT_EQ(styled->GetText(), QStringLiteral("one 2"));
    EXPECT_TRUE(styled->lines[0]->runs.back()->style->bold);
}

TEST(TextEditTest, StyledLinesAreInsertedAsPrivateCopies)
{
    auto source = MakeText(QStringLiteral("AB\nCD"));
    source->MoveCaret({0, 0}, false);
    source->MoveCaret({0, 1}, true);
    source->ApplyPropertyUpdate(FlagUpdate(CIPUP_TextItem::Underline));

    auto target = MakeText(QStringLiteral("xy"));
    target->MoveCaret({0, 1}, false);
    ASSERT_TRUE(target->InsertStyledLines(source->lines, false));
    EXPECT_EQ(target->GetText(), QStringLiteral("xAB\r\nCDy"));
    EXPECT_EQ(target->caret, (CCTextPosition{1, 2}));
    ASSERT_EQ(target->lines[0]->runs.size(), 3u);
    EXPECT_TRUE(target->lines[0]->runs[1]->style->underline);
    // Unequal style pointers show that the inserted run holds its own style object rather than the
    // source's.
    EXPECT_NE(target->lines[0]->runs[1]->style, source->lines[0]->runs[0]->style);
}

TEST(TextEditTest, EditingStateComesBackOnlyWhenItFitsTheText)
{
    auto item = MakeText(QStringLiteral("abc\ndef"));
    item->MoveCaret({1, 1}, false);
    item->MoveCaret({1, 3}, true);
    // The state records caret (1, 3) and anchor (1, 1) as a CCustomPositionDataTextItem.
    const auto state = item->GetEditingState();
    ASSERT_TRUE(state);
    EXPECT_TRUE(KindCast<CCustomPositionDataTextItem>(state));

    auto older = MakeText(QStringLiteral("abc\ndefgh"));
    older->editing = false;
    // defgh is long enough for both positions, so they are restored and editing turns on.
    older->RestoreEditingState(state);
    EXPECT_TRUE(older->editing);
    EXPECT_EQ(older->caret, (CCTextPosition{1, 3}));
    EXPECT_EQ(older->selectionAnchor, (CCTextPosition{1, 1}));

    auto shorter = MakeText(QStringLiteral("abc"));
    shorter->editing = false;
    shorter->MoveCaret({0, 0}, false);
    shorter->RestoreEditingState(state);
    EXPECT_TRUE(shorter->editing);
    EXPECT_EQ(shorter->caret, (CCTextPosition{0, 0}));

    // A plain CCItemEditingState with no positions turns editing on as well.
    shorter->RestoreEditingState(std::make_shared<CCItemEditingState>());
    EXPECT_TRUE(shorter->editing);
}

TEST(TextEditTest, CharAtXPicksTheNearerClusterEdge)
{
    auto item = MakeText(QStringLiteral("MMMM"));
    // Cluster rectangles are measured from the run's left edge, which is why the box's left is
    // added to them below.
    item->Layout();
    const auto& m = item->lines[0]->runs[0]->Measure(0);
    const double left = item->TextBox().left();
    const QRectF second = m.clusterRects[1];
    // 40% of the way into the second cluster is nearer its left edge, giving 1; 60% is nearer its
    // right edge, giving 2. Points outside the line clamp to 0 and to the length, 4.
    EXPECT_EQ(item->CharAtX(0, left + second.x() + second.width() * 0.4), 1);
    EXPECT_EQ(item->CharAtX(0, left + second.x() + second.width() * 0.6), 2);
    EXPECT_EQ(item->CharAtX(0, left - 50.0), 0);
    EXPECT_EQ(item->CharAtX(0, left + 1e4), 4);
}

TEST(TextEditTest, StalePositionsAreKeptInsideTheText)
{
    auto item = MakeText(QStringLiteral("abc\ndef"));
    item->MoveCaret({1, 3}, false);
    // Lines replaced under the caret (as a paste into another copy could).
    item->lines.resize(1);
    item->InsertText(QStringLiteral("X"), false);
    EXPECT_EQ(item->GetText(), QStringLiteral("abcX"));
    // MoveCaret clamps the line and the column alike, to the last line and to its length.
    item->MoveCaret({7, 99}, false);
    EXPECT_EQ(item->caret, (CCTextPosition{0, 4}));
}

// The caret stops and the deletions step over what the user sees as one
// character: a base with its combining marks, a surrogate pair, an emoji
// sequence joined by U+200D, a flag, a skin tone, a variation selector.
// Backspace alone takes a combining mark or variation selector off its base.
TEST(TextEditTest, CaretAndDeletionStepOverWholeGraphemeClusters)
{
    struct Case
    {
        const char* name;
        const char16_t* text;
        std::vector<int> stops;        // caret offsets from Right presses from 0
        const char16_t* afterBackspace;  // Backspace at the first stop
        const char16_t* afterDelete;     // Delete at the start
    };
    const Case cases[] = {
        {"combining marks", u"e\u0301\u0302x", {3, 4}, u"e\u0301x", u"x"},
        {"surrogate pair", u"\U00020000a", {2, 3}, u"a", u"a"},
        {"family joined by ZWJ", u"\U0001F468\u200D\U0001F469\u200D\U0001F467b", {8, 9},
         u"b", u"b"},
        {"flag of two regional indicators", u"\U0001F1EF\U0001F1F5\U0001F1EF\U0001F1F5", {4, 8},
         u"\U0001F1EF\U0001F1F5", u"\U0001F1EF\U0001F1F5"},
        {"thumb with a skin tone", u"\U0001F44D\U0001F3FDz", {4, 5}, u"z", u"z"},
        {"variation selector", u"\u2764\uFE0Fq", {2, 3}, u"\u2764q", u"q"},
    };
    // For each case the caret steps right from 0 once per expected stop, then left the same number
    // of times. The left stops are the right ones reversed without the last, followed by 0; for
    // example, stops {3, 4} give {3, 0}.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf16(c.text);
        auto item = MakeText(text);
        item->editing = true;
        item->MoveCaret({0, 0}, false);
        std::vector<int> stops;
        for (size_t i = 0; i < c.stops.size(); ++i) {
            Press(*item, CCVirtualKey::Right);
            stops.push_back(item->caret.ch);
        }
        EXPECT_EQ(stops, c.stops);
        std::vector<int> back;
        for (size_t i = 0; i < c.stops.size(); ++i) {
            Press(*item, CCVirtualKey::Left);
            back.push_back(item->caret.ch);
        }
        std::vector<int> expectedBack(c.stops.rbegin() + 1, c.stops.rend());
        expectedBack.push_back(0);
        EXPECT_EQ(back, expectedBack);

        auto backspace = MakeText(text);
        backspace->editing = true;
        // Backspace at the end of the first cluster removes a whole pair, ZWJ sequence, flag or
        // skin-toned emoji, but only the trailing mark or selector of the first and last cases.
        // DeleteForward from 0 removes the whole first cluster in every case.
        backspace->MoveCaret({0, c.stops.front()}, false);
        Press(*backspace, CCVirtualKey::Back);
        EXPECT_EQ(backspace->GetText(), QString::fromUtf16(c.afterBackspace));
        auto del = MakeText(text);
        del->editing = true;
        del->MoveCaret({0, 0}, false);
        del->DeleteForward();
        EXPECT_EQ(del->GetText(), QString::fromUtf16(c.afterDelete));
    }
}
