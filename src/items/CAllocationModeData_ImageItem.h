#pragma once

#include "items/CAllocationModeData.h"

// Placement of a new image item: like a rect-framed item's, and the frame
// always keeps the picture's aspect; dragging up or left mirrors the picture.
class CAllocationModeData_ImageItem : public CAllocationModeData
{
public:
    PLEXA_RECORD_NAME(CAllocationModeData_ImageItem, CAllocationModeData)

    float startX = 0.0f;       // snapped press point
    float startY = 0.0f;
    bool moved = false;        // the pointer has spanned a frame
    bool flipChanged = false;  // the last step changed a flip
};
