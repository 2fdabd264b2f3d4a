#pragma once

#include "items/CCKind.h"

#include <QString>
#include <QStringView>

// An item's answer to a key or to typed text. The canvas opens a change of
// `changeKind` and applies the input when applyAsChange is set, only makes
// `changeKind` the document's current kind when setKindOnly is set, and
// repaints the item when either repaint flag is set. A record with no flag set
// still consumes the input.
class CKeyInputResultItem
{
public:
    virtual ~CKeyInputResultItem() = default;
    PLEXA_RECORD_ROOT(CKeyInputResultItem)

    bool applyAsChange = false;
    bool setKindOnly = false;
    int changeKind = 0;
    bool repaint = false;
    bool secondRepaint = false;
};
