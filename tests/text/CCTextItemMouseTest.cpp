// Hit testing a text item down to a character, selecting with the mouse
// (click, Shift-click, double click, word-wise drag) and drops onto the item,
// driven through the item's own mouse answers as the canvas calls them.

#include "TextTestSupport.h"

#include "items/CCustomDragFncParam.h"
#include "items/COleDropHitTestResultItem.h"
#include "items/COnMouseSelectResultItem.h"
#include "text/CHitTestResultTextItem.h"

#include <QMimeData>
#include <QTransform>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

constexpr int kShift = 0x4;
constexpr int kDoubleClick = 0x8000;

// The canvas point in the middle of the character at (line, ch), on the
// text as it is turned.
QPointF CharCentre(const CCTextItem& item, int line, int ch)
{
    const double x0 = item.XOfPosition({line, ch});
    const double x1 = item.XOfPosition({line, ch + 1});
    const CCTextLine& l = *item.lines[size_t(line)];
    const QPointF unturned((x0 + x1) / 2.0, l.origin.y() + l.box.height() / 2.0);
    QTransform turn;
    turn.translate(item.anchor.x, item.anchor.y);
    turn.rotate(item.rotation / 100.0);
    turn.translate(-item.anchor.x, -item.anchor.y);
    return turn.map(unturned);
}

CHitTestParam Param(const QPointF& p, bool selected = true)
{
    CHitTestParam param;
    param.x = p.x();
    param.y = p.y();
    param.tolerance = 4.0;
    param.selected = selected;
    return param;
}

// A press as the canvas makes it: hit test (selected pass first), then the
// item's answer to the press.
std::shared_ptr<CHitTestResultItem> Press(CCTextItem& item, const QPointF& p, int keys = 0)
{
    std::shared_ptr<CHitTestResultItem> hit = item.HitTest(Param(p), true);
    if (!hit)
        hit = item.HitTest(Param(p), false);
    item.OnMouseSelect(nullptr, Param(p), keys, hit);
    return hit;
}

std::shared_ptr<CCTextItem> Placed(const QString& text, float rotation = 0.0f)
{
    auto item = MakeText(text);
    item->anchor = {100.0f, 100.0f};
    item->rotation = rotation;
    item->MoveCaret({0, 0}, false);
    return item;
}

} // namespace

TEST(TextHitTest, PointsMapToPositionsOnPlainAndTurnedText)
{
    for (const float rotation : {0.0f, 3000.0f, -9000.0f}) {
        SCOPED_TRACE(rotation);
        auto item = Placed(QStringLiteral("abcdef\nxyz"), rotation);
        const auto onC = item->PositionFromPoint(CharCentre(*item, 0, 2), 0.0);
        EXPECT_TRUE(onC->charHit);
        EXPECT_EQ(onC->ClusterChar(), 2);
        EXPECT_TRUE(onC->position == CCTextPosition({0, 2}) || onC->position == CCTextPosition({0, 3}));
        const auto onY = item->PositionFromPoint(CharCentre(*item, 1, 1), 0.0);
        EXPECT_EQ(onY->position.line, 1);
        EXPECT_EQ(onY->ClusterChar(), 1);
    }
}

TEST(TextHitTest, OutsideTheLinesGivesTheEndsAndTheBorderBandGrabsTheItem)
{
    auto item = Placed(QStringLiteral("abc\nxyz"));
    const QRectF box = item->TextBox();
    const auto above = item->PositionFromPoint(QPointF(box.center().x(), box.top() - 3), 4.0);
    EXPECT_FALSE(above->charHit);
    EXPECT_EQ(above->position, CCTextPosition({0, 0}));
    const auto below = item->PositionFromPoint(QPointF(box.center().x(), box.bottom() + 3), 4.0);
    EXPECT_FALSE(below->charHit);
    EXPECT_EQ(below->position, CCTextPosition({1, 3}));
    const auto left = item->PositionFromPoint(QPointF(box.left() - 2, CharCentre(*item, 1, 0).y()), 4.0);
    EXPECT_TRUE(left->charHit);
    EXPECT_EQ(left->position, CCTextPosition({1, 0}));
    EXPECT_FLOAT_EQ(left->distance, 2.0f);

    // Selected: the band from the box edge to twice the tolerance outside it
    // moves the item; unselected, only the characters answer.
    const QPointF band(box.center().x(), box.top() - 6);
    const auto border = item->HitTest(Param(band), true);
    ASSERT_TRUE(border);
    EXPECT_EQ(border->cursorKind, CCCursor::Move);
    EXPECT_FALSE(item->HitTest(Param(band, false), true));
    EXPECT_FALSE(item->HitTest(Param(band), false));
    EXPECT_FALSE(item->HitTest(Param(QPointF(box.center().x(), box.top() - 9)), true));
}

TEST(TextHitTest, CursorIsTheIBeamOverTextAndTheArrowOverTheSelection)
{
    auto item = Placed(QStringLiteral("abcdef"));
    item->MoveCaret({0, 1}, false);
    item->MoveCaret({0, 3}, true);
    const auto inside = item->HitTest(Param(CharCentre(*item, 0, 2)), true);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->cursorKind, CCCursor::Arrow);
    // Outside the selection the pass over the selected items leaves the
    // point to the pass over all items.
    EXPECT_FALSE(item->HitTest(Param(CharCentre(*item, 0, 4)), true));
    const auto text = item->HitTest(Param(CharCentre(*item, 0, 4)), false);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->cursorKind, CCCursor::IBeam);
    // With several items selected the selection is not the item's to show.
    CHitTestParam many = Param(CharCentre(*item, 0, 2));
    many.moreThanOneSelected = true;
    EXPECT_EQ(item->HitTest(many, false)->cursorKind, CCCursor::IBeam);
}

TEST(TextMouseSelect, ClickPlacesTheCaretAndShiftClickExtends)
{
    auto item = Placed(QStringLiteral("abcdef\nxyz"));
    Press(*item, CharCentre(*item, 0, 1) - QPointF(2, 0));
    EXPECT_TRUE(item->editing);
    EXPECT_EQ(item->caret, CCTextPosition({0, 1}));
    EXPECT_FALSE(item->HasSelection());
    Press(*item, CharCentre(*item, 1, 1) + QPointF(2, 0), kShift);
    EXPECT_EQ(item->selectionAnchor, CCTextPosition({0, 1}));
    EXPECT_EQ(item->caret, CCTextPosition({1, 2}));
    EXPECT_EQ(item->SelectedText(), QStringLiteral("bcdef\r\nxy"));

    // The border collapses the selection and ends editing.
    const QRectF box = item->TextBox();
    Press(*item, QPointF(box.center().x(), box.bottom() + 5));
    EXPECT_FALSE(item->editing);
    EXPECT_FALSE(item->HasSelection());
}

TEST(TextMouseSelect, DoubleClickSelectsAWordAndDragExtendsByWholeWords)
{
    auto item = Placed(QStringLiteral("one two three"));
    const auto hit = Press(*item, CharCentre(*item, 0, 5), kDoubleClick);
    EXPECT_EQ(item->SelectedText(), QStringLiteral("two"));

    // Dragging left into "one" selects from its start to the end of "two".
    ASSERT_TRUE(item->WouldHandleDragChange(QPointF(), 0, hit));
    item->TrackHandleDrag(CharCentre(*item, 0, 1), 0, hit);
    EXPECT_EQ(item->SelectionStart(), CCTextPosition({0, 0}));
    EXPECT_EQ(item->SelectionEnd(), CCTextPosition({0, 7}));
    // Dragging right into "three" keeps "two" and takes the whole word.
    item->TrackHandleDrag(CharCentre(*item, 0, 10), 0, hit);
    EXPECT_EQ(item->SelectedText(), QStringLiteral("two three"));
    // Below the box the word end is the text end.
    item->TrackHandleDrag(item->TextBox().bottomRight() + QPointF(0, 30), 0, hit);
    EXPECT_EQ(item->SelectedText(), QStringLiteral("two three"));
}

TEST(TextMouseSelect, WordsFollowTheCharacterClassesAndStayInTheirRun)
{
    auto item = Placed(QStringLiteral("漢字かなカナabc  x"));
    struct Case
    {
        int offset;
        std::pair<int, int> word;
    };
    const Case cases[] = {{0, {0, 2}}, {3, {2, 4}}, {4, {4, 6}}, {7, {6, 9}}, {9, {9, 11}}, {11, {11, 12}}};
    for (const Case& c : cases)
        EXPECT_EQ(item->WordBoundsAt(0, 0, c.offset), c.word) << c.offset;
    // A bold "bc" splits the run: words end at the run boundary.
    item->MoveCaret({0, 7}, false);
    item->MoveCaret({0, 9}, true);
    item->ApplyPropertyUpdate(FlagUpdate(CIPUP_TextItem::Bold));
    EXPECT_EQ(item->WordBoundsAt(0, 0, 6), std::make_pair(6, 7));
    EXPECT_EQ(item->WordBoundsAt(0, 1, 1), std::make_pair(7, 9));
}

TEST(TextMouseSelect, PressInsideTheSelectionStartsADragThatEndsAsAClick)
{
    auto item = Placed(QStringLiteral("abcdef"));
    item->MoveCaret({0, 1}, false);
    item->MoveCaret({0, 4}, true);
    const QPointF at = CharCentre(*item, 0, 2) - QPointF(1, 0);
    const auto hit = item->HitTest(Param(at), true);
    const auto answer = item->OnMouseSelect(nullptr, Param(at), 0, hit);
    ASSERT_TRUE(answer && answer->action);
    EXPECT_FALSE(answer->handleDrag);

    QString dragged;
    CCustomDragFncParam param;
    param.dragOut = [&dragged](QMimeData* data) {
        dragged = data->text();
        delete data;
        CDragOutOutcome outcome;
        outcome.stillInStartRect = true;
        return outcome;
    };
    answer->action(param);
    EXPECT_EQ(dragged, QStringLiteral("bcd"));
    EXPECT_EQ(item->caret, CCTextPosition({0, 2}));
    EXPECT_FALSE(item->HasSelection());
}

TEST(TextDrop, DropsLandAtTheCharacterAndNeverInsideTheirOwnSelection)
{
    QMimeData text;
    text.setText(QStringLiteral("XY"));
    auto item = Placed(QStringLiteral("abcdef"));
    item->MoveCaret({0, 1}, false);
    item->MoveCaret({0, 3}, true);   // "bc"

    CHitTestParam param = Param(CharCentre(*item, 0, 4) + QPointF(3, 0));
    auto drop = item->QueryDrop(text, param);
    ASSERT_TRUE(drop);
    EXPECT_TRUE(drop->copy && drop->move);
    QMimeData unknown;
    unknown.setData(QStringLiteral("application/x-unknown"), "x");
    EXPECT_FALSE(item->QueryDrop(unknown, param));

    // Dragged from the item itself: the selection with both its ends refuses.
    for (const int ch : {1, 2, 3}) {
        const QPointF at = QPointF(item->XOfPosition({0, ch}), CharCentre(*item, 0, 0).y());
        auto own = item->QueryDrop(text, Param(at));
        ASSERT_TRUE(own);
        own->fromSelf = true;
        EXPECT_FALSE(item->AcceptsDropAt(own)) << ch;
        EXPECT_FALSE(item->ApplyDrop(text, own));
        EXPECT_EQ(item->GetText(), QStringLiteral("abcdef"));
    }

    // A move of the selection behind "e" keeps the target before "f".
    auto move = item->QueryDrop(text, Param(QPointF(item->XOfPosition({0, 5}), CharCentre(*item, 0, 0).y())));
    move->fromSelf = true;
    move->moveEffect = true;
    QMimeData dragged;
    dragged.setText(item->SelectedText());
    ASSERT_TRUE(item->ApplyDrop(dragged, move));
    EXPECT_EQ(item->GetText(), QStringLiteral("adebcf"));
    EXPECT_EQ(item->SelectedText(), QStringLiteral("bc"));
    EXPECT_TRUE(item->editing);
}
