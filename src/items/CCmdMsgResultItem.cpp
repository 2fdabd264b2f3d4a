/*
 * Creates command results in their separate forms, each setting only the fields its form needs.
 */
#include "CCmdMsgResultItem.h"

std::shared_ptr<CCmdMsgResultItem> CCmdMsgResultItem::Execute(int changeKind)
{
    auto r = std::make_shared<CCmdMsgResultItem>();
    r->applyAsChange = true;
    r->changeKind = changeKind;
    r->partialRepaint = true;
    return r;
}

std::shared_ptr<CCmdMsgResultItem> CCmdMsgResultItem::ExecuteWithRefresh(int changeKind)
{
    // Adds only the selection refresh to an execute result.
    auto r = Execute(changeKind);
    r->selectionChanged = true;
    return r;
}

std::shared_ptr<CCmdMsgResultItem> CCmdMsgResultItem::MakeAction(Action action)
{
    auto r = std::make_shared<CCmdMsgResultItem>();
    r->action = std::move(action);
    return r;
}

std::shared_ptr<CCmdMsgResultItem> CCmdMsgResultItem::Replacement(std::shared_ptr<CCItem> item)
{
    auto r = std::make_shared<CCmdMsgResultItem>();
    r->replacement = std::move(item);
    // A replacement asks for a full repaint, while an execute result asks for a partial one.
    r->fullRepaint = true;
    return r;
}
