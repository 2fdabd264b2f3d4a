#pragma once

#include "items/CHitTestResultItem.h"

#include <QString>

// Placement state of a new item, alive from the press to the release that
// places it. The status text is shown while the item is being placed.
class CAllocationModeData
{
public:
    virtual ~CAllocationModeData() = default;
    PLEXA_RECORD_ROOT(CAllocationModeData)

    QString statusText;
    qint32 reserved = 0;
};

class CAllocationModeData_RectItemBase : public CAllocationModeData
{
public:
    PLEXA_RECORD_NAME(CAllocationModeData_RectItemBase, CAllocationModeData)

    float startX = 0.0f;       // snapped press point
    float startY = 0.0f;
    bool moved = false;        // the pointer has spanned a frame
};
