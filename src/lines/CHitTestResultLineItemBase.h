#pragma once

#include "items/CAllocationModeData.h"
#include "items/CHitTestResultItem.h"

#include <QPointF>
#include <vector>

// Hit on a line or free polygon, and the running drag of one of its points or
// segment handles. Indexes are -1 when nothing of that kind was hit.
class CHitTestResultLineItemBase : public CHitTestResultItem
{
public:
    PLEXA_RECORD_NAME(CHitTestResultLineItemBase, CHitTestResultItem)

    qint32 pointIndex = -1;            // point whose handle was hit
    qint32 segmentIndex = -1;          // segment whose own handle was hit
    qint32 handleIndex = -1;           // which of that segment's handles
    qint32 nearestSegment = -1;        // segment nearest to a body hit
    bool moved = false;                // a drag step changed the geometry
    QPointF grabOffset;                // pointer minus the grabbed point or handle
    std::vector<QPointF> pointOffsets; // every point minus the pressed point
    bool toggleOnRelease = false;      // pressed point was selected: decide at release
    bool endPointDrag = false;         // the single selected point ends an open line
    bool dragsLastPoint = false;       // with endPointDrag: it is the last point
    bool cornerDrag = false;           // the single selected point is any other point
    qint32 alignMode = 0;              // Shift reference: 0 previous, 1 next, 2 both
    qint32 lastKeyFlags = 0;           // mouse-key flags of the previous step
};

// Placement of a new line or polygon: the snapped press point and whether the
// pointer has dragged the end point yet.
class CAllocationModeData_LineItemBase : public CAllocationModeData
{
public:
    PLEXA_RECORD_NAME(CAllocationModeData_LineItemBase, CAllocationModeData)

    bool moved = false;
    QPointF startPoint;
};
