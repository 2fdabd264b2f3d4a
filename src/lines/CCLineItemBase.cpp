/*
 * Keeps a line as float points plus one chord-relative element per segment: one segment fewer than
 * the points for an open line, and as many as the points for a closed one. The outline path is
 * built lazily from copies of the points and clones of the elements. It is rebuilt when any of
 * them differs, and each rebuild bumps a generation counter that the stroke-bounds cache and
 * derived caches compare. Serialize reads into temporary lists and checks that the counts fit
 * before replacing the item's data, then hands over to SerializeOwn. FinishPlacement drops
 * consecutive duplicate points from a copy. Geometry edits move only the points, because the
 * elements follow their chords.
 */
#include "CCLineItemBase.h"

#include "archive/CArchive.h"
#include "htmlwriter/CHtmlGenContext.h"
#include "items/CCGeometry.h"
#include "items/CCPathSink.h"
#include "items/CDrawResources.h"
#include "items/CCItemLabel.h"
#include "lines/CCArcLineElement.h"
#include "lines/CCBezierLineElement.h"
#include "lines/CCLinearLineElement.h"
#include "platform/CIndentedJsonWriter.h"

#include <QPainterPathStroker>
#include <algorithm>

namespace {
constexpr quint8 kTag = 0xC8;
// Smallest record sizes, handed to ReadCount with each stored count.
constexpr qint64 kPointBytes = 4 + 4 + 1;           // x, y, selected
constexpr qint64 kSegmentMinBytes = 4 + 3 + 1;      // kind, shortest element record, selected

// Exact float comparison: only points stored at the very same position count as duplicates.
bool SamePlace(const LinePoint& a, const LinePoint& b) { return a.x == b.x && a.y == b.y; }
} // namespace

using CCLineGeometry::SameBits;

void CCLineItemBase::AppendPoint(const QPointF& p, std::shared_ptr<CCLineElement> element)
{
    // On an open line the first point starts no segment. Every later point, and every point of a
    // closed line, adds the segment that leads to it. A null element becomes straight.
    if (!points.empty() || m_closed) {
        if (!element)
            element = std::make_shared<CCLinearLineElement>();
        segments.push_back(LineSegment{std::move(element), false});
    }
    points.push_back(LinePoint{static_cast<float>(p.x()), static_cast<float>(p.y()), false, CCGlue()});
}

void CCLineItemBase::DeepCopyParts()
{
    // Clone copies the shared pointers; this gives the copy its own elements, so editing one item
    // never reshapes the other.
    for (LineSegment& segment : segments) {
        if (segment.element)
            segment.element = segment.element->Clone();
    }
}

CCGlue CCLineItemBase::GetGlue(bool atEnd) const
{
    // A closed line has no ends, so it never carries glue.
    if (m_closed || points.empty())
        return CCGlue();
    return atEnd ? points.back().glue : points.front().glue;
}

void CCLineItemBase::SetGlue(bool atEnd, const CCGlue& glue)
{
    if (m_closed || points.empty())
        return;
    (atEnd ? points.back() : points.front()).glue = glue;
}

bool CCLineItemBase::HasGlue() const
{
    return GetGlue(false).IsGlued() || GetGlue(true).IsGlued();
}

bool CCLineItemBase::DropInnerGlue()
{
    bool dropped = false;
    for (size_t i = 0; i < points.size(); ++i) {
        // Only the first and last points of an open line keep their glue; on a closed line every
        // point loses it.
        const bool end = !m_closed && (i == 0 || i + 1 == points.size());
        if (!end && points[i].glue.IsGlued()) {
            points[i].glue = CCGlue();
            dropped = true;
        }
    }
    return dropped;
}

void CCLineItemBase::Serialize(CArchive& ar)
{
    // The layout is the header, the points, then each segment's kind, element record and selection
    // flag, then segmentMode, and finally the derived record.
    SerializeRecordHeader(ar, kTag, 0);
    if (ar.IsStoring()) {
        ar.WriteInt(static_cast<qint32>(points.size()));
        for (const LinePoint& p : points) {
            ar.WriteFloat(p.x);
            ar.WriteFloat(p.y);
            ar.WriteBool(p.selected);
        }
        ar.WriteInt(static_cast<qint32>(segments.size()));
        for (const LineSegment& s : segments) {
            ar.WriteInt(s.element->GetKind());
            s.element->Serialize(ar);
            ar.WriteBool(s.selected);
        }
        ar.WriteBool(segmentMode);
    } else {
        // Reading into local lists means a throw during the read or the count check leaves the
        // item's old points and segments in place.
        std::vector<LinePoint> readPoints(static_cast<size_t>(ar.ReadCount(kPointBytes)));
        for (LinePoint& p : readPoints) {
            p.x = ar.ReadFloat();
            p.y = ar.ReadFloat();
            p.selected = ar.ReadBool();
        }
        std::vector<LineSegment> readSegments(static_cast<size_t>(ar.ReadCount(kSegmentMinBytes)));
        for (LineSegment& s : readSegments) {
            const qint32 kind = ar.ReadInt();
            s.element = CCLineElement::Create(kind);
            if (!s.element) {
                throw CArchiveException(CArchiveException::Generic,
                                        QStringLiteral("unknown line element kind %1").arg(kind));
            }
            s.element->Serialize(ar);
            s.selected = ar.ReadBool();
        }
        // Every segment joins two stored points; a record whose counts do not
        // fit together would make the geometry read past the point list.
        const size_t n = readPoints.size();
        // For example, three points need two segments when open and three when closed; zero points
        // need zero segments.
        const size_t expected = m_closed ? n : (n == 0 ? 0 : n - 1);
        if (readSegments.size() != expected) {
            throw CArchiveException(CArchiveException::Generic,
                                    QStringLiteral("line has %1 points but %2 segments")
                                        .arg(n)
                                        .arg(readSegments.size()));
        }
        points = std::move(readPoints);
        segments = std::move(readSegments);
        // segmentMode is read only after the check has passed.
        segmentMode = ar.ReadBool();
    }
    SerializeOwn(ar);
}

std::shared_ptr<CCItem> CCLineItemBase::FinishPlacement(const std::shared_ptr<CCItem>& self)
{
    bool clean = true;
    for (size_t i = 1; i < points.size(); ++i) {
        if (SamePlace(points[i], points[i - 1]))
            clean = false;
    }
    if (m_closed && points.size() >= 2 && SamePlace(points.back(), points.front()))
        clean = false;
    // An item without duplicates is returned as is, so the caller keeps the same object.
    if (clean)
        return self;

    // Otherwise a clone is edited and returned, and this item stays untouched.
    auto copy = std::static_pointer_cast<CCLineItemBase>(Clone());
    std::vector<LinePoint>& pts = copy->points;
    std::vector<LineSegment>& segs = copy->segments;
    // The loop runs backwards so an erase never shifts an index still to be visited. Point i goes
    // together with segment i-1, the one ending at it. For points A, A, B this removes the
    // zero-length A->A segment and keeps A->B.
    for (size_t i = pts.size(); i-- > 1;) {
        if (SamePlace(pts[i], pts[i - 1])) {
            pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(i));
            segs.erase(segs.begin() + static_cast<std::ptrdiff_t>(i - 1));
        }
    }
    if (m_closed) {
        // On a closed line the trailing points that repeat the first point are dropped together
        // with the last segment.
        while (pts.size() > 1 && SamePlace(pts.back(), pts.front())) {
            pts.pop_back();
            segs.pop_back();
        }
    }
    // One point or none is no line, so the placement yields no item.
    if (pts.size() <= 1)
        return nullptr;
    return copy;
}

bool CCLineItemBase::OutlineIsCurrent() const
{
    if (!m_outline->valid || m_outline->points.size() != points.size()
        || m_outline->elements.size() != segments.size())
        return false;
    for (size_t i = 0; i < points.size(); ++i) {
        if (!SameBits(m_outline->points[i], points[i].Pos()))
            return false;
    }
    for (size_t i = 0; i < segments.size(); ++i) {
        // The comparison is with clones held in the cache, so an element edited in place is still
        // detected as a change.
        if (!m_outline->elements[i]->IsSameAs(*segments[i].element))
            return false;
    }
    return true;
}

void CCLineItemBase::RebuildOutline() const
{
    OutlineCache cache;
    cache.valid = true;
    cache.points.reserve(points.size());
    for (const LinePoint& p : points)
        cache.points.push_back(p.Pos());
    cache.elements.reserve(segments.size());
    for (const LineSegment& s : segments)
        cache.elements.push_back(s.element->Clone());

    cache.path.setFillRule(Qt::WindingFill);
    CCPainterPathSink sink(cache.path);
    AddOutline(sink);

    QVector<QPointF> handles;
    QRectF handleBounds;
    bool haveHandles = false;
    // The first handle starts a zero-size rectangle, and Unite keeps zero sizes, so a straight
    // horizontal line still gets a box of height zero.
    auto addHandle = [&](const QPointF& q) {
        handleBounds = haveHandles ? CCLineGeometry::Unite(handleBounds, QRectF(q, QSizeF(0, 0)))
                                   : QRectF(q, QSizeF(0, 0));
        haveHandles = true;
    };
    for (const QPointF& p : cache.points)
        addHandle(p);
    for (size_t i = 0; i < segments.size(); ++i) {
        handles.clear();
        segments[i].element->GetHandlePoints(SegmentStart(i), SegmentEnd(i), handles);
        for (const QPointF& h : handles)
            addHandle(h);
    }
    cache.handleBounds = handleBounds;
    *m_outline = std::move(cache);
    // Every rebuild advances the generation, which the stroke bounds and CCLineItem's arrow cache
    // compare against.
    ++m_generation;
}

const QPainterPath& CCLineItemBase::GetOutlinePath() const
{
    if (!OutlineIsCurrent())
        RebuildOutline();
    return m_outline->path;
}

int CCLineItemBase::GeometryGeneration() const
{
    // Calling GetOutlinePath first makes sure the generation reflects the current points and
    // elements.
    GetOutlinePath();
    return m_generation;
}

QRectF CCLineItemBase::GetHandleBounds() const
{
    GetOutlinePath();
    return m_outline->handleBounds;
}

QRectF CCLineItemBase::GetStrokeBounds() const
{
    const QPainterPath& path = GetOutlinePath();
    const QPen pen = CreatePen();
    // The bounds are reused while the outline generation and every pen property that shapes the
    // stroke are unchanged.
    if (m_stroke->valid && m_stroke->generation == m_generation
        && SameBits(m_stroke->width, pen.widthF()) && m_stroke->join == pen.joinStyle()
        && SameBits(m_stroke->miterLimit, pen.miterLimit()) && m_stroke->cap == pen.capStyle())
        return m_stroke->bounds;

    // Dashes only remove ink, so the solid stroke's box holds the dashed one
    // and is much cheaper to build.
    QPainterPathStroker stroker;
    stroker.setWidth(pen.widthF());
    stroker.setJoinStyle(pen.joinStyle());
    stroker.setMiterLimit(pen.miterLimit());
    stroker.setCapStyle(pen.capStyle());
    QRectF bounds = stroker.createStroke(path).boundingRect();
    // A stroke with no area, such as from a cosmetic pen, falls back to a zero-size box at the
    // first point.
    if (bounds.isNull() && !points.empty())
        bounds = QRectF(points.front().Pos(), QSizeF(0, 0));

    m_stroke->valid = true;
    m_stroke->generation = m_generation;
    m_stroke->width = pen.widthF();
    m_stroke->join = pen.joinStyle();
    m_stroke->miterLimit = pen.miterLimit();
    m_stroke->cap = pen.capStyle();
    m_stroke->bounds = bounds;
    return bounds;
}

QRectF CCLineItemBase::GetRedrawRect(const CCHandleContext& view,
                                     const std::shared_ptr<CHitTestResultItem>&) const
{
    if (points.empty())
        return QRectF();
    const CDrawResources& resources = CDrawResources::Get();
    // Zoom is a percentage. At 200, a selection pen 2 pixels wide adds 2 / 2 / 2 = 0.5 canvas
    // units around the stroke.
    const double scale = view.zoom > 0.0 ? view.zoom / 100.0 : 1.0;
    const double outline = resources.selectionBlackPen.widthF() / 2.0 / scale;
    const double handle = (resources.handleSize + 1.0) / 2.0 / scale;
    QRectF rect = GetStrokeBounds().adjusted(-outline, -outline, outline, outline);
    rect = CCLineGeometry::Unite(rect, GetHandleBounds().adjusted(-handle, -handle, handle, handle));
    // Arrowheads sit at the last point (end) and the first point (start).
    AddArrowBounds(rect, points.back().Pos(), points.front().Pos());
    return rect.adjusted(-1.0, -1.0, 1.0, 1.0);
}

QRectF CCLineItemBase::GetPaintBounds() const
{
    if (points.empty())
        return QRectF();
    // Every curve lies inside the hull of its control points. Past the
    // outline the pen reaches half its width at a round or flat end, half a
    // diagonal at a square end, and at a miter join at most the miter limit
    // times the width; a whole width and one pixel more (the antialiased
    // edge, and a cosmetic pen of width 0) hold them all.
    const QPen pen = CreatePen();
    // For example, width 2 and miter limit 4 give a reach of 2 * 4 + 1 = 9. A miter limit below 1
    // counts as 1, and a negative width counts as 0.
    const double reach = std::max(pen.widthF(), 0.0) * std::max(1.0, pen.miterLimit()) + 1.0;
    QRectF rect = GetOutlinePath().controlPointRect();
    if (rect.isNull())
        rect = QRectF(points.front().Pos(), QSizeF(0, 0));
    rect.adjust(-reach, -reach, reach, reach);
    AddArrowBounds(rect, points.back().Pos(), points.front().Pos());
    return rect;
}

bool CCLineItemBase::IsInsideRect(const QRectF& rect) const
{
    // A line with no segments passes, because no segment fails the test.
    for (size_t i = 0; i < segments.size(); ++i) {
        if (!segments[i].element->IsInsideRect(SegmentStart(i), SegmentEnd(i), rect))
            return false;
    }
    return true;
}

QRectF CCLineItemBase::GetBounds() const
{
    // With no segments the result stays a null QRectF. The first segment's box replaces it rather
    // than being united with it.
    QRectF bounds;
    for (size_t i = 0; i < segments.size(); ++i) {
        const QRectF b = segments[i].element->GetBounds(SegmentStart(i), SegmentEnd(i));
        bounds = i == 0 ? b : CCLineGeometry::Unite(bounds, b);
    }
    return bounds;
}

void CCLineItemBase::ClearSubSelection()
{
    for (LinePoint& p : points)
        p.selected = false;
    for (LineSegment& s : segments)
        s.selected = false;
}

void CCLineItemBase::MoveBy(double dx, double dy)
{
    for (LinePoint& p : points) {
        // Positions are stored as float, so a move rounds to float precision.
        p.x = static_cast<float>(p.x + dx);
        p.y = static_cast<float>(p.y + dy);
    }
}

QPointF CCLineItemBase::GetPosition() const
{
    return points.empty() ? QPointF() : points.front().Pos();
}

void CCLineItemBase::SetPosition(const QPointF& p)
{
    if (points.empty())
        return;
    // The whole line moves so that its first point lands on `p`.
    MoveBy(p.x() - points.front().x, p.y() - points.front().y);
}

QPointF CCLineItemBase::GetCenter() const
{
    if (points.empty())
        return QPointF();
    double sx = 0.0, sy = 0.0;
    for (const LinePoint& p : points) {
        sx += p.x;
        sy += p.y;
    }
    const double n = static_cast<double>(points.size());
    // The centre is the mean of the points, not the centre of the bounds, so a closed line's
    // points each count once.
    return QPointF(sx / n, sy / n);
}

bool CCLineItemBase::GetRotation(float& out) const
{
    out = rotation;
    return true;
}

void CCLineItemBase::RotateAbout(const QPointF& pivot, float angle)
{
    // The elements are chord-relative and turn with their end points.
    for (LinePoint& p : points) {
        // RotatePoint receives the angle divided by 100, while `rotation` accumulates the
        // undivided value.
        const QPointF r = CCGeometry::RotatePoint(p.Pos(), pivot, angle / 100.0);
        p.x = static_cast<float>(r.x());
        p.y = static_cast<float>(r.y());
    }
    rotation = CCGeometry::AddRotation(rotation, angle);
}

void CCLineItemBase::ScaleAbout(const QPointF& pivot, double factor)
{
    for (LinePoint& p : points) {
        p.x = static_cast<float>((p.x - pivot.x()) * factor + pivot.x());
        p.y = static_cast<float>((p.y - pivot.y()) * factor + pivot.y());
    }
    // The label scales with the points. The line width is left to derived items such as
    // CCLineItem.
    if (Label())
        Label()->Scale(factor);
}

void CCLineItemBase::AddOutline(CCPathSink& sink) const
{
    if (points.empty())
        return;
    // The sink's figure starts at the first point, each element continues it to its segment end,
    // and a closed line is then closed back to the start.
    sink.MoveTo(points.front().Pos());
    for (size_t i = 0; i < segments.size(); ++i)
        segments[i].element->AddTo(sink, SegmentStart(i), SegmentEnd(i));
    if (m_closed)
        sink.Close();
}

void CCLineItemBase::EmitHtmlPath(CHtmlGenContext& writer) const
{
    writer.BeginPath();
    CCHtmlPathSink sink(writer);
    AddOutline(sink);
}

// By default a line has no arrowheads to add and no fill to flip.
void CCLineItemBase::AddArrowBounds(QRectF&, const QPointF&, const QPointF&) const {}
void CCLineItemBase::FlipFillHorizontally() {}
void CCLineItemBase::FlipFillVertically() {}

void CCLineItemBase::DescribeInfo(CIndentedJsonWriter& out) const
{
    const auto pair = [&out](float a, float b) {
        out.BeginArray();
        out.Value(a);
        out.Value(b);
        out.EndArray();
    };
    out.Member("closed", m_closed);
    out.Key("points");
    out.BeginArray();
    for (const LinePoint& p : points)
        pair(p.x, p.y);
    out.EndArray();
    // The names are indexed by the element kind: straight, arc and Bezier.
    static constexpr std::string_view kKindNames[] = {"straight", "arc", "bezier"};
    out.Key("segments");
    out.BeginArray();
    for (const LineSegment& s : segments) {
        const int kind = s.element->GetKind();
        out.BeginObject();
        out.Member("kind", kind);
        out.Member("shape", kKindNames[kind]);
        // The arc's bulge and the Bezier's control points are written as stored, in chord
        // coordinates.
        if (const auto* arc = dynamic_cast<const CCArcLineElement*>(s.element.get())) {
            out.Member("bulge", arc->bulge);
        } else if (const auto* bezier = dynamic_cast<const CCBezierLineElement*>(s.element.get())) {
            out.Key("control1");
            pair(bezier->control1.along, bezier->control1.across);
            out.Key("control2");
            pair(bezier->control2.along, bezier->control2.across);
        }
        out.EndObject();
    }
    out.EndArray();
    out.Member("segmentMode", segmentMode);
}

bool CCLineItemBase::GetLabelFrame(CCLabelFrame& out) const
{
    if (!HasGeometry())
        return false;
    const QPainterPath& path = GetOutlinePath();
    // A closed line's label takes the outline's bounding box. An open line's label is a
    // zero-height box kLabelWidth wide, centred on the point halfway along the path's length.
    if (IsClosed()) {
        out.box = path.boundingRect();
    } else {
        const QPointF middle = path.pointAtPercent(0.5);
        out.box = QRectF(middle.x() - kLabelWidth / 2.0, middle.y(), kLabelWidth, 0.0);
    }
    out.pivot = out.box.center();
    out.degrees = 0.0;
    return true;
}
