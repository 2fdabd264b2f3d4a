/*
 * Holds the fixed table that maps each item class to its stored type id, class name, kind test,
 * placement tools and default maker, and answers lookups by type id or by tool. CCItemTypeRow::Of
 * builds each row from the class itself, setting one bit per tool it lists. Lookups scan the table
 * in order and hand out pointers into it, and these stay valid for the life of the program because
 * the table is static.
 */
#include "CCItemRegistry.h"

#include "items/CCBitmapItem.h"
#include "items/CCBlockArrowItem.h"
#include "items/CCCurvedStarShapeItem.h"
#include "items/CCEllipseItem.h"
#include "items/CCExplosionShapeItem.h"
#include "items/CCGridItem.h"
#include "items/CCRectBalloonItem.h"
#include "items/CCRectItem.h"
#include "items/CCRegularNGonItem.h"
#include "items/CCRhombusItem.h"
#include "items/CCRoundRectItem.h"
#include "items/CCSectorBalloonItem.h"
#include "items/CCSectorItem.h"
#include "items/CCStarShapeItem.h"
#include "items/CCTrapezoidItem.h"
#include "items/CCTriangleItem.h"
#include "lines/CCConnectorItem.h"
#include "lines/CCLineItem.h"
#include "lines/CCPolygonItem.h"
#include "model/CCInsetItem.h"
#include "text/CCTextItem.h"

#include <algorithm>

namespace CCItemRegistry {

namespace {

using Row = CCItemTypeRow;
using namespace CCTool;

// Order matters: a lookup answers the first matching row, so an id or tool listed twice resolves
// to the earlier row. A row with no tool list sets no bits and is never found by ForTool.
// CCRegularNGonItem, for example, sets nine bits, one per polygon tool.
const Row kRows[] = {
    Row::Of<CCRectItemBase>("CCRectItemBase"),
    Row::Of<CCRectItem>("CCRectItem", {Rect}),
    Row::Of<CCRoundRectItem>("CCRoundRectItem", {RoundRect}),
    Row::Of<CCRectLineItemBase>("CCRectLineItemBase"),
    Row::Of<CCRegularNGonItem>("CCRegularNGonItem",
                               {IsoscelesTriangle, Pentagon, Hexagon, Heptagon, Octagon,
                                Nonagon, Decagon, Hendecagon, Dodecagon}),
    Row::Of<CCEllipseItem>("CCEllipseItem", {Ellipse}),
    Row::Of<CCTriangleItem>("CCTriangleItem", {Triangle}),
    Row::Of<CCSectorItem>("CCSectorItem", {Sector}),
    Row::Of<CCSectorBalloonItem>("CCSectorBalloonItem", {EllipseBalloon}),
    Row::Of<CCRectBalloonItem>("CCRectBalloonItem", {RectBalloon}),
    Row::Of<CCStarShapeItem>("CCStarShapeItem", {Star}),
    Row::Of<CCCurvedStarShapeItem>("CCCurvedStarShapeItem", {CurvedStar}),
    Row::Of<CCExplosionShapeItem>("CCExplosionShapeItem", {Explosion}),
    Row::Of<CCBlockArrowItem>("CCBlockArrowItem", {ArrowRight, ArrowLeft, ArrowLeftRight,
                                                   ArrowDown, ArrowUp, ArrowUpDown}),
    Row::Of<CCTrapezoidItem>("CCTrapezoidItem", {Trapezoid}),
    Row::Of<CCRhombusItem>("CCRhombusItem", {Rhombus}),
    Row::Of<CCGridItem>("CCGridItem", {Grid}),
    Row::Of<CCTextItem>("CCTextItem", {Text}),
    Row::Of<CCLineItemBase>("CCLineItemBase"),
    Row::Of<CCLineItem>("CCLineItem", {StraightLine, Arrow, DoubleArrow, Arc, Bezier}),
    Row::Of<CCConnectorItem>("CCConnectorItem", {ElbowConnector}),
    Row::Of<CCPolygonItem>("CCPolygonItem", {FreePolygon}),
    Row::Of<CCImageItem>("CCImageItem"),
    Row::Of<CCBitmapItem>("CCBitmapItem", {Picture}),
    Row::Of<CCInsetItem>("CCInsetItem", {Project}),
};

} // namespace

std::span<const CCItemTypeRow> Rows() { return kRows; }

const CCItemTypeRow* Find(int typeId)
{
    const auto row = std::find_if(std::begin(kRows), std::end(kRows),
                                  [typeId](const Row& r) { return r.typeId == typeId; });
    // A linear scan. The answer points into the static table, so callers never own or free it.
    return row == std::end(kRows) ? nullptr : &*row;
}

const CCItemTypeRow* ForTool(int tool)
{
    const auto row = std::find_if(std::begin(kRows), std::end(kRows),
                                  [tool](const Row& r) { return r.PlacedBy(tool); });
    // PlacedBy rejects tools outside 0 to CCTool::Count - 1 before shifting, so an out-of-range
    // tool finds no row instead of testing a bit past the mask.
    return row == std::end(kRows) ? nullptr : &*row;
}

} // namespace CCItemRegistry
