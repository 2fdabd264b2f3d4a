#pragma once

#include "items/CCKind.h"

#include <QString>
#include <QStringView>
#include <memory>

// An item's answer to a drag step, a drag key or the release of a drag.
// Either of the first two flags makes the canvas repaint the item.
class COnDragResultItem
{
public:
    virtual ~COnDragResultItem() = default;
    PLEXA_RECORD_ROOT(COnDragResultItem)

    bool changed = false;          // the geometry (or pending geometry) changed
    bool displayChanged = false;   // only the selection display changed
    bool notify = false;           // notify the views with `hint`
    int hint = 0;
    int cursorKind = 0;            // cursor to show during the drag (0 keep)

    static std::shared_ptr<COnDragResultItem> Repaint(int cursor = 0)
    {
        auto r = std::make_shared<COnDragResultItem>();
        r->changed = true;
        r->cursorKind = cursor;
        return r;
    }
};
