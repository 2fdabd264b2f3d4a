#pragma once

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

// Records name their kind by class name: GetTypeName answers the class's own
// name and IsTypeOf accepts it and the names of its bases. Receivers check the
// kind before they read the fields of a kind.
#define PLEXA_RECORD_NAME(Class, Base)                                         \
    QString GetTypeName() const override { return QStringLiteral(#Class); }    \
    bool IsTypeOf(QStringView name) const override                             \
    {                                                                          \
        return name == QStringView(u"" #Class) || Base::IsTypeOf(name);        \
    }

// Answer of an item's hit test. Distance is in canvas pixels (0 = on the
// item); the cursor kind numbers the canvas' cursor table: 1-8 resize cursors
// by direction, 9 move, 17 control point.
class CHitTestResultItem
{
public:
    virtual ~CHitTestResultItem() = default;
    virtual QString GetTypeName() const { return QStringLiteral("CHitTestResultItem"); }
    virtual bool IsTypeOf(QStringView name) const { return name == u"CHitTestResultItem"; }

    bool hit = false;
    float distance = std::numeric_limits<float>::max();
    qint32 cursorKind = 0;

    // Records a body hit when `d` is strictly nearer than what is held.
    void OfferDistance(double d, int cursor);
};

// Hit on a rect-framed item, and the running drag of one of its frame handles.
// Handle ids go clockwise from the left edge: 1 left middle, 2 top-left,
// 3 top middle, 4 top-right, 5 right middle, 6 bottom-right, 7 bottom middle,
// 8 bottom-left.
class CHitTestResultRectItemBase : public CHitTestResultItem
{
public:
    PLEXA_RECORD_NAME(CHitTestResultRectItemBase, CHitTestResultItem)

    float pressX = 0.0f;               // press point in the unrotated frame
    float pressY = 0.0f;
    qint32 handleId = 0;               // 0 none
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

// Casts a record to a kind after checking its name; null for other kinds.
template <typename T, typename R>
std::shared_ptr<T> RecordAs(const std::shared_ptr<R>& record, QStringView name)
{
    if (!record || !record->IsTypeOf(name))
        return nullptr;
    return std::static_pointer_cast<T>(record);
}
