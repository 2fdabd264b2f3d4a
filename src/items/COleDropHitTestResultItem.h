#pragma once

#include "items/CCKind.h"
#include "items/CHitTestResultItem.h"

#include <memory>

// An item's answer to data dragged over it: which effects it would take the
// data with, and where over the item the pointer is. The canvas adds how the
// drag relates to the item (its own selection is being dragged) and, for the
// drop itself, whether the data is moved.
class COleDropHitTestResultItem
{
public:
    virtual ~COleDropHitTestResultItem() = default;
    PLEXA_RECORD_ROOT(COleDropHitTestResultItem)

    bool copy = false;
    bool move = false;
    std::shared_ptr<CHitTestResultItem> hit;   // the item's own hit record
    bool fromSelf = false;                     // the drag started from this item (set by the canvas)
    bool moveEffect = false;                   // the drop moves the data (set by the canvas)
};
