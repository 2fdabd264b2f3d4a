#pragma once

#include <QPointF>
#include <QPolygonF>
#include <QTransform>

// Shapes of a line's arrowheads. Template coordinates: the tip at the origin,
// the arrowhead's body towards -y, so that the template's +y axis points where
// the arrow points. L is the arrowhead length, H its half width, w the line
// width.
namespace CCArrowHead {

// Arrowhead kinds of the line style.
enum Kind : int { OpenV = 0, Triangle = 1, Notched = 2 };

// True for the three kinds above.
bool IsKnownKind(int kind);

// The filled arrowhead.
QPolygonF HeadPolygon(int kind, double L, double H, double w);

// The area the line's stroke must not paint near the tip: it reaches w
// beyond the tip so that caps and joins never show past it; for a
// translucent colour it also covers the arrowhead's body, so the stroke does
// not show through the fill.
QPolygonF ExclusionPolygon(int kind, double L, double H, double w, bool opaque);

// Template -> canvas: turn by angleDegrees (clockwise on screen), then move
// to the tip.
QTransform Placement(const QPointF& tip, double angleDegrees);

} // namespace CCArrowHead
