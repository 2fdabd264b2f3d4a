#pragma once

#include "items/CHitTestResultItem.h"

// Hit on an image item, and the running drag of one of its frame handles.
// Handle ids as for rect-framed items: 1 left middle, 2 top-left, 3 top
// middle, 4 top-right, 5 right middle, 6 bottom-right, 7 bottom middle,
// 8 bottom-left.
class CHitTestResultImageItem : public CHitTestResultItem
{
public:
    PLEXA_RECORD_NAME(CHitTestResultImageItem, CHitTestResultItem)

    float pressX = 0.0f;               // press point in the unrotated frame
    float pressY = 0.0f;
    qint32 handleId = 0;               // 0 none
    bool pending = false;              // the edges below are the dragged frame
    float pendingLeft = 0.0f;
    float pendingRight = 0.0f;
    float pendingTop = 0.0f;
    float pendingBottom = 0.0f;
};
