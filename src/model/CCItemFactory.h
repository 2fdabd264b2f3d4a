#pragma once

#include "items/CCItem.h"

#include <QString>
#include <memory>

class CCClosedShapeProperty;
class CProfile;
struct CCPolygonOutline;

// Makes items from type ids (file loading, paste) and from placement tools,
// by the rows of CCItemRegistry.
namespace CCItemFactory {

// A default item of the class the id names, with the class defaults and the
// user's stored default styles; null for an id that names no storable class
// (or a class not built into this program).
std::shared_ptr<CCItem> CreateItem(int typeId);
std::shared_ptr<CCItem> CreateItem(int typeId, const CProfile& profile);

// The same without the stored styles: for loading, where the item record
// sets every style field anyway.
std::shared_ptr<CCItem> CreateItemForLoad(int typeId);

// Class name of a type id from the type table (abstract ids included), or an
// empty string for unknown ids.
QString ClassName(int typeId);

// The type id a placement tool (CCTool) places, or 0 outside the table.
int TypeIdForTool(int toolIndex);

// Factory item for a tool after InitForTool; null when the tool is unknown,
// its class is missing, or InitForTool refused.
std::shared_ptr<CCItem> CreateItemForTool(int toolIndex);

// CCTool::Grid places a grid whose column and row counts the editor first
// asks for in its "格子" dialog (Cancel cancels the placement). The dialog's
// caller makes the prototype here with the counts it read: null unless each
// count is 1 to 64. CreateItemForTool(CCTool::Grid) alone gives a grid with
// the factory's 2 x 2.
std::shared_ptr<CCItem> CreateGridItem(int columns, int rows);

// The free polygon a closed shape turns into (command "自由多角形に変換"): the
// outline's points and segments on the canvas with the shape's style, and the
// shape's rotation (hundredths of a degree) as the rotation it has been
// turned by. Null for an outline whose points and segments do not pair up
// (or with fewer than two points).
std::shared_ptr<CCItem> CreatePolygonItem(const CCPolygonOutline& outline,
                                          const CCClosedShapeProperty& style,
                                          float rotation = 0.0f);

} // namespace CCItemFactory
