// Caret, selection, keys and typing of the text item.
#include "CCTextItem.h"

#include "items/CIPUP.h"
#include "items/CKeyInputResultItem.h"
#include "platform/CCharClassifier.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// The answer for every caret move that ClassifyMove carries out: it sets setKindOnly, marks the
// change kind as NewStep and asks for a second repaint. The caret has already moved by the time
// this is returned.
std::shared_ptr<CKeyInputResultItem> MoveAnswer()
{
    auto result = std::make_shared<CKeyInputResultItem>();
    result->setKindOnly = true;
    result->changeKind = CCChangeKind::NewStep;
    result->secondRepaint = true;
    return result;
}

// An answer with every flag left at its default, for keys that are recognised but change nothing,
// such as Up on the first line; ClassifyKey and ClassifyMove return nullptr instead for keys they
// do not handle.
std::shared_ptr<CKeyInputResultItem> EmptyAnswer()
{
    return std::make_shared<CKeyInputResultItem>();
}

// The arrow keys seen on a turned text: the bands of 67.5°, 67.5°, 90°, 67.5°
// and 67.5° pick how many quarter turns the keys are shifted by.
int TurnArrowKey(int vk, float rotation)
{
    // The rotation is in hundredths of a degree, so 36000 is a full turn. fmod keeps the sign of
    // its input, hence the fix-up: -4500 stays -4500 and then becomes 31500.
    double r = std::fmod(static_cast<double>(rotation), 36000.0);
    if (r < 0.0)
        r += 36000.0;
    // d stays 0 for r up to 6750 and again from 29250, is 1 between 6750 and 13500, 2 from 13500
    // to 22500 and 3 between 22500 and 29250; a quarter turn of 9000 gives d = 1.
    int d = 0;
    if (r <= 6750.0)
        d = 0;
    else if (r < 13500.0)
        d = 1;
    else if (r <= 22500.0)
        d = 2;
    else if (r < 29250.0)
        d = 3;
    static constexpr int kOrder[4] = {CCVirtualKey::Up, CCVirtualKey::Left, CCVirtualKey::Down,
                                      CCVirtualKey::Right};
    // c is the key's place in the cycle Up, Left, Down, Right; ClassifyMove calls this only for
    // the four arrow keys.
    int c = 0;
    for (int i = 0; i < 4; ++i) {
        if (kOrder[i] == vk)
            c = i;
    }
    // Shifting by d places along the cycle: with d = 1 Up becomes Left, and with d = 2 Right (c =
    // 3) becomes (3 + 2) % 4 = 1, Left, so a half-turned text swaps left and right.
    return kOrder[(c + d) % 4];
}

// Plain text split into lines at CR LF, CR and LF; tabs become spaces.
QStringList SplitPieces(const QString& text)
{
    QString flat = text;
    flat.replace(QChar(u'\t'), QChar(u' '));
    // The alternation tries CR LF first, so such a pair is one break rather than two with an empty
    // piece between. Empty pieces are kept: "a" followed by LF gives "a" and "", and text without
    // breaks gives one piece.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return flat.split(breaks);
}

} // namespace

// ---- positions ---------------------------------------------------------------------

int CCTextItem::LineLength(int line) const
{
    // Out-of-range lines read as length 0 instead of being indexed.
    if (line < 0 || line >= static_cast<int>(lines.size()))
        return 0;
    return lines[static_cast<size_t>(line)]->Length();
}

bool CCTextItem::IsValidPosition(const CCTextPosition& p) const
{
    // ch may equal the line length: the caret can stand after the last character.
    return p.line >= 0 && p.line < static_cast<int>(lines.size()) && p.ch >= 0
        && p.ch <= LineLength(p.line);
}

bool CCTextItem::SelectionHasCharacters() const
{
    // Both ends are clamped, so a caret or anchor left beyond the text after an edit still names a
    // real line and offset.
    const CCTextPosition s = ClampPosition(SelectionStart());
    const CCTextPosition e = ClampPosition(SelectionEnd());
    if (s.line == e.line)
        return e.ch > s.ch;
    // Across lines there are characters if any follow the start on its line, any precede the end
    // on its line, or any line between is non-empty; a selection of line breaks alone, such as
    // from the end of one line to the start of the next, counts as having none.
    if (LineLength(s.line) > s.ch || e.ch > 0)
        return true;
    for (int l = s.line + 1; l < e.line; ++l) {
        if (LineLength(l) > 0)
            return true;
    }
    return false;
}

QString CCTextItem::GetText() const
{
    QStringList texts;
    for (const CCTextLinePtr& line : lines)
        texts << line->GetText();
    // Lines are joined with CR LF and no break follows the last line, so SplitPieces on the result
    // gives back the same number of lines.
    return texts.join(QStringLiteral("\r\n"));
}

QString CCTextItem::SelectedText() const
{
    const CCTextPosition s = ClampPosition(SelectionStart());
    const CCTextPosition e = ClampPosition(SelectionEnd());
    QStringList texts;
    // The first and last lines are cut at the selection ends and lines between are taken whole:
    // with lines "abcd" and "xyz" and a selection from (0,2) to (1,1) the result is "cd", CR LF,
    // "x". Without a selection both ends are equal and the result is empty.
    for (int l = s.line; l <= e.line; ++l) {
        const QString text = lines[static_cast<size_t>(l)]->GetText();
        const int from = l == s.line ? s.ch : 0;
        const int to = l == e.line ? e.ch : static_cast<int>(text.size());
        texts << text.mid(from, to - from);
    }
    return texts.join(QStringLiteral("\r\n"));
}

QString CCTextItem::GetReconversionText() const
{
    return editing ? SelectedText() : QString();
}

double CCTextItem::XOfPosition(const CCTextPosition& position) const
{
    // Layout comes first so that run origins and measurements match the current text; the x is the
    // run's origin plus the offset's x inside the run, at the item's effective quality.
    Layout();
    const CCTextPosition p = ClampPosition(position);
    const CCTextLine& line = *lines[static_cast<size_t>(p.line)];
    const CCTextLine::CRunPos rp = line.FindRun(p.ch, true);
    const CCTextElement& run = *line.runs[static_cast<size_t>(rp.run)];
    return run.origin.x() + run.XOfOffset(rp.offset, EffectiveQuality());
}

int CCTextItem::CharAtX(int lineIndex, double x) const
{
    Layout();
    lineIndex = ClampPosition(CCTextPosition{lineIndex, 0}).line;
    const CCTextLine& line = *lines[static_cast<size_t>(lineIndex)];
    // The run is the last one whose origin lies at or left of x; an x left of every run falls to
    // run 0.
    size_t r = 0;
    for (size_t i = 1; i < line.runs.size(); ++i) {
        if (line.runs[i]->origin.x() <= x)
            r = i;
    }
    const CCTextElement& run = *line.runs[r];
    const int runStart = line.RunStart(static_cast<int>(r));
    const CCTextElement::CMeasurement& m = run.Measure(EffectiveQuality());
    // A run with no measured clusters maps every x to its start.
    if (m.clusterRects.empty())
        return runStart;
    size_t c = 0;
    for (size_t i = 1; i < m.clusterRects.size(); ++i) {
        if (run.origin.x() + m.clusterRects[i].x() <= x)
            c = i;
    }
    const QRectF& rect = m.clusterRects[c];
    const CCTextElement::CCluster& cluster = run.Clusters()[c];
    const double left = run.origin.x() + rect.x();
    // The result rounds to the nearer cluster edge and never falls inside a cluster: for a cluster
    // at left 10 with width 8, x = 14 gives its start and x = 15 its end.
    if (x > left + rect.width() / 2.0)
        return runStart + cluster.start + cluster.length;
    return runStart + cluster.start;
}

const CCTextDeco& CCTextItem::CaretStyle() const
{
    // The caret is clamped first, and the style is that of the run FindRun picks for the caret
    // with true, the same run that plain typing inserts into.
    const CCTextPosition p = ClampPosition(caret);
    const CCTextLine& line = *lines[static_cast<size_t>(p.line)];
    return *line.runs[static_cast<size_t>(line.FindRun(p.ch, true).run)]->style;
}

std::vector<CCTextDeco> CCTextItem::StylesForPanel() const
{
    std::vector<CCTextDeco> styles;
    // Three cases: while editing without a selection the panel gets only the caret's style; while
    // editing with a selection it gets the style of each run overlapping it; outside editing it
    // gets every run of the whole text. Styles are not merged, so repeats stay in the list.
    if (editing && !HasSelection()) {
        styles.push_back(CaretStyle());
        return styles;
    }
    const CCTextPosition s = editing ? ClampPosition(SelectionStart()) : CCTextPosition{0, 0};
    const CCTextPosition e = editing
        ? ClampPosition(SelectionEnd())
        : CCTextPosition{static_cast<int>(lines.size()) - 1, LineLength(static_cast<int>(lines.size()) - 1)};
    for (int l = s.line; l <= e.line; ++l) {
        const CCTextLine& line = *lines[static_cast<size_t>(l)];
        const int from = l == s.line ? s.ch : 0;
        const int to = l == e.line ? e.ch : line.Length();
        int start = 0;
        for (const CCTextElementPtr& run : line.runs) {
            const int end = start + run->Length();
            // A run holds selected characters when the spans overlap; when not
            // editing every run counts, the empty ones too.
            if (!editing || (end > from && start < to))
                styles.push_back(*run->style);
            start = end;
        }
    }
    return styles;
}

// ---- caret -----------------------------------------------------------------------------

CCTextPosition CCTextItem::ClampPosition(const CCTextPosition& p) const
{
    // Needs at least one line, since the line range is 0 to size − 1. Out-of-range values are
    // pulled in: (5, 99) on three lines whose last has length 4 gives (2, 4), and a negative ch
    // gives 0.
    const int line = std::clamp(p.line, 0, static_cast<int>(lines.size()) - 1);
    return CCTextPosition{line, std::clamp(p.ch, 0, LineLength(line))};
}

void CCTextItem::ClampPositions()
{
    // Caret and anchor can both be left stale by an edit, so most entry points call this before
    // using them as indices.
    caret = ClampPosition(caret);
    selectionAnchor = ClampPosition(selectionAnchor);
}

void CCTextItem::MoveCaret(const CCTextPosition& p, bool extend)
{
    // Any caret move drops a style chosen for the next typed text.
    pendingStyle.clear();
    ClampPositions();
    // A ch of 0 or more is an explicit place and forgets the remembered column. A negative ch (Up
    // and Down pass -1) asks for the column instead: its x, relative to the text box's left, is
    // taken from the current caret on the first such move and kept, so stepping through a short
    // line and on returns to the original column.
    if (p.ch >= 0) {
        preferredCaretX = -1.0f;
        caret = ClampPosition(p);
    } else {
        const double boxLeft = TextBox().left();
        if (preferredCaretX < 0.0f)
            preferredCaretX = static_cast<float>(XOfPosition(caret) - boxLeft);
        const int line = ClampPosition(CCTextPosition{p.line, 0}).line;
        caret = CCTextPosition{line, CharAtX(line, boxLeft + preferredCaretX)};
    }
    // Without extend the anchor follows the caret and the selection collapses; with it the anchor
    // stays where it was.
    if (!extend)
        selectionAnchor = caret;
}

bool CCTextItem::WordLeft(CCTextPosition& p) const
{
    CCTextPosition pos = p;
    // At a line start the move goes to the end of the previous line and stops there if that line
    // is empty; false is returned only at the very start of the text.
    if (pos.ch == 0) {
        if (pos.line == 0)
            return false;
        pos = CCTextPosition{pos.line - 1, LineLength(pos.line - 1)};
        if (pos.ch == 0) {
            p = pos;
            return true;
        }
    }
    const CCTextLine& line = *lines[static_cast<size_t>(pos.line)];
    const CCTextLine::CRunPos rp = line.FindRun(pos.ch, true);
    const CCTextElement& run = *line.runs[static_cast<size_t>(rp.run)];
    const std::vector<quint8>& classes = run.CharClasses();
    int i = rp.offset;
    int wordClass = 0;
    int stop = 0;   // the run start unless a different class stops the move
    // The scan walks cluster starts back within one run: spaces before the word are passed over,
    // the first other cluster sets the word's class, and the move stops just after the first
    // cluster of another class. In "foo bar" from offset 7 it passes r, a, b, meets the space and
    // stops at 4.
    while (i > 0) {
        const int unit = i - 1;
        i = unit;
        if (!run.IsClusterStart(unit))
            continue;
        const int c = classes[static_cast<size_t>(unit)];
        if (wordClass == 0) {
            if (c != CCharClassifier::WhiteSpace)
                wordClass = c;
            continue;
        }
        if (c != wordClass) {
            stop = run.ClusterEndAt(unit);
            break;
        }
    }
    // The stop is an offset in the run, so the run's start is added to make a line offset.
    p = CCTextPosition{pos.line, line.RunStart(rp.run) + stop};
    return true;
}

bool CCTextItem::WordRight(CCTextPosition& p) const
{
    CCTextPosition pos = p;
    int wordClass = CCharClassifier::WhiteSpace;
    const CCTextElement* run = nullptr;
    int runStart = 0;
    int i = 0;   // offset in the run of the unit to look at next
    // At the end of the last line the move stays at that line end. At the end of another line it
    // goes to the next line: an empty first run returns its start, else the scan starts there at
    // offset 0 with spaces as the current class, so it passes leading spaces and stops at the
    // first other cluster.
    if (pos.ch >= LineLength(pos.line)) {
        if (pos.line + 1 >= static_cast<int>(lines.size())) {
            p = CCTextPosition{pos.line, LineLength(pos.line)};
            return true;
        }
        pos = CCTextPosition{pos.line + 1, 0};
        const CCTextLine& next = *lines[static_cast<size_t>(pos.line)];
        run = next.runs.front().get();
        if (run->IsEmpty()) {
            p = pos;
            return true;
        }
        i = 0;
    } else {
        // Inside a line the scan starts with the class of the character after the caret.
        const CCTextLine& line = *lines[static_cast<size_t>(pos.line)];
        const CCTextLine::CRunPos rp = line.FindRun(pos.ch, false);
        run = line.runs[static_cast<size_t>(rp.run)].get();
        runStart = line.RunStart(rp.run);
        wordClass = run->CharClasses()[static_cast<size_t>(rp.offset)];
        i = rp.offset + 1;
    }
    const std::vector<quint8>& classes = run->CharClasses();
    const int length = run->Length();
    // Clusters of the current class are passed over; a space switches the class to spaces, so the
    // spaces after a word are taken too; any other class stops. "foo bar" from 0 passes o, o and
    // the space and stops at 4. The scan ends at the run end at the latest.
    for (; i < length; ++i) {
        if (!run->IsClusterStart(i))
            continue;
        const int c = classes[static_cast<size_t>(i)];
        if (c == wordClass)
            continue;
        if (c == CCharClassifier::WhiteSpace) {
            wordClass = c;
            continue;
        }
        break;
    }
    p = CCTextPosition{pos.line, runStart + i};
    return true;
}

std::shared_ptr<CKeyInputResultItem> CCTextItem::ClassifyKey(CPlexaDoc*, const CCKeyInput& key)
{
    // Arrow, Home and End keys move the caret in ClassifyMove already, before the answer is
    // returned; only Back is left for ApplyKey.
    ClampPositions();
    if (!editing)
        return nullptr;
    if (key.vk == CCVirtualKey::Back) {
        auto result = std::make_shared<CKeyInputResultItem>();
        // Back marks a change only when there is something to remove: a selection opens a new
        // step, a single deletion is of kind DeletingCharacters. At (0,0) with no selection the
        // answer has every flag at its default.
        if (HasSelection() || caret != CCTextPosition{0, 0}) {
            result->applyAsChange = true;
            result->changeKind = HasSelection() ? CCChangeKind::NewStep : CCChangeKind::DeletingCharacters;
            result->repaint = true;
        }
        return result;
    }
    return ClassifyMove(key);
}

std::shared_ptr<CKeyInputResultItem> CCTextItem::ClassifyMove(const CCKeyInput& key)
{
    int vk = key.vk;
    if (vk == CCVirtualKey::Up || vk == CCVirtualKey::Down || vk == CCVirtualKey::Left
        || vk == CCVirtualKey::Right) {
        // Arrows are first turned by the item's rotation, so they move in the text's own
        // directions.
        vk = TurnArrowKey(vk, rotation);
    }
    const int lastLine = static_cast<int>(lines.size()) - 1;
    CCTextPosition target = caret;
    switch (vk) {
    case CCVirtualKey::Home:
        target = key.ctrl ? CCTextPosition{0, 0} : CCTextPosition{caret.line, 0};
        break;
    case CCVirtualKey::End:
        target = key.ctrl ? CCTextPosition{lastLine, LineLength(lastLine)}
                          : CCTextPosition{caret.line, LineLength(caret.line)};
        break;
    case CCVirtualKey::Left:
        if (key.ctrl) {
            if (!WordLeft(target))
                return EmptyAnswer();
        } else if (caret.ch > 0) {
            const CCTextLine& line = *lines[static_cast<size_t>(caret.line)];
            const CCTextLine::CRunPos rp = line.FindRun(caret.ch, true);
            // The caret steps back over a whole cluster. FindRun takes true here and false in the
            // Right case, the same pairing WordLeft and WordRight use for the character before and
            // after the caret.
            target.ch = line.RunStart(rp.run)
                + line.runs[static_cast<size_t>(rp.run)]->ClusterStartBefore(rp.offset);
        } else if (caret.line > 0) {
            target = CCTextPosition{caret.line - 1, LineLength(caret.line - 1)};
        } else {
            // At the very start the remembered column is dropped even though the caret does not
            // move.
            preferredCaretX = -1.0f;
            return EmptyAnswer();
        }
        break;
    case CCVirtualKey::Right:
        if (key.ctrl) {
            // WordRight always gives a position, so its result is not checked.
            WordRight(target);
        } else if (caret.ch < LineLength(caret.line)) {
            const CCTextLine& line = *lines[static_cast<size_t>(caret.line)];
            const CCTextLine::CRunPos rp = line.FindRun(caret.ch, false);
            target.ch = line.RunStart(rp.run)
                + line.runs[static_cast<size_t>(rp.run)]->ClusterEndAt(rp.offset);
        } else if (caret.line < lastLine) {
            target = CCTextPosition{caret.line + 1, 0};
        } else {
            preferredCaretX = -1.0f;
            return EmptyAnswer();
        }
        break;
    case CCVirtualKey::Up:
        if (caret.line == 0)
            return EmptyAnswer();
        // A ch of -1 makes MoveCaret keep the remembered column on the new line.
        target = CCTextPosition{caret.line - 1, -1};
        break;
    case CCVirtualKey::Down:
        if (caret.line >= lastLine)
            return EmptyAnswer();
        target = CCTextPosition{caret.line + 1, -1};
        break;
    default:
        return nullptr;
    }
    // Shift keeps the anchor, so the move extends the selection.
    MoveCaret(target, key.shift);
    return MoveAnswer();
}

void CCTextItem::ApplyKey(const CCKeyInput& key)
{
    ClampPositions();
    // Only Back changes the text here; moves were done in ClassifyMove.
    if (key.vk == CCVirtualKey::Back)
        DeleteBackward();
}

std::shared_ptr<CKeyInputResultItem> CCTextItem::ClassifyText(const QString& text)
{
    if (!editing)
        return nullptr;
    ClampPositions();
    auto result = std::make_shared<CKeyInputResultItem>();
    // Text that would break the line or length limits is refused here, so
    // that no undo step opens for an edit that changes nothing; the answer
    // without a flag still takes the text (the window layer beeps).
    if (!text.isEmpty() && CanInsertText(text)) {
        result->applyAsChange = true;
        result->changeKind = CCChangeKind::Typing;
        result->repaint = true;
    }
    return result;
}

// Inserts at the caret without selecting the new text; false when the limits refuse it.
bool CCTextItem::ApplyText(const QString& text) { return InsertText(text, false); }

// ---- deleting ----------------------------------------------------------------------------

CCTextDeco CCTextItem::ApplyPending(const CCTextDeco& style) const
{
    CCTextDeco result = style;
    // Pending updates are applied in the order they were stored.
    for (const auto& pending : pendingStyle)
        result.ApplyUpdate(*pending);
    return result;
}

void CCTextItem::JoinWithNext(int lineIndex)
{
    CCTextLine& prev = *lines[static_cast<size_t>(lineIndex)];
    CCTextLine& cur = *lines[static_cast<size_t>(lineIndex) + 1];
    // A blank previous line takes the next line's runs outright, so the joined line keeps their
    // styles. Otherwise a blank next line adds no run, and Normalize runs on the joined line. The
    // caller must make sure lineIndex + 1 exists.
    if (prev.IsBlank()) {
        prev.runs = cur.runs;
    } else {
        if (!cur.IsBlank())
            prev.runs.insert(prev.runs.end(), cur.runs.begin(), cur.runs.end());
        prev.Normalize();
    }
    lines.erase(lines.begin() + lineIndex + 1);
}

std::shared_ptr<CCTextDeco> CCTextItem::DeleteSelection()
{
    ClampPositions();
    // Returns nullptr when there is no selection; otherwise the style the deleted text started
    // with, with any pending updates, which callers use for what replaces it.
    if (!HasSelection())
        return nullptr;
    const CCTextPosition s = SelectionStart();
    const CCTextPosition e = SelectionEnd();
    CCTextLine& startLine = *lines[static_cast<size_t>(s.line)];
    CCTextLine& endLine = *lines[static_cast<size_t>(e.line)];

    int first = 0;
    int last = 0;
    // On one line s is split first and e second; the second split only adds runs at or after
    // first, so first stays valid.
    if (s.line == e.line) {
        first = startLine.SplitAt(s.ch);
        last = startLine.SplitAt(e.ch);
    } else {
        last = endLine.SplitAt(e.ch);
        first = startLine.SplitAt(s.ch);
    }
    // first can be one past the last run when nothing follows s on its line; the min then takes
    // the last run's style.
    const size_t styleRun = std::min(static_cast<size_t>(first), startLine.runs.size() - 1);
    auto style = std::make_shared<CCTextDeco>(ApplyPending(*startLine.runs[styleRun]->style));
    pendingStyle.clear();

    if (s.line == e.line) {
        startLine.runs.erase(startLine.runs.begin() + first, startLine.runs.begin() + last);
    } else {
        // Across lines the start line keeps its runs before s and gains the end line's runs after
        // e; the lines from s.line + 1 to e.line are removed. A side made of one empty run is
        // dropped so it does not stand beside real text.
        startLine.runs.erase(startLine.runs.begin() + first, startLine.runs.end());
        std::vector<CCTextElementPtr> rest(endLine.runs.begin() + last, endLine.runs.end());
        if (startLine.runs.size() == 1 && startLine.runs.front()->IsEmpty())
            startLine.runs.clear();
        if (rest.size() == 1 && rest.front()->IsEmpty())
            rest.clear();
        startLine.runs.insert(startLine.runs.end(), rest.begin(), rest.end());
        lines.erase(lines.begin() + s.line + 1, lines.begin() + e.line + 1);
    }
    // A line left with no runs gets one empty run in the deleted style, so typing goes on in that
    // style.
    if (startLine.runs.empty())
        startLine.runs.push_back(std::make_shared<CCTextElement>(QString(), *style));
    startLine.Normalize();
    // Both caret and anchor collapse to the selection start; the remembered column is dropped.
    caret = selectionAnchor = s;
    preferredCaretX = -1.0f;
    return style;
}

void CCTextItem::DeleteBackward()
{
    ClampPositions();
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    if (caret.ch > 0) {
        CCTextLine& line = *lines[static_cast<size_t>(caret.line)];
        const CCTextLine::CRunPos rp = line.FindRun(caret.ch, true);
        CCTextElement& run = *line.runs[static_cast<size_t>(rp.run)];
        // The whole character before the caret goes: a surrogate pair, an
        // emoji sequence, a flag. A combining mark alone is taken off its
        // base letter, so a mistyped accent can be corrected.
        int count = rp.offset - run.ClusterStartBefore(rp.offset);
        if (run.CharFlags()[static_cast<size_t>(rp.offset) - 1] & CCharClassifier::Combining)
            count = 1;
        // The count stays between 1 and the offset, so removal never reaches before the run's
        // start.
        count = std::clamp(count, 1, rp.offset);
        run.RemoveAt(rp.offset - count, count);
        line.Normalize();
        // MoveCaret with an explicit position also clears the pending style and the remembered
        // column.
        MoveCaret(CCTextPosition{caret.line, caret.ch - count}, false);
        return;
    }
    if (caret.line > 0) {
        // At a line start the line joins the previous one; its length is read before the join so
        // the caret lands where the two met. At (0,0) nothing happens.
        const int previousLength = LineLength(caret.line - 1);
        JoinWithNext(caret.line - 1);
        MoveCaret(CCTextPosition{caret.line - 1, previousLength}, false);
    }
}

void CCTextItem::DeleteForward()
{
    ClampPositions();
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    CCTextLine& line = *lines[static_cast<size_t>(caret.line)];
    // The whole cluster after the caret goes and the caret stays; at a line end the next line is
    // joined on, and at the end of the last line nothing happens. No MoveCaret call is made, so
    // the pending style and remembered column stay.
    if (caret.ch < line.Length()) {
        const CCTextLine::CRunPos rp = line.FindRun(caret.ch, false);
        CCTextElement& run = *line.runs[static_cast<size_t>(rp.run)];
        const int end = run.ClusterEndAt(rp.offset);
        run.RemoveAt(rp.offset, end - rp.offset);
        line.Normalize();
        return;
    }
    if (caret.line + 1 < static_cast<int>(lines.size()))
        JoinWithNext(caret.line);
}

// ---- inserting ------------------------------------------------------------------------------

bool CCTextItem::FitsLimits(int pieceCount, const std::vector<int>& pieceLengths) const
{
    // The limits are checked for the text as it will be after the selection is replaced by the
    // pieces; without a selection both ends are the caret.
    const CCTextPosition s = SelectionStart();
    const CCTextPosition e = SelectionEnd();
    const qint64 lineCount = static_cast<qint64>(lines.size()) - 1 + pieceCount - (e.line - s.line);
    if (lineCount > kMaxLines)
        return false;
    // The first piece joins the text before s and the last the text after e; one piece joins both:
    // s.ch 5, one piece of 10 and 3 characters after e make a line of 18. Middle pieces stand
    // alone.
    const qint64 after = LineLength(e.line) - e.ch;
    if (pieceCount == 1)
        return s.ch + static_cast<qint64>(pieceLengths.front()) + after <= kMaxLineLength;
    if (s.ch + static_cast<qint64>(pieceLengths.front()) > kMaxLineLength)
        return false;
    for (int i = 1; i + 1 < pieceCount; ++i) {
        if (pieceLengths[static_cast<size_t>(i)] > kMaxLineLength)
            return false;
    }
    return pieceLengths.back() + after <= kMaxLineLength;
}

bool CCTextItem::CanInsertText(const QString& text) const
{
    // Typing of one line (the usual key) needs no split.
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return FitsLimits(1, {static_cast<int>(text.size())});
    // With breaks the lengths come from the same split InsertText uses, so this check and the
    // later insertion agree.
    const QStringList pieces = SplitPieces(text);
    std::vector<int> lengths;
    lengths.reserve(pieces.size());
    for (const QString& piece : pieces)
        lengths.push_back(static_cast<int>(piece.size()));
    return FitsLimits(static_cast<int>(pieces.size()), lengths);
}

bool CCTextItem::InsertText(const QString& text, bool select)
{
    ClampPositions();
    const QStringList pieces = SplitPieces(text);
    const int n = static_cast<int>(pieces.size());
    std::vector<int> lengths;
    lengths.reserve(pieces.size());
    for (const QString& piece : pieces)
        lengths.push_back(static_cast<int>(piece.size()));
    // Refused text leaves the item unchanged.
    if (!FitsLimits(n, lengths))
        return false;

    // Ordinary typing goes straight into the caret's run.
    if (n == 1 && !HasSelection() && pendingStyle.empty()) {
        CCTextLine& line = *lines[static_cast<size_t>(caret.line)];
        const CCTextLine::CRunPos rp = line.FindRun(caret.ch, true);
        // The text joins the caret's run and takes its style; with select the anchor stays, so the
        // new text is selected.
        line.runs[static_cast<size_t>(rp.run)]->InsertAt(rp.offset, pieces.front());
        MoveCaret(CCTextPosition{caret.line, caret.ch + lengths.front()}, select);
        return true;
    }

    CCTextDeco style;
    // The new runs take the style of the deleted selection, or the caret's style with pending
    // updates.
    if (HasSelection()) {
        style = *DeleteSelection();
    } else {
        style = ApplyPending(CaretStyle());
        pendingStyle.clear();
    }

    const int lineIndex = caret.line;
    CCTextLine& line = *lines[static_cast<size_t>(lineIndex)];
    // The caret's line is cut: the runs before the caret lead the first new line, those after
    // follow the last. A head of one empty run is dropped so the first line holds only real runs.
    const int cut = line.SplitAt(caret.ch);
    std::vector<CCTextElementPtr> head(line.runs.begin(), line.runs.begin() + cut);
    std::vector<CCTextElementPtr> tail(line.runs.begin() + cut, line.runs.end());
    if (head.size() == 1 && head.front()->IsEmpty())
        head.clear();

    std::vector<CCTextLinePtr> built;
    built.reserve(pieces.size());
    for (int i = 0; i < n; ++i) {
        auto newLine = std::make_shared<CCTextLine>();
        newLine->runs = i == 0 ? head : std::vector<CCTextElementPtr>();
        // An empty piece adds no run; SpliceLines gives such a line one empty run.
        if (!pieces[i].isEmpty())
            newLine->runs.push_back(std::make_shared<CCTextElement>(pieces[i], style));
        built.push_back(std::move(newLine));
    }
    return SpliceLines(lineIndex, std::move(built), tail, style, select);
}

bool CCTextItem::SpliceLines(int lineIndex, std::vector<CCTextLinePtr> built,
                             const std::vector<CCTextElementPtr>& tail, const CCTextDeco& style,
                             bool select)
{
    // The runs after the caret follow the last new line; the caret lands
    // between them. Lines left without runs get one empty run in `style`.
    const int caretCh = built.back()->Length();
    built.back()->runs.insert(built.back()->runs.end(), tail.begin(), tail.end());
    for (const CCTextLinePtr& l : built) {
        if (l->runs.empty())
            l->runs.push_back(std::make_shared<CCTextElement>(QString(), style));
        l->Normalize();
    }
    const int count = static_cast<int>(built.size());
    // The one cut line is replaced by all built lines.
    lines.erase(lines.begin() + lineIndex);
    lines.insert(lines.begin() + lineIndex, built.begin(), built.end());
    MoveCaret(CCTextPosition{lineIndex + count - 1, caretCh}, select);
    return true;
}

bool CCTextItem::InsertStyledLines(const std::vector<CCTextLinePtr>& newLines, bool select)
{
    ClampPositions();
    if (newLines.empty())
        return true;
    const int n = static_cast<int>(newLines.size());
    std::vector<int> lengths;
    lengths.reserve(newLines.size());
    // Each new line's length counts as one piece for the limits.
    for (const CCTextLinePtr& l : newLines)
        lengths.push_back(l->Length());
    if (!FitsLimits(n, lengths))
        return false;

    std::shared_ptr<CCTextDeco> deleted = DeleteSelection();
    // This style only fills lines left without runs in SpliceLines; the copied runs keep their own
    // styles.
    const CCTextDeco style = deleted ? *deleted : CaretStyle();
    pendingStyle.clear();

    const int lineIndex = caret.line;
    CCTextLine& line = *lines[static_cast<size_t>(lineIndex)];
    const int cut = line.SplitAt(caret.ch);
    std::vector<CCTextElementPtr> head(line.runs.begin(), line.runs.begin() + cut);
    std::vector<CCTextElementPtr> tail(line.runs.begin() + cut, line.runs.end());

    std::vector<CCTextLinePtr> built;
    built.reserve(newLines.size());
    for (int i = 0; i < n; ++i) {
        auto newLine = std::make_shared<CCTextLine>();
        newLine->runs = i == 0 ? head : std::vector<CCTextElementPtr>();
        for (const CCTextElementPtr& run : newLines[static_cast<size_t>(i)]->runs)
            newLine->runs.push_back(run->DeepCopy());
        built.push_back(std::move(newLine));
    }
    return SpliceLines(lineIndex, std::move(built), tail, style, select);
}
