#pragma once

#include "text/CCTextElement.h"

#include <QPointF>
#include <QRectF>
#include <memory>
#include <vector>

class CArchive;

// One line (paragraph) of a text item: a sequence of runs, at least one. An
// empty line holds one empty run, whose style is the style typed text gets.
class CCTextLine
{
public:
    CCTextLine();
    explicit CCTextLine(const CCTextDeco& style);

    std::vector<CCTextElementPtr> runs;

    // Measured box relative to the line's baseline start, and the laid-out
    // origin (x, top), from the last layout.
    mutable QRectF box;
    mutable QPointF origin;

    int Length() const;
    QString GetText() const;
    // True when the line is one empty run.
    bool IsBlank() const { return runs.size() == 1 && runs.front()->IsEmpty(); }
    // Largest font size of the runs, in pixels.
    double LargestPixelSize() const;

    // Run index and offset in it of a char position. preferLeft picks the run
    // that ends at a boundary, otherwise the run that starts there; a line
    // start always gives the first run and a line end the last run.
    struct CRunPos
    {
        int run = 0;
        int offset = 0;
    };
    CRunPos FindRun(int ch, bool preferLeft) const;
    // Char position where run `run` starts.
    int RunStart(int run) const;

    // Makes sure a run boundary lies at `ch`, splitting the run that holds it.
    // Returns the index of the first run at or after `ch` (runs.size() at the
    // end of the line).
    int SplitAt(int ch);

    // Drops empty runs when a non-empty run remains (else keeps only the
    // first run), then merges neighbouring runs of equal style.
    void Normalize();

    // A private copy whose runs are private copies with their own styles.
    std::shared_ptr<CCTextLine> DeepCopy() const;

    // Record tag 0x89, version 0.
    void Serialize(CArchive& ar);
};

using CCTextLinePtr = std::shared_ptr<CCTextLine>;
