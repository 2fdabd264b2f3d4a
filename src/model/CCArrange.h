#pragma once

#include <QRectF>

class CCItemList;

// Lining up the selected items: aligning their drawn bounds (a turned item
// by the box of its turned outline) to an edge or centre of the selection's
// bounds or of the first selected item, spacing them with equal gaps, and
// giving them the first selected item's width or height. Every function
// changes the selected items in place (the caller's edit owns them) and
// answers whether anything moved.
namespace CCArrange {

enum class Edge { Left, HorizontalCentre, Right, Top, VerticalCentre, Bottom };
enum class Axis { Horizontal, Vertical };

// At least two items selected.
bool CanAlign(const CCItemList& data);
// Aligns to the bounds of the whole selection, or with `toFirst` to the
// first selected item (which stays where it is).
bool Align(CCItemList& data, Edge edge, bool toFirst);

// At least three items selected.
bool CanDistribute(const CCItemList& data);
// The outermost two items stay; the others move along `axis` so that the
// gaps between neighbours (in the order of their left or top edges) are
// equal.
bool Distribute(CCItemList& data, Axis axis);

// Gives every selected item the drawn width (Horizontal) or height of the
// first selected item, keeping its centre: items with a frame change their
// frame, others are scaled.
bool MakeSameSize(CCItemList& data, Axis axis);

// The union of the selected items' drawn bounds (null without a selection).
QRectF SelectionBounds(const CCItemList& data);

} // namespace CCArrange
