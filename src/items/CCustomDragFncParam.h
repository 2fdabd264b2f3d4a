#pragma once

#include "items/CHitTestResultItem.h"

#include <QtGlobal>
#include <functional>
#include <memory>

class CPlexaDoc;
class QMimeData;

// How a drag of data out of an item ended.
struct CDragOutOutcome
{
    bool dropped = false;            // some target took the data
    bool moved = false;              // ... and it was a move
    bool landedOnSource = false;     // the target was the dragged item itself
    bool stillInStartRect = false;   // nothing dropped and the pointer is still near the press
};

// What an item's immediate-action callback (COnMouseSelectResultItem::action)
// receives right after the press that asked for it: the press as the item's
// hit test saw it, the mouse-message key flags, the hit result, the document
// and the item's index. The callback carries out its action itself (in an
// undoable change of its own) and may ask the canvas for the item's context
// menu afterwards.
class CCustomDragFncParam
{
public:
    CHitTestParam hitParam;
    int keys = 0;                                  // CCKeys flags of the press
    std::shared_ptr<CHitTestResultItem> hit;
    CPlexaDoc* doc = nullptr;
    int itemIndex = -1;
    bool wantsContextMenu = false;                 // set by the callback
    // Runs the system's drag loop with `data` (taken over) from the item; the
    // canvas records the item as the drag's source, and after a move that
    // landed elsewhere it removes what was dragged from the item (its
    // DeleteSelection, in an undoable change) before answering.
    std::function<CDragOutOutcome(QMimeData* data)> dragOut;
};
