#pragma once

#include "items/CHitTestResultItem.h"
#include "text/CCTextPosition.h"

// Hit on a text item: where among its characters the point lies, and during a
// selecting drag that began with a double click, the word it started on.
class CHitTestResultTextItem : public CHitTestResultItem
{
public:
    PLEXA_RECORD_NAME(CHitTestResultTextItem, CHitTestResultItem)

    bool charHit = false;          // on the text (else on the border band)
    CCTextPosition position;       // caret position nearest to the point
    int run = 0;                   // run of the point's line under the point
    int runStart = 0;              // char offset of that run in its line
    int caretOffset = 0;           // position.ch relative to runStart
    int clusterOffset = 0;         // start of the cluster under the point, relative to runStart
    bool inSelection = false;      // the cluster under the point is selected
    bool wordMode = false;         // selecting whole words (after a double click)
    CCTextPosition wordStart;
    CCTextPosition wordEnd;

    // The line offset of the character under the point.
    int ClusterChar() const { return runStart + clusterOffset; }
};
