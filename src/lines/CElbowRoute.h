#pragma once

#include <QPointF>
#include <QRectF>

#include <vector>

// One end of an elbow connector, canvas pixels (y down).
struct CElbowEnd {
    QPointF point;
    // The axis direction the route must leave the start / arrive at the end from: the outward
    // normal of the item side the end is glued to, one of (±1,0),(0,±1); (0,0) for a free end or
    // an end glued where no side applies, which lets the route leave in any direction. Any other
    // vector is taken along its larger component.
    QPointF direction;
    // Axis-aligned drawn bounds of the item the end is glued to; empty (null QRectF) for a free end.
    // The point lies on or inside it (a rotated item's frame point may lie inside its bounds).
    QRectF obstacle;
};

// The orthogonal route of an elbow connector: pure geometry, recomputed on
// every drag frame, so it allocates nothing but the answer.
namespace CElbowRoute {

// The route from start.point to end.point: only horizontal and vertical segments, consecutive
// points distinct, no two consecutive segments collinear. It leaves the start along
// start.direction and reaches the end moving against end.direction (entering the item from
// outside). Among routes that do not cross the interior of either obstacle (a stub running from a
// point inside its own obstacle to the outside excepted), it has the fewest bends; among those,
// the one that keeps `margin` (default 20 px) clear of both items, then the shortest. In
// particular, where the items leave room, the route first goes straight out past the item's
// bounds by `margin`; where they do not (items nearer than twice the margin), it keeps the fewer
// bends and runs through the middle of the gap. When no route avoids the obstacles (they
// overlap, an end lies inside the other item) it still answers an orthogonal route with as few
// bends as it can, crossing as little of them as it can.
//
// An end glued with direction (0,0) leaves its item by the side(s) its point faces, seen from
// the item's centre (both sides near a corner, any side from the centre). A free end (direction
// (0,0), no obstacle) may leave or arrive along any axis.
//
// Two exceptions to "consecutive points distinct": coinciding ends give the two points, and
// non-finite input gives the two points as they are. Deterministic for equal input.
std::vector<QPointF> Route(const CElbowEnd& start, const CElbowEnd& end, double margin = 20.0);

// The index of the segment a user may drag sideways (segment i joins points i and i+1): an inner
// segment (not the first or the last), the middle one of those (the earlier of two middle
// ones); -1 when the route has fewer than three segments.
int MiddleSegment(const std::vector<QPointF>& route);

// The route (an orthogonal one, as Route answers) with that middle segment moved sideways
// (perpendicular to itself) by `offset` canvas px (positive = +x for a vertical segment, +y for a
// horizontal one); its two neighbours stretch so the route stays orthogonal and its ends stay
// put. The route unchanged when there is no middle segment. Simplifies away any zero-length
// segment this makes and merges the collinear neighbours that leaves. A neighbour may turn
// round when the offset carries the segment past its other end; limiting the offset is the
// caller's choice.
std::vector<QPointF> WithMiddleOffset(const std::vector<QPointF>& route, double offset);

} // namespace CElbowRoute
