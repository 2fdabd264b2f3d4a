#pragma once

#include <QPointF>
#include <QRectF>
#include <QVector>

class CArchive;
class CCRectLineItemBase;
class CIndentedJsonWriter;

// The tail both speech balloons carry: it leaves the body between the
// directions tau - beta and tau + beta and ends in a tip in direction
// tau + delta, at a distance each balloon measures in its own way. The
// balloons inherit it, so the fields read as their own.
struct CCBalloonTail
{
    float tailAngle = 8000.0f;         // tau, hundredths of a degree
    float tailHalfWidth = 1000.0f;     // beta
    float tipAngleOffset = 0.0f;       // delta
    float tipDistance = 0.66f;         // the balloon's tip distance
    float maxHalfWidth = 2000.0f;      // limit of a beta drag, never stored

    // The four stored fields, in their record order.
    void SerializeTail(CArchive& ar);
    // The same fields in `plexa --info` output.
    void DescribeTail(CIndentedJsonWriter& out) const;
};

// Helpers shared by the compound shapes: directions from the frame centre
// measured on the frame's ellipse, and keeping stored outline lists in step
// with outlines that follow from the frame and the shape's parameters.
namespace CCCompoundShape {

// `hundredths` (of a degree) folded into [-18000, 18000]; non-finite values
// pass through.
double FoldAngle(double hundredths);

// The direction of `p` seen from the frame centre, in hundredths of a degree
// clockwise from east, measured on the frame's ellipse: the direction phi
// whose ray passes (cx + cos phi * w / 2, cy + sin phi * h / 2). 0 for a
// frame without height.
double DirectionOf(const QRectF& frame, const QPointF& p);

// Canvas vector from the frame centre to the frame's ellipse in direction
// `hundredths`.
QPointF DirectionVector(const QRectF& frame, double hundredths);

// Rebuilds the item's stored outline, elements and control points from its
// parameters when `key` (the frame size and parameters the outline depends
// on) differs from `storedFor`, the key they were last built for or read
// with. A loaded outline is thus written back unchanged until something it
// depends on changes.
void SyncStoredLists(CCRectLineItemBase& item, QVector<float>& storedFor,
                     const QVector<float>& key);

} // namespace CCCompoundShape
