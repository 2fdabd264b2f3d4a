// The keyboard bookkeeping of the canvas window that needs no widget.

#include "canvas/CCanvasKeys.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Each case feeds its events in order to one collector and checks what each call returns, so a
// surrogate half held back by one event shows up only in the result of the next event.
TEST(CanvasKeys, TypedTextDropsControlCharactersAndJoinsSurrogateHalves)
{
    struct Case
    {
        const char* name;
        QStringList events;     // the text of consecutive key events
        QStringList typed;      // what each event types
    };
    // A high and a low surrogate half that together make one valid pair; the cases use them only
    // as a pair, one half alone, or split across events.
    const QString high(QChar(0xD83D));
    const QString low(QChar(0xDE00));
    // Cases with two events test whether a high half left pending by the first event joins, or is
    // dropped by, what the second event brings.
    const Case cases[] = {
        {"plain and carriage return pass", {QStringLiteral("a\r")}, {QStringLiteral("a\r")}},
        {"controls and DEL are dropped", {QString(QChar(0x08)) + QChar(0x1F) + "b" + QChar(0x7F) + QChar(0x0A)},
         {QStringLiteral("b")}},
        {"a pair in one event", {high + low}, {high + low}},
        {"a pair over two events", {high, low}, {QString(), high + low}},
        {"a high half followed by a letter is dropped", {high, QStringLiteral("x")}, {QString(), QStringLiteral("x")}},
        {"a lone low half is dropped", {low + "y"}, {QStringLiteral("y")}},
        {"a high half inside a text is dropped", {"a" + high + "b"}, {QStringLiteral("ab")}},
        {"a control between the halves drops nothing else", {high, QString(QChar(0x01)) + low},
         {QString(), high + low}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new collector for each case, so a high half left pending at the end of one case cannot
        // join a low half of the next.
        CTypedTextCollector collector;
        // Events and expected results are paired by index, so unequal lists would make the loop
        // read past the shorter one; the case stops here instead.
        ASSERT_EQ(c.events.size(), c.typed.size());
        for (qsizetype i = 0; i < c.events.size(); ++i)
            EXPECT_EQ(collector.Collect(c.events[i]), c.typed[i]) << i;
    }
}

TEST(CanvasKeys, KeyDownStateTellsRepeatsAndArrowsNudgeOneUnit)
{
    CKeyDownState keys;
    // The first press of a key is not a repeat; a second press with no release between is one.
    EXPECT_FALSE(keys.Press(0x27));
    EXPECT_TRUE(keys.Press(0x27));
    keys.Release(0x27);
    EXPECT_FALSE(keys.Press(0x27));
    // Clear forgets every held key at once, so the next press is a first press again.
    keys.Clear();
    EXPECT_FALSE(keys.Press(0x27));
    EXPECT_FALSE(keys.Press(0));            // unknown keys never repeat
    EXPECT_FALSE(keys.Press(0));
    EXPECT_FALSE(keys.Press(300));

    // Each arrow goes through VirtualKeyFor to a code that NudgeFor turns into a one-unit step; y
    // grows downwards, so Up gives (0, -1).
    EXPECT_EQ(CCanvasKeys::NudgeFor(CCanvasKeys::VirtualKeyFor(Qt::Key_Left)), QPointF(-1, 0));
    EXPECT_EQ(CCanvasKeys::NudgeFor(CCanvasKeys::VirtualKeyFor(Qt::Key_Up)), QPointF(0, -1));
    EXPECT_EQ(CCanvasKeys::NudgeFor(CCanvasKeys::VirtualKeyFor(Qt::Key_Right)), QPointF(1, 0));
    EXPECT_EQ(CCanvasKeys::NudgeFor(CCanvasKeys::VirtualKeyFor(Qt::Key_Down)), QPointF(0, 1));
    // For a key that is no arrow, NudgeFor returns a value that tests as false, which lets a
    // caller skip the nudge altogether.
    EXPECT_FALSE(CCanvasKeys::NudgeFor(CCanvasKeys::VirtualKeyFor(Qt::Key_Home)));
    // Letter keys map to their upper-case character code.
    EXPECT_EQ(CCanvasKeys::VirtualKeyFor(Qt::Key_Z), 'Z');
    EXPECT_EQ(CCanvasKeys::VirtualKeyFor(Qt::Key_Delete), 0x2E);
    // A Qt key with no counterpart maps to 0, the code CKeyDownState never reports as held.
    EXPECT_EQ(CCanvasKeys::VirtualKeyFor(Qt::Key_F13), 0);
}

} // namespace
