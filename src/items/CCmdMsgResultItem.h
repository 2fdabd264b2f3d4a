#pragma once

#include "items/CCKind.h"

#include "items/CCItemFwd.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <memory>

// An item's answer to a command. One of four forms: execute (the canvas opens
// an undo step and calls the item's ExecuteCommand), execute with refresh
// (the same, followed by a selection refresh), action (a routine the canvas
// runs with the drawing and the item's index; it makes its own undo step) and
// replacement (a changed copy the canvas puts in the item's place).
class CCmdMsgResultItem
{
public:
    // Runs an immediate action on the drawing's items for the item at
    // `itemIndex`; answers whether the drawing changed.
    using Action = std::function<bool(CCItemList& drawing, int itemIndex)>;

    virtual ~CCmdMsgResultItem() = default;
    PLEXA_RECORD_ROOT(CCmdMsgResultItem)

    static std::shared_ptr<CCmdMsgResultItem> Execute(int changeKind = 0);
    static std::shared_ptr<CCmdMsgResultItem> ExecuteWithRefresh(int changeKind = 0);
    static std::shared_ptr<CCmdMsgResultItem> MakeAction(Action action);
    static std::shared_ptr<CCmdMsgResultItem> Replacement(std::shared_ptr<CCItem> item);

    bool applyAsChange = false;     // open a change and call ExecuteCommand
    bool setKindOnly = false;       // only make changeKind the document's kind
    int changeKind = 0;
    Action action;                  // immediate-action routine, or empty
    bool selectionChanged = false;  // run the selection refresh afterwards
    std::shared_ptr<CCItem> replacement;
    bool fullRepaint = false;
    bool partialRepaint = false;
};
