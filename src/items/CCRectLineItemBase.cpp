/*
 * Implements a shape whose outline is stored as points in unit coordinates of the frame, with one
 * outline element per point joining it to the next, plus a list of control points. PathFor turns
 * the outline into a painter path and caches it, keyed on the frame, the three stored lists and
 * OutlineParameters(). Stroke shapes used for hit testing are cached in the same record and are
 * reset whenever the path is rebuilt. Drawing extent, hit testing, control-point handles, polygon
 * conversion and the JSON description all read the outline through PathFor or OutlineFor. The
 * defaults here use the stored lists as they are and leave control points immovable.
 */
#include "CCRectLineItemBase.h"

#include "archive/CArchive.h"
#include "items/CCPathSink.h"
#include "items/CDrawResources.h"
#include "items/CHitTestResultItem.h"
#include "items/COnMouseSelectResultItem.h"
#include "platform/CIndentedJsonWriter.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

namespace {
// Tag of the record that SerializeOwn writes after the frame record.
constexpr quint8 kRectLineTag = 0x1F;
// Smallest element record: the kind and a three-byte header.
constexpr qint64 kMinElementBytes = 4 + 3;
// Per-entry size handed to ReadCount for a unit point: two 4-byte floats.
constexpr qint64 kUnitPointBytes = 8;

// Storing writes the count, then u and v for each point. Loading fills a local vector and replaces
// `points` only after the whole list has been read.
void SerializeUnitPoints(CArchive& ar, QVector<CCUnitPoint>& points)
{
    if (ar.IsStoring()) {
        ar.WriteInt(static_cast<qint32>(points.size()));
        for (const CCUnitPoint& p : points) {
            ar.WriteFloat(p.u);
            ar.WriteFloat(p.v);
        }
        return;
    }
    const qint32 count = ar.ReadCount(kUnitPointBytes);
    QVector<CCUnitPoint> read;
    read.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        CCUnitPoint p;
        p.u = ar.ReadFloat();
        p.v = ar.ReadFloat();
        read.append(p);
    }
    points = std::move(read);
}
} // namespace

// Maps unit coordinates onto the frame. For example, frame (10, 20, 100, 50) and point (0.5, 1)
// give (60, 70).
QPointF CCRectLineItemBase::MapUnit(const QRectF& frame, const CCUnitPoint& p)
{
    return QPointF(frame.x() + double(p.u) * frame.width(), frame.y() + double(p.v) * frame.height());
}

// The default ignores the frame and copies the stored lists. Returning false would make OutlineFor
// use its fallback instead.
bool CCRectLineItemBase::BuildOutline(const QRectF&, COutline& out) const
{
    out.points = outlinePoints;
    out.elements = outlineElements;
    out.controlPoints = controlPoints;
    return true;
}

// If BuildOutline fails, the fallback is the two corners (0,0) and (1,1) with one linear element.
// AddUnitOutline draws the missing second segment as a straight line, so the result is the
// diagonal traced there and back.
CCRectLineItemBase::COutline CCRectLineItemBase::OutlineFor(const QRectF& frame) const
{
    COutline outline;
    if (!BuildOutline(frame, outline)) {
        outline.points = {CCUnitPoint{0.0f, 0.0f}, CCUnitPoint{1.0f, 1.0f}};
        outline.elements = {CCOutlineElement::MakeLinear()};
        outline.controlPoints.clear();
    }
    return outline;
}

// Every control point gets the same highlighted brush; the index is ignored.
QBrush CCRectLineItemBase::GetControlPointBrush(int) const
{
    return CDrawResources::Get().highlightedBrush;
}

void CCRectLineItemBase::SyncStoredOutline() {}

CCRectLineItemBase::CParameterList CCRectLineItemBase::OutlineParameters() const { return {}; }

// The negated comparison makes NaN coordinates count as outside the unit square. A true result
// means the path cannot leave the frame, so ExtentFor and HitTestBody can use the frame itself
// instead of building the path.
bool CCRectLineItemBase::OutlineStaysInFrame() const
{
    for (const CCUnitPoint& p : outlinePoints) {
        if (!(p.u >= 0.0f && p.u <= 1.0f && p.v >= 0.0f && p.v <= 1.0f))
            return false;
    }
    for (const CCOutlineElement& e : outlineElements) {
        if (e.kind != CCOutlineElement::Linear)
            return false;
    }
    return true;
}

// SyncStoredOutline runs before storing so the written lists match the current shape. Each
// element's kind is written before its data, and read back first on load, so Serialize knows which
// fields follow.
void CCRectLineItemBase::SerializeOwn(CArchive& ar)
{
    if (ar.IsStoring())
        SyncStoredOutline();
    SerializeRecordHeader(ar, kRectLineTag, 0);
    SerializeUnitPoints(ar, outlinePoints);
    if (ar.IsStoring()) {
        ar.WriteInt(static_cast<qint32>(outlineElements.size()));
        for (CCOutlineElement& e : outlineElements) {
            ar.WriteInt(e.kind);
            e.Serialize(ar);
        }
    } else {
        // The smallest element record is passed to ReadCount as the per-entry size.
        const qint32 count = ar.ReadCount(kMinElementBytes);
        QVector<CCOutlineElement> read;
        read.reserve(count);
        for (qint32 i = 0; i < count; ++i) {
            CCOutlineElement e;
            e.kind = ar.ReadInt();
            e.Serialize(ar);   // unknown kinds fail the load
            read.append(e);
        }
        outlineElements = std::move(read);
    }
    SerializeUnitPoints(ar, controlPoints);
}

// ---- path and its cache ---------------------------------------------------------

QRectF CCRectLineItemBase::ExtentFor(const QRectF& rawFrame) const
{
    // The extent is the union of the normalized frame, the path's control-point box and every
    // control point, because handles may sit off the path. For example, a control point at u = 1.5
    // on a frame 100 wide extends the right edge by 50.
    const QRectF frame = rawFrame.normalized();
    if (OutlineStaysInFrame())
        return frame;
    const CPathCache& c = PathFor(rawFrame);
    double l = std::min(frame.left(), c.pathBounds.left());
    double t = std::min(frame.top(), c.pathBounds.top());
    double r = std::max(frame.right(), c.pathBounds.right());
    double b = std::max(frame.bottom(), c.pathBounds.bottom());
    for (const CCUnitPoint& u : c.outline.controlPoints) {
        const QPointF p = MapUnit(rawFrame, u);
        l = std::min(l, p.x());
        t = std::min(t, p.y());
        r = std::max(r, p.x());
        b = std::max(b, p.y());
    }
    return QRectF(QPointF(l, t), QPointF(r, b));
}

// Returns a reference into the shared cache. The two stroke caches are marked invalid whenever the
// path is rebuilt, so they never describe an old path. The stored pathBounds uses
// controlPointRect, which is a cheap box that contains the whole curve.
const CCRectLineItemBase::CPathCache& CCRectLineItemBase::PathFor(const QRectF& frame) const
{
    CPathCache& c = *m_pathCache;
    const CParameterList parameters = OutlineParameters();
    if (c.valid && c.frame == frame && c.points == outlinePoints && c.elements == outlineElements
        && c.controlPoints == controlPoints && c.parameters == parameters)
        return c;

    c.frame = frame;
    c.points = outlinePoints;
    c.elements = outlineElements;
    c.controlPoints = controlPoints;
    c.parameters = parameters;
    c.outline = OutlineFor(frame);

    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    CCPainterPathSink sink(path);
    AddUnitOutline(sink, frame, c.outline);
    c.path = path;
    c.pathBounds = path.controlPointRect();
    c.wideValid = false;
    c.ownValid = false;
    c.valid = true;
    return c;
}

// Point i is joined to point (i+1) % n, so the last element closes the loop. With n = 3 the
// segments are 0→1, 1→2 and 2→0. Close is called even when there are no points.
void CCRectLineItemBase::AddUnitOutline(CCPathSink& sink, const QRectF& frame, const COutline& o)
{
    const qsizetype n = o.points.size();
    if (n > 0) {
        QPointF from = MapUnit(frame, o.points[0]);
        sink.MoveTo(from);
        for (qsizetype i = 0; i < n; ++i) {
            const QPointF to = MapUnit(frame, o.points[(i + 1) % n]);
            // A damaged file may carry fewer elements than points: straight
            // segments stand in for the missing ones.
            const CCOutlineElement e =
                i < o.elements.size() ? o.elements[i] : CCOutlineElement::MakeLinear();
            e.AddTo(sink, from, to);
            from = to;
        }
    }
    sink.Close();
}

void CCRectLineItemBase::AddOutline(CCPathSink& sink, const QRectF& frame) const
{
    AddUnitOutline(sink, frame, PathFor(frame).outline);
}

QPainterPath CCRectLineItemBase::ShapePath(const QRectF& frame) const
{
    return PathFor(frame).path;
}

// This is the stroke of the real pen. It is rebuilt only when the width, dash or join changes;
// colour does not change the stroke's shape.
const QPainterPath& CCRectLineItemBase::OwnStroke() const
{
    CPathCache& c = *m_pathCache;
    if (!c.ownValid || c.ownLineWidth != lineWidth || c.ownDash != dash
        || c.ownRoundJoins != roundJoins) {
        c.ownStroke = QPainterPathStroker(CachedPen()).createStroke(c.path);
        c.ownLineWidth = lineWidth;
        c.ownDash = dash;
        c.ownRoundJoins = roundJoins;
        c.ownValid = true;
    }
    return c.ownStroke;
}

// This is the cheap pre-test reach. With lw = 2 and tol = 3, round joins give 1 + 3 = 4, while
// miter joins give 2 × 20 + 3 = 43. The frame-based rejection is valid only when the outline stays
// inside the frame; the path-bounds test always applies.
bool CCRectLineItemBase::HitTestBody(const QPointF& p, double tol, double& distance) const
{
    const double lw = std::fabs(double(lineWidth));
    // Cheap rejections first: a miter can reach miterLimit widths out.
    const double reach = (roundJoins ? lw / 2.0 : lw * std::max(1.0, 10.0 * lw)) + tol;
    const QRectF frame = GetFrame();
    if (OutlineStaysInFrame()
        && !frame.normalized().adjusted(-reach, -reach, reach, reach).contains(p))
        return false;
    const CPathCache& cached = PathFor(frame);
    CPathCache& c = *m_pathCache;
    if (!cached.pathBounds.adjusted(-reach, -reach, reach, reach).contains(p))
        return false;

    // The tolerance band is a stroke of width lw + 2·tol with flat caps. It is cached by
    // tolerance, width and join style; path changes reset it through PathFor.
    if (!c.wideValid || c.wideTolerance != tol || c.wideLineWidth != lineWidth
        || c.wideRoundJoins != roundJoins) {
        QPainterPathStroker stroker;
        stroker.setWidth(lw + 2.0 * tol);
        stroker.setCapStyle(Qt::FlatCap);
        stroker.setJoinStyle(roundJoins ? Qt::RoundJoin : Qt::MiterJoin);
        stroker.setMiterLimit(10.0 * lw);
        c.wideStroke = stroker.createStroke(c.path);
        c.wideTolerance = tol;
        c.wideLineWidth = lineWidth;
        c.wideRoundJoins = roundJoins;
        c.wideValid = true;
    }
    if (c.wideStroke.contains(p)) {
        // The distance is 0 on the drawn stroke itself and tol/2 when the point is only inside the
        // tolerance band.
        distance = OwnStroke().contains(p) ? 0.0 : tol / 2.0;
        return true;
    }
    // The interior counts as a hit only when the shape is filled.
    if (fillOn && c.pathBounds.contains(p) && c.path.contains(p)) {
        distance = 0.0;
        return true;
    }
    return false;
}

// ---- control points --------------------------------------------------------------

bool CCRectLineItemBase::OffersControlPoints() const
{
    // Both the width and the height must reach the minimum, so frames with a negative size never
    // offer control points.
    return width >= controlPointMinimum && height >= controlPointMinimum;
}

std::shared_ptr<CHitTestResultRectItemBase> CCRectLineItemBase::NewHitResult() const
{
    return std::make_shared<CHitTestResultRectLineItemBase>();
}

bool CCRectLineItemBase::HitTestExtraHandles(const QPointF& p, double half,
                                             CHitTestResultRectItemBase& result) const
{
    // The search runs from the last point to the first, so where squares overlap the one drawn
    // last (on top) wins. The grab offset is stored so a drag keeps the pointer's offset from the
    // point.
    auto* r = KindCast<CHitTestResultRectLineItemBase>(&result);
    if (!OffersControlPoints() || !r)
        return false;
    const QRectF frame = GetFrame();
    const QVector<CCUnitPoint>& points = PathFor(frame).outline.controlPoints;
    for (qsizetype i = points.size() - 1; i >= 0; --i) {
        const QPointF at = MapUnit(frame, points[i]);
        if (std::fabs(p.x() - at.x()) <= half && std::fabs(p.y() - at.y()) <= half) {
            r->controlPoint = static_cast<qint32>(i);
            r->grabDx = static_cast<float>(p.x() - at.x());
            r->grabDy = static_cast<float>(p.y() - at.y());
            return true;
        }
    }
    return false;
}

void CCRectLineItemBase::DrawExtraHandles(QPainter& g, const QTransform& toWindow) const
{
    if (!OffersControlPoints())
        return;
    const QRectF frame = GetFrame();
    const QVector<CCUnitPoint>& points = PathFor(frame).outline.controlPoints;
    g.setPen(CDrawResources::Get().handlePen);
    // Points are drawn in list order, which is the reverse of the hit-test order, so the top
    // square is the one that gets hit.
    for (qsizetype i = 0; i < points.size(); ++i) {
        QPainterPath square;
        AddHandleSquare(square, toWindow.map(MapUnit(frame, points[i])));
        g.setBrush(GetControlPointBrush(static_cast<int>(i)));
        g.drawPath(square);
    }
}

QString CCRectLineItemBase::ControlPointStatusText(int) const
{
    return QString::fromUtf8(kControlPointDragText);
}

std::shared_ptr<COnMouseSelectResultItem> CCRectLineItemBase::OnMouseSelectExtra(
    const CHitTestResultRectItemBase& hit)
{
    const auto* h = KindCast<CHitTestResultRectLineItemBase>(&hit);
    if (!h)
        return nullptr;
    // A negative index means the hit was not on a control point. Otherwise the press starts a
    // handle drag that records undo on its first move.
    if (h->controlPoint < 0)
        return nullptr;
    auto answer = std::make_shared<COnMouseSelectResultItem>();
    answer->handleDrag = true;
    answer->undoOnFirstMove = true;
    answer->repaint = true;
    answer->statusText = ControlPointStatusText(h->controlPoint);
    return answer;
}

bool CCRectLineItemBase::DragExtraHandle(const QPointF& p, int keys,
                                         const CHitTestResultRectItemBase& hit, bool apply)
{
    const auto* h = KindCast<CHitTestResultRectLineItemBase>(&hit);
    if (!h)
        return false;
    if (h->controlPoint < 0)
        return false;
    // Subtracting the grab offset keeps the point from jumping to the pointer when the drag
    // starts.
    return DragControlPoint(h->controlPoint, QPointF(p.x() - h->grabDx, p.y() - h->grabDy), keys,
                            apply);
}

// By default control points do not move and report no change.
bool CCRectLineItemBase::DragControlPoint(int, const QPointF&, int, bool) { return false; }

CCPolygonOutline CCRectLineItemBase::UnrotatedPolygonOutline() const
{
    const QRectF frame = GetFrame();
    const COutline& o = PathFor(frame).outline;
    CCPolygonOutline polygon;
    polygon.points.reserve(o.points.size());
    for (const CCUnitPoint& p : o.points)
        polygon.points.append(MapUnit(frame, p));
    polygon.elements = o.elements;
    polygon.elements.resize(o.points.size());   // missing elements are straight
    return polygon;
}

// The outline is written as [u, v, kind] per point, with kind 0 where the element is missing;
// control points follow as [u, v] pairs. OutlineFor is called directly here rather than reading
// the cache.
void CCRectLineItemBase::DescribeInfo(CIndentedJsonWriter& out) const
{
    CCRectItemBase::DescribeInfo(out);
    const COutline o = OutlineFor(GetFrame());
    out.Key("outline");
    out.BeginArray();
    for (qsizetype i = 0; i < o.points.size(); ++i) {
        out.BeginArray();
        out.Value(o.points[i].u);
        out.Value(o.points[i].v);
        out.Value(i < o.elements.size() ? o.elements[i].kind : 0);
        out.EndArray();
    }
    out.EndArray();
    out.Key("controlPoints");
    out.BeginArray();
    for (const CCUnitPoint& p : o.controlPoints) {
        out.BeginArray();
        out.Value(p.u);
        out.Value(p.v);
        out.EndArray();
    }
    out.EndArray();
}

// The bounds are the shape path's box under the item's rotation, not the frame.
QRectF CCRectLineItemBase::GetBounds() const
{
    return RotatedPathBounds();
}
