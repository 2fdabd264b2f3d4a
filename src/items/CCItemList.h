#pragma once

#include "items/CCItemFwd.h"

#include <memory>
#include <vector>

class CCClosedShapeProperty;
struct CCPolygonOutline;

// The items of a drawing, bottom first, and its selection as item indices in
// selection order: what an item command that adds, removes or replaces items
// works on (the actions of CCmdMsgResultItem). The drawing (CCData) is one.
// It lives in a layer above the item folders, so an action that needs an item
// of a kind this layer does not know asks the list to make it.
class CCItemList
{
public:
    virtual ~CCItemList() = default;

    std::vector<std::shared_ptr<CCItem>> items;
    std::vector<int> selection;

    // The free polygon a closed shape turns into (command "自由多角形に変換"):
    // the outline's points and segments on the canvas with the shape's style,
    // and the shape's rotation (hundredths of a degree) as the rotation it has
    // been turned by. Null for an outline whose points and segments do not
    // pair up.
    virtual std::shared_ptr<CCItem> CreatePolygonItem(const CCPolygonOutline& outline,
                                                      const CCClosedShapeProperty& style,
                                                      float rotation) const = 0;

protected:
    CCItemList() = default;
    CCItemList(const CCItemList&) = default;
    CCItemList& operator=(const CCItemList&) = default;
};
