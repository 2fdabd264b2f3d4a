#pragma once

#include "items/CCKind.h"

#include <QPointF>
#include <QString>
#include <QStringView>
#include <limits>
#include <memory>

class QPainter;

// What the canvas hands an item's HitTest: where the pointer is (canvas
// pixels), how far off a hit may be, and how the item stands in the selection.
class CHitTestParam
{
public:
    bool moreThanOneSelected = false;
    bool selected = false;             // this item is selected
    double x = 0.0;
    double y = 0.0;
    double tolerance = 0.0;            // canvas pixels
    double zoom = 100.0;               // percent
    QPainter* measuring = nullptr;     // measuring graphics (text layout)

    QPointF Point() const { return QPointF(x, y); }
};

// Answer of an item's hit test. Distance is in canvas pixels (0 = on the
// item); the cursor kind is a CCCursor number of the canvas' cursor table.
class CHitTestResultItem
{
public:
    virtual ~CHitTestResultItem() = default;
    PLEXA_RECORD_ROOT(CHitTestResultItem)

    bool hit = false;
    float distance = std::numeric_limits<float>::max();
    qint32 cursorKind = 0;

    // Records a body hit when `d` is strictly nearer than what is held.
    void OfferDistance(double d, int cursor);
};

// Hit on a rect-framed item, and the running drag of one of its frame handles.
class CHitTestResultRectItemBase : public CHitTestResultItem
{
public:
    PLEXA_RECORD_NAME(CHitTestResultRectItemBase, CHitTestResultItem)

    float pressX = 0.0f;               // press point in the unrotated frame
    float pressY = 0.0f;
    qint32 handleId = 0;               // a CCFrameHandle; None when no handle
    bool pending = false;              // the edges below are the dragged frame
    float pendingLeft = 0.0f;
    float pendingRight = 0.0f;
    float pendingTop = 0.0f;
    float pendingBottom = 0.0f;
};

class CHitTestResultRectItem : public CHitTestResultRectItemBase
{
public:
    PLEXA_RECORD_NAME(CHitTestResultRectItem, CHitTestResultRectItemBase)
};

class CHitTestResultRoundRectItem : public CHitTestResultRectItem
{
public:
    PLEXA_RECORD_NAME(CHitTestResultRoundRectItem, CHitTestResultRectItem)

    bool radiusDrag = false;
    float grabDx = 0.0f;               // press point minus the handle centre
    float grabDy = 0.0f;
};

class CHitTestResultRectLineItemBase : public CHitTestResultRectItemBase
{
public:
    PLEXA_RECORD_NAME(CHitTestResultRectLineItemBase, CHitTestResultRectItemBase)

    qint32 controlPoint = -1;          // -1 none
    float grabDx = 0.0f;               // press point minus the control point
    float grabDy = 0.0f;
};
