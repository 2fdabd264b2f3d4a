#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QtGlobal>

// Connection points: where the ends of lines glue to items that have a frame.
//
// An item offers the four side midpoints and the four corners of its frame,
// turned with the item, numbered as the frame's resize handles are; and its
// outline as a whole (point 0), where a glued end sits where the line from
// its neighbour towards the item's centre crosses the outline.
namespace CCConnectionPoint {
enum : int {
    Outline = 0,
    Left = 1, TopLeft = 2, Top = 3, TopRight = 4,
    Right = 5, BottomRight = 6, Bottom = 7, BottomLeft = 8,
    First = Left,
    Last = BottomLeft,
};
// True for 0 to 8.
constexpr bool IsValid(int point) { return point >= Outline && point <= Last; }
// "outline", "left", "top-left", ... as `plexa --info` names them; empty for
// an invalid point.
const char* Name(int point);
} // namespace CCConnectionPoint

// What one end of a line is glued to: the identity of an item of the same
// drawing (CCItem::ItemId) and one of its connection points. Item 0 is a free
// end.
struct CCGlue
{
    quint64 item = 0;
    qint32 point = CCConnectionPoint::Outline;

    bool IsGlued() const { return item != 0; }
    bool operator==(const CCGlue&) const = default;
};

// The frame an item offers its connection points on: an unrotated rectangle
// turned by `degrees` (clockwise, y down) about `pivot`, in canvas pixels.
// The pivot is the frame's centre for shapes and pictures and the anchor for
// text boxes.
struct CCConnectionFrame
{
    QRectF rect;
    QPointF pivot;
    double degrees = 0.0;

    // Where point 1-8 lies on the canvas; the frame's centre for any other.
    QPointF Point(int point) const;
    // The frame's centre on the canvas.
    QPointF Centre() const;
    // The outward direction of the side point 1-8 lies on, turned with the
    // frame and rounded to the nearest axis ((±1, 0) or (0, ±1)). A corner
    // belongs to two sides: the one whose direction leads more towards
    // `toward` wins. (0, 0) for the outline.
    QPointF AxisNormal(int point, const QPointF& toward) const;
    // `path` (unrotated canvas coordinates) turned as the frame is.
    QPainterPath Turned(const QPainterPath& path) const;
};

namespace CCConnectionGeometry {
// Where a line from `from` towards `centre` meets `outline` (canvas
// coordinates): the crossing nearest to `from`. When `from` lies inside the
// outline, the crossing of the ray from the centre through `from`; the centre
// itself when the outline has no crossing there (an empty or degenerate
// outline, or `from` on the centre).
QPointF OutlineCrossing(const QPainterPath& outline, const QPointF& centre, const QPointF& from);
} // namespace CCConnectionGeometry
