/*
 * Builds segment elements from a stored kind number or from a closed shape's outline segment, and
 * supplies the base-class defaults that suit a straight segment. AddToPath lets any element draw
 * into a QPainterPath by wrapping the path in a sink and calling the element's own AddTo. The
 * CCLineGeometry helpers give the elements bit-exact cache comparisons, rectangle arithmetic that
 * keeps zero sizes, and the conversion between absolute points and chord coordinates. In those
 * coordinates `along` scales the chord vector P0->P1 and `across` scales its perpendicular (dy,
 * -dx).
 */
#include "CCLineElement.h"

#include "items/CCOutlineElement.h"
#include "items/CCPathSink.h"
#include "lines/CCArcLineElement.h"
#include "lines/CCBezierLineElement.h"
#include "lines/CCLinearLineElement.h"

#include <QPainterPath>
#include <algorithm>
#include <cstring>

std::shared_ptr<CCLineElement> CCLineElement::Create(int kind)
{
    switch (kind) {
    case CCLineElementKind::Straight:
        return std::make_shared<CCLinearLineElement>();
    case CCLineElementKind::Arc:
        return std::make_shared<CCArcLineElement>();
    case CCLineElementKind::Bezier:
        return std::make_shared<CCBezierLineElement>();
    default:
        return nullptr;
    }
}

std::shared_ptr<CCLineElement> CCLineElement::FromOutline(const CCOutlineElement& element)
{
    switch (element.kind) {
    case CCOutlineElement::Linear:
        return std::make_shared<CCLinearLineElement>();
    case CCOutlineElement::Arc:
        // The arc keeps the outline's bulge, and the Bezier keeps both chord-relative control
        // points, so the shape carries over without any conversion.
        return std::make_shared<CCArcLineElement>(element.bulge);
    case CCOutlineElement::Bezier:
        return std::make_shared<CCBezierLineElement>(
            CCBezierLineElement::ChordPoint{element.c1Along, element.c1Across},
            CCBezierLineElement::ChordPoint{element.c2Along, element.c2Across});
    default:
        return nullptr;
    }
}

void CCLineElement::AddToPath(QPainterPath& path, const QPointF& p0, const QPointF& p1) const
{
    // A new figure is started only when needed, so segments whose ends meet stay in one figure and
    // the pen joins them instead of capping each one.
    if (path.elementCount() == 0 || path.currentPosition() != p0)
        path.moveTo(p0);
    CCPainterPathSink sink(path);
    AddTo(sink, p0, p1);
}

// These defaults suit a straight segment: it has no control polygon and no handles, and DragHandle
// reports no change even when apply is true.
void CCLineElement::AddControlLines(QPainterPath&, const QPointF&, const QPointF&) const {}

void CCLineElement::GetHandlePoints(const QPointF&, const QPointF&, QVector<QPointF>&) const {}

bool CCLineElement::DragHandle(int, const QPointF&, const QPointF&, const QPointF&, bool)
{
    return false;
}

bool CCLineElement::IsInsideRect(const QPointF& p0, const QPointF& p1, const QRectF& rect) const
{
    // A curve that only touches an edge of `rect` still counts as inside, because Contains
    // includes the edges.
    return CCLineGeometry::Contains(rect, GetBounds(p0, p1));
}

void CCLineElement::Mirror() {}
void CCLineElement::Reverse() {}
bool CCLineElement::IsCurved() const { return false; }

namespace CCLineGeometry {

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameBits(const QPointF& a, const QPointF& b)
{
    return SameBits(a.x(), b.x()) && SameBits(a.y(), b.y());
}

QRectF RectOf(const QPointF& a, const QPointF& b)
{
    return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

QRectF Unite(const QRectF& a, const QRectF& b)
{
    return QRectF(QPointF(std::min(a.left(), b.left()), std::min(a.top(), b.top())),
                  QPointF(std::max(a.right(), b.right()), std::max(a.bottom(), b.bottom())));
}

bool Contains(const QRectF& outer, const QRectF& inner)
{
    return outer.left() <= inner.left() && inner.right() <= outer.right()
        && outer.top() <= inner.top() && inner.bottom() <= outer.bottom();
}

QPointF FromChord(const QPointF& p0, const QPointF& p1, double along, double across)
{
    const double dx = p1.x() - p0.x();
    const double dy = p1.y() - p0.y();
    // For example, P0 = (0,0), P1 = (10,0), along 0.5 and across 0.2 give dx = 10, dy = 0, and so
    // the point (5, -2).
    return QPointF(p0.x() + along * dx + across * dy, p0.y() + along * dy - across * dx);
}

QPointF ToChord(const QPointF& p0, const QPointF& p1, const QPointF& q)
{
    const double dx = p1.x() - p0.x();
    const double dy = p1.y() - p0.y();
    // Dividing by the squared length undoes FromChord: (5,-2) on the same chord gives along 50/100
    // = 0.5 and across 20/100 = 0.2.
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0.0)
        return QPointF(0.0, 0.0);
    const double qx = q.x() - p0.x();
    const double qy = q.y() - p0.y();
    // The across axis is (dy, -dx); both axes have the chord's length.
    return QPointF((qx * dx + qy * dy) / len2, (qx * dy - qy * dx) / len2);
}

} // namespace CCLineGeometry
