#pragma once

#include "items/CCItem.h"
#include "items/CCItemLabel.h"
#include "text/CCTextItem.h"

#include <memory>

// What takes keys, typed text, commands and the input method: the text of an
// item's label while it shows a caret, else the item itself.
inline std::shared_ptr<CCItem> LabelInputItem(const std::shared_ptr<CCItem>& item)
{
    if (item && item->IsEditingLabel())
        return item->Label()->Body();
    return item;
}

// Items that take a label typed into them (text boxes are text already).
inline bool TakesLabel(const CCItem& item) { return !IsKind<CCTextItem>(item) && item.CanHoldLabel(); }
