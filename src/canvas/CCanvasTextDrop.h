#pragma once

#include "items/CCustomDragFncParam.h"

#include <QDrag>
#include <functional>
#include <memory>

class CCItem;
class COleDropHitTestResultItem;

// Text dragged out of a text box of this canvas while the drag runs: which
// item it came from, and where a drop onto this canvas landed.
struct CCanvasTextDragSource
{
    const CCItem* item = nullptr;   // null while no text drag of this canvas runs
    bool landedHere = false;        // dropped into this canvas' drawing
    bool landedOnSource = false;    // ... into the dragged item itself
};

// The text item under a drag that would take the dragged text, with its
// answer and whether it accepts a drop there (a drag of an item's selection
// is refused inside that selection).
struct CCanvasTextDropTarget
{
    int index = -1;                 // -1: no text item under the pointer takes the data
    std::shared_ptr<COleDropHitTestResultItem> answer;
    bool accepted = false;

    bool IsSet() const { return index >= 0; }
};

// Runs the system's drag loop of a prepared QDrag and answers the effect.
// The canvas uses QDrag::exec; tests put a runner in its place that delivers
// the drop events themselves.
using CCanvasDragRunner = std::function<Qt::DropAction(QDrag& drag)>;
