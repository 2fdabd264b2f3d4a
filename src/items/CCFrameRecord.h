#pragma once

#include "archive/CArchive.h"
#include "items/CCGeometry.h"
#include "platform/CIndentedJsonWriter.h"

#include <QPointF>
#include <QRectF>

// The frame record both the rect-framed and the picture items keep as public
// fields (x, y, width, height, rotation about the frame centre), and what they
// do with it alike: storing, moving, turning and scaling.
namespace CCFrameRecord {

template <class Item>
void SetFrame(Item& item, const QRectF& frame)
{
    item.x = static_cast<float>(frame.x());
    item.y = static_cast<float>(frame.y());
    item.width = static_cast<float>(frame.width());
    item.height = static_cast<float>(frame.height());
}

// The five floats in record order.
template <class Item>
void Serialize(Item& item, CArchive& ar)
{
    ar.Serialize(item.x);
    ar.Serialize(item.y);
    ar.Serialize(item.width);
    ar.Serialize(item.height);
    ar.Serialize(item.rotation);
}

template <class Item>
void MoveBy(Item& item, double dx, double dy)
{
    item.x = static_cast<float>(item.x + dx);
    item.y = static_cast<float>(item.y + dy);
}

template <class Item>
void SetPosition(Item& item, const QPointF& p)
{
    item.x = static_cast<float>(p.x());
    item.y = static_cast<float>(p.y());
}

template <class Item>
QPointF Centre(const Item& item)
{
    return QPointF(item.x + item.width / 2.0, item.y + item.height / 2.0);
}

// Moves the frame centre about `pivot` and adds `angle` to the rotation
// (both in hundredths of a degree).
template <class Item>
void RotateAbout(Item& item, const QPointF& pivot, float angle)
{
    const QPointF c = CCGeometry::RotatePoint(Centre(item), pivot, angle / 100.0);
    item.x = static_cast<float>(c.x() - item.width / 2.0);
    item.y = static_cast<float>(c.y() - item.height / 2.0);
    item.rotation = CCGeometry::AddRotation(item.rotation, angle);
}

template <class Item>
void ScaleAbout(Item& item, const QPointF& pivot, double f)
{
    item.x = static_cast<float>((item.x - pivot.x()) * f + pivot.x());
    item.y = static_cast<float>((item.y - pivot.y()) * f + pivot.y());
    item.width = static_cast<float>(item.width * f);
    item.height = static_cast<float>(item.height * f);
}

// The frame fields of the item information.
template <class Item>
void Describe(const Item& item, CIndentedJsonWriter& out)
{
    out.Member("x", item.x);
    out.Member("y", item.y);
    out.Member("width", item.width);
    out.Member("height", item.height);
    out.Member("rotation", item.rotation);
}

} // namespace CCFrameRecord
