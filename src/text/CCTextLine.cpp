/*
 * Implements a line of a text item as a vector of shared runs. Length and text are sums over the
 * runs, FindRun and RunStart map between line offsets and runs, SplitAt and Normalize cut and
 * rejoin runs around edits, and Serialize stores the runs inside a tagged record. Runs may be
 * shared with undo snapshots, so SplitAt and Normalize build new run objects instead of changing
 * existing ones, and DeepCopy gives a line that shares no run.
 */
#include "CCTextLine.h"

#include "archive/CArchive.h"

namespace {
constexpr quint8 kTag = 0x89;
constexpr quint16 kVersion = 0;
// A run record holds at least its header, an empty string and a style record.
constexpr qint64 kMinRunRecordBytes = 3 + 1 + 3 + 1 + 4;
} // namespace

// The one empty run keeps the rule that a line holds at least one run.
CCTextLine::CCTextLine() { runs.push_back(std::make_shared<CCTextElement>()); }

CCTextLine::CCTextLine(const CCTextDeco& style)
{
    runs.push_back(std::make_shared<CCTextElement>(QString(), style));
}

int CCTextLine::Length() const
{
    int n = 0;
    for (const CCTextElementPtr& r : runs)
        n += r->Length();
    return n;
}

QString CCTextLine::GetText() const
{
    QString text;
    for (const CCTextElementPtr& r : runs)
        text += r->GetText();
    return text;
}

double CCTextLine::LargestPixelSize() const
{
    double largest = 0.0;
    for (const CCTextElementPtr& r : runs)
        largest = std::max(largest, r->style->PixelSize());
    return largest;
}

// For runs of lengths 2, 0 and 2, ch 2 with preferLeft gives run 0 at offset 2. Without preferLeft
// it gives the empty run 1 at offset 0. Past the end, the fallback gives the last run's end.
CCTextLine::CRunPos CCTextLine::FindRun(int ch, bool preferLeft) const
{
    int start = 0;
    const int count = static_cast<int>(runs.size());
    for (int i = 0; i < count; ++i) {
        const int len = runs[static_cast<size_t>(i)]->Length();
        const int end = start + len;
        if (ch < end || (ch == end && (preferLeft || i == count - 1)))
            return {i, std::max(0, ch - start)};
        if (ch == start && len == 0 && !preferLeft)
            return {i, 0};
        start = end;
    }
    return {count - 1, runs.back()->Length()};
}

// An index past the last run gives the line length.
int CCTextLine::RunStart(int run) const
{
    int start = 0;
    for (int i = 0; i < run && i < static_cast<int>(runs.size()); ++i)
        start += runs[static_cast<size_t>(i)]->Length();
    return start;
}

// For runs "abc" and "de", ch 1 splits into "a" and "bc" and returns 1. ch 3 returns 1 without
// splitting, and ch 5 returns 2. A ch of 0 or less returns 0.
int CCTextLine::SplitAt(int ch)
{
    int start = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (ch <= start)
            return static_cast<int>(i);
        const int len = runs[i]->Length();
        if (ch < start + len) {
            const CCTextElementPtr& run = runs[i];
            const int cut = ch - start;
            // Both halves are built before runs[i] is replaced, because `run` refers into the
            // vector and that assignment may free its run. The original run object is never
            // changed.
            auto tail = std::make_shared<CCTextElement>(run->GetText().mid(cut), *run->style);
            auto head = std::make_shared<CCTextElement>(run->GetText().left(cut), *run->style);
            runs[i] = head;
            runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
            return static_cast<int>(i) + 1;
        }
        start += len;
    }
    return static_cast<int>(runs.size());
}

void CCTextLine::Normalize()
{
    if (runs.empty())
        return;
    bool anyText = false;
    for (const CCTextElementPtr& r : runs)
        anyText = anyText || !r->IsEmpty();
    if (anyText) {
        std::erase_if(runs, [](const CCTextElementPtr& r) { return r->IsEmpty(); });
    } else {
        // With no text left, the first run stays, carrying the style that typed text gets.
        runs.resize(1);
        return;
    }
    std::vector<CCTextElementPtr> merged;
    merged.reserve(runs.size());
    for (CCTextElementPtr& r : runs) {
        // Styles are compared by value: bold "ab", bold "cd" and plain "e" become bold "abcd" and
        // plain "e".
        if (!merged.empty() && *merged.back()->style == *r->style) {
            // The earlier run may be shared with an undo snapshot: build a new one.
            auto joined = std::make_shared<CCTextElement>(
                merged.back()->GetText() + r->GetText(), *merged.back()->style);
            merged.back() = joined;
        } else {
            merged.push_back(std::move(r));
        }
    }
    runs = std::move(merged);
}

std::shared_ptr<CCTextLine> CCTextLine::DeepCopy() const
{
    auto copy = std::make_shared<CCTextLine>(*this);
    for (CCTextElementPtr& r : copy->runs)
        r = r->DeepCopy();
    return copy;
}

void CCTextLine::Serialize(CArchive& ar)
{
    SerializeRecordHeader(ar, kTag, kVersion);
    if (ar.IsStoring()) {
        ar.WriteInt(static_cast<qint32>(runs.size()));
        for (const CCTextElementPtr& r : runs)
            r->Serialize(ar);
        return;
    }
    const qint32 count = ar.ReadCount(kMinRunRecordBytes);
    std::vector<CCTextElementPtr> read;
    read.reserve(static_cast<size_t>(count));
    for (qint32 i = 0; i < count; ++i) {
        auto run = std::make_shared<CCTextElement>();
        run->Serialize(ar);
        read.push_back(std::move(run));
    }
    // A line always holds a run; a record without any gets an empty one.
    if (read.empty())
        read.push_back(std::make_shared<CCTextElement>());
    // runs is replaced only after every run record has been read.
    runs = std::move(read);
}
