#pragma once

#include "items/CHitTestResultItem.h"

#include <memory>

class CPlexaDoc;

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
};
