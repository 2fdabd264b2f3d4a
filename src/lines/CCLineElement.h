#pragma once

#include <QPointF>
#include <QRectF>
#include <QVector>
#include <memory>

class CArchive;
class CCPathSink;
class QPainterPath;
struct CCOutlineElement;

// Kinds of segment shape, as written in front of each element record.
namespace CCLineElementKind {
enum : int { Straight = 0, Arc = 1, Bezier = 2 };
}

// The coordinate dialogs a segment opens from its line's context menu. They
// live in the user interface; the model only says what it asks and how it
// turns the answers into a new element. Every function answers true when the
// user pressed OK and changed something, with the edited values written back.
class CCLineElementEditor
{
public:
    virtual ~CCLineElementEditor() = default;
    // Start and end of a straight segment.
    virtual bool EditStraight(QPointF& p0, QPointF& p1) = 0;
    // Start, end and the arc angle in degrees (the sweep, positive clockwise).
    virtual bool EditArc(QPointF& p0, QPointF& p1, double& angleDegrees) = 0;
    // Start, end and the two absolute control points.
    virtual bool EditBezier(QPointF& p0, QPointF& p1, QPointF& c1, QPointF& c2) = 0;
};

// Shape of one segment of a line between its start P0 and end P1. An element
// stores no absolute coordinates: its parameters are relative to the chord
// P0 -> P1, so moving, rotating or scaling the end points carries the curve
// along. Every geometric call therefore receives P0 and P1 (canvas units).
//
// Elements are owned through shared pointers and never shared between items
// (the item's DeepCopyParts clones them). Derived results are cached inside
// the element, keyed on the bit-exact inputs they were computed from.
class CCLineElement
{
public:
    virtual ~CCLineElement() = default;

    // A new default element of the kind, or null for an unknown kind.
    static std::shared_ptr<CCLineElement> Create(int kind);
    // The element of the same shape as a closed shape's outline segment;
    // null for an unknown kind.
    static std::shared_ptr<CCLineElement> FromOutline(const CCOutlineElement& element);

    // New element of the same kind and parameters (caches start empty).
    virtual std::shared_ptr<CCLineElement> Clone() const = 0;
    // Same kind and bit-equal parameters.
    virtual bool IsSameAs(const CCLineElement& other) const = 0;
    // The element's own record (the kind is written by the line).
    virtual void Serialize(CArchive& ar) = 0;
    virtual int GetKind() const = 0;
    // Continues the sink's figure, whose current point is P0, to P1. Both the
    // painter path and the page's path calls come from here.
    virtual void AddTo(CCPathSink& sink, const QPointF& p0, const QPointF& p1) const = 0;
    // Appends the segment to `path`; starts a new figure at P0 unless the
    // path already ends there.
    void AddToPath(QPainterPath& path, const QPointF& p0, const QPointF& p1) const;
    // Bezier only: a new figure with the control polygon P0, C1, C2, P1.
    virtual void AddControlLines(QPainterPath& path, const QPointF& p0, const QPointF& p1) const;
    // Absolute positions of the segment's own handles (arc midpoint, Bezier
    // controls); none for a straight segment.
    virtual void GetHandlePoints(const QPointF& p0, const QPointF& p1, QVector<QPointF>& out) const;
    // Distance of `point` from the stroked segment of width `lineWidth`, within
    // `tolerance` beyond the stroke; false when it is farther (or not beside
    // the segment at all).
    virtual bool HitDistance(const QPointF& p0, const QPointF& p1, const QPointF& point,
                             double lineWidth, double tolerance, double& distance) const = 0;
    // Moves handle `handleIndex` to `point`; with apply false only reports
    // whether that would change the element.
    virtual bool DragHandle(int handleIndex, const QPointF& p0, const QPointF& p1,
                            const QPointF& point, bool apply);
    // Cheap rectangle that contains the segment, for rejection tests.
    virtual QRectF GetQuickBounds(const QPointF& p0, const QPointF& p1) const = 0;
    // Where an arrowhead of length `arrowLength` sits at the end (atEnd) or
    // the start of the segment: the tip and the angle in degrees by which the
    // arrowhead template (tip at the origin, pointing along +y) is turned.
    // False when the segment is too short to carry it.
    virtual bool GetArrowPlacement(const QPointF& p0, const QPointF& p1, double arrowLength,
                                   bool atEnd, QPointF& tip, double& angle) const = 0;
    // Tight rectangle of the segment.
    virtual QRectF GetBounds(const QPointF& p0, const QPointF& p1) const = 0;
    // True when the segment's bounds lie inside `rect` (edges included).
    virtual bool IsInsideRect(const QPointF& p0, const QPointF& p1, const QRectF& rect) const;
    // Mirrors the shape across its chord.
    virtual void Mirror();
    // The same curve run from P1 to P0.
    virtual void Reverse();
    virtual bool IsCurved() const;
    // Shows the segment's coordinate dialog. On OK with a change writes the
    // edited end points back and answers the new element; else null.
    virtual std::shared_ptr<CCLineElement> EditByDialog(CCLineElementEditor& editor, QPointF& p0,
                                                        QPointF& p1) const = 0;

protected:
    CCLineElement() = default;
    CCLineElement(const CCLineElement&) = default;
    CCLineElement& operator=(const CCLineElement&) = default;
};

using CCLineElementPtr = std::shared_ptr<CCLineElement>;

// Small helpers shared by the elements.
namespace CCLineGeometry {
// Bit equality of floating-point inputs (cache keys): NaN keys compare equal
// to themselves and 0.0 differs from -0.0, like the stored bits.
bool SameBits(double a, double b);
bool SameBits(const QPointF& a, const QPointF& b);
bool SameBits(float a, float b);
// Bounding rectangle of two points (zero width or height allowed).
QRectF RectOf(const QPointF& a, const QPointF& b);
// Union that keeps zero-size rectangles (QRectF::united drops them).
QRectF Unite(const QRectF& a, const QRectF& b);
// Rectangle `inner` lies inside `outer`, edges included.
bool Contains(const QRectF& outer, const QRectF& inner);
// Chord coordinates (along, across) -> absolute point.
QPointF FromChord(const QPointF& p0, const QPointF& p1, double along, double across);
// Absolute point -> chord coordinates; (0, 0) for a zero-length chord.
QPointF ToChord(const QPointF& p0, const QPointF& p1, const QPointF& q);
} // namespace CCLineGeometry
