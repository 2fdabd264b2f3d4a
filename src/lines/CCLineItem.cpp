/*
 * Adds line style and arrowheads to the point-and-segment line of CCLineItemBase. Arrows() builds
 * the arrowhead polygons at the first and last segment and caches them, keyed on the base's
 * geometry generation and on every style field that shapes a head. Draw and EmitHtml both use that
 * cache. They stroke the outline with the exclusion polygons cut out of the clip, and then fill
 * the heads in the line colour. AddArrowBounds widens the base's redraw and paint rectangles
 * around the two ends. Serialization writes the style record after the base's record, then a
 * closing header.
 */
#include "CCLineItem.h"

#include "archive/CArchive.h"
#include "htmlwriter/CHtmlGenContext.h"
#include "items/CCColorSpec.h"
#include "items/CCPaintCopy.h"
#include "items/CCPathSink.h"
#include "lines/CCArcLineElement.h"
#include "lines/CCArrowHead.h"
#include "lines/CCBezierLineElement.h"
#include "lines/CCLinearLineElement.h"
#include "platform/CIndentedJsonWriter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
constexpr quint8 kClosingTag = 0x83;

using CCLineGeometry::SameBits;
} // namespace

bool CCLineItem::HasProperty(QStringView className) const
{
    return className == u"CCLineProperty";
}

// The item is its own property object through its CCLineProperty base.
CCItemProperty* CCLineItem::GetProperty() { return static_cast<CCLineProperty*>(this); }

bool CCLineItem::InitForTool(int toolIndex)
{
    std::shared_ptr<CCLineElement> element;
    // Only the straight, arrow, double-arrow, arc and Bezier tools are accepted; any other index
    // leaves the item unchanged and answers false.
    switch (toolIndex) {
    case CCTool::StraightLine:
    case CCTool::Arrow:
    case CCTool::DoubleArrow:
        element = std::make_shared<CCLinearLineElement>();
        break;
    case CCTool::Arc:
        element = std::make_shared<CCArcLineElement>();
        break;
    case CCTool::Bezier:
        element = std::make_shared<CCBezierLineElement>();
        break;
    default:
        return false;
    }
    // The arrow flags are only ever set here, never cleared, so the plain-line tools keep whatever
    // flags the property already holds.
    if (toolIndex == CCTool::Arrow || toolIndex == CCTool::DoubleArrow)
        endArrow = true;
    if (toolIndex == CCTool::DoubleArrow)
        startArrow = true;
    segmentMode = false;
    points.clear();
    segments.clear();
    // On an empty open line the first call adds no segment. The second call adds the one segment,
    // so the result is two points at the origin joined by the tool's element, with the end point
    // selected.
    AppendPoint(QPointF(0, 0), nullptr);
    AppendPoint(QPointF(0, 0), std::move(element));
    points.back().selected = true;
    return true;
}

void CCLineItem::SerializeOwn(CArchive& ar)
{
    SerializeProperty(ar);
    SerializeRecordHeader(ar, kClosingTag, 0);
}

QPen CCLineItem::CreatePen() const { return CCLineProperty::CreatePen(); }

double CCLineItem::ArrowLength() const
{
    // The style factors are relative to the line width, and values below 1 count as 1. With
    // arrowLength 0.5 and width 2, L is 2.
    return std::max(arrowLength, 1.0f) * static_cast<double>(width);
}

double CCLineItem::ArrowHalfWidth() const
{
    // With arrowWidth 3 and width 2, the half width H is 3.
    return std::max(arrowWidth, 1.0f) * static_cast<double>(width) / 2.0;
}

const CCLineItem::ArrowCache& CCLineItem::Arrows() const
{
    const int generation = GeometryGeneration();
    // The colour's top byte set to 0xFF selects a different exclusion polygon, so it is part of
    // the cache key.
    const bool opaque = (color >> 24) == 0xFFu;
    ArrowCache& c = *m_arrows;
    // The cache is reused only while the outline is unchanged (same generation) and every style
    // input is bit-equal. The stroke clip is checked separately in Draw.
    if (c.valid && c.generation == generation && c.startArrow == startArrow
        && c.endArrow == endArrow && c.kind == arrowKind && SameBits(c.width, width)
        && SameBits(c.arrowWidth, arrowWidth) && SameBits(c.arrowLength, arrowLength)
        && c.opaque == opaque)
        return c;

    ++m_arrowBuilds;
    // Building into a new cache and moving it in also clears the old clip (clipValid false), since
    // the clip depends on the exclusion polygons.
    ArrowCache fresh;
    fresh.valid = true;
    fresh.generation = generation;
    fresh.startArrow = startArrow;
    fresh.endArrow = endArrow;
    fresh.kind = arrowKind;
    fresh.width = width;
    fresh.arrowWidth = arrowWidth;
    fresh.arrowLength = arrowLength;
    fresh.opaque = opaque;
    // Winding fill keeps the overlap of two polygons of the same orientation filled, where the
    // default odd-even rule would leave a hole.
    fresh.heads.setFillRule(Qt::WindingFill);
    fresh.exclusion.setFillRule(Qt::WindingFill);

    // A line without width has no arrowhead to speak of (and its open-V
    // shape would divide by zero).
    const bool drawable = !IsClosed() && HasGeometry() && width > 0.0f
        && CCArrowHead::IsKnownKind(arrowKind);
    if (drawable) {
        const double L = ArrowLength();
        const double H = ArrowHalfWidth();
        const double w = width;
        const bool ends[2] = {startArrow, endArrow};
        for (int e = 0; e < 2; ++e) {
            if (!ends[e])
                continue;
            const bool atEnd = e == 1;
            // The start arrow sits on the first segment and the end arrow on the last; on a
            // one-segment line both use the same segment.
            const size_t index = atEnd ? segments.size() - 1 : 0;
            QPointF tip;
            double angle = 0.0;
            // If a segment is too short, its end simply gets no arrowhead; the other end is still
            // tried.
            if (!segments[index].element->GetArrowPlacement(SegmentStart(index), SegmentEnd(index),
                                                            L, atEnd, tip, angle))
                continue;
            // The template has its tip at the origin and points along +y; this transform turns it
            // by `angle` and moves it to `tip`.
            const QTransform place = CCArrowHead::Placement(tip, angle);
            PlacedArrow arrow;
            arrow.atEnd = atEnd;
            arrow.head = place.map(CCArrowHead::HeadPolygon(arrowKind, L, H, w));
            arrow.exclusion = place.map(CCArrowHead::ExclusionPolygon(arrowKind, L, H, w, opaque));
            CCPainterPathSink(fresh.heads).Polygon(arrow.head);
            CCPainterPathSink(fresh.exclusion).Polygon(arrow.exclusion);
            fresh.arrows.push_back(std::move(arrow));
        }
    }
    c = std::move(fresh);
    return c;
}

const std::vector<CCLineItem::PlacedArrow>& CCLineItem::GetPlacedArrows() const
{
    return Arrows().arrows;
}

void CCLineItem::Draw(QPainter& g, const CCDrawContext&) const
{
    if (!HasGeometry() || !g.isActive())
        return;
    const QPainterPath& path = GetOutlinePath();
    const QPen pen = CreatePen();
    const ArrowCache& arrows = Arrows();
    // Without arrowheads there is nothing to cut out, so the cached path is stroked directly.
    if (arrows.arrows.empty()) {
        g.strokePath(CCPaintCopy(path), pen);   // the outline path is cached
        return;
    }

    // A painter clip cannot exclude an area, so the stroke is clipped to its
    // own box minus the arrowheads' exclusion polygons. The box is the
    // line's, not the view's: scrolling keeps the clip, and a small clip is
    // cheap to apply. Two device pixels of margin hold the antialiased edge
    // at every zoom.
    const double det = std::abs(g.deviceTransform().determinant());
    // A singular or non-finite device transform has no usable scale, so nothing is drawn at all.
    if (!(det > 0.0) || !std::isfinite(det))
        return;
    // At 200% zoom the determinant is 4, so the margin is 2/2 = 1 canvas unit, which is two device
    // pixels.
    const double margin = 2.0 / std::sqrt(det);
    const QRectF area = CCLineGeometry::Unite(GetStrokeBounds(), arrows.exclusion.boundingRect())
                            .adjusted(-margin, -margin, margin, margin);
    // The clip is built again only when the drawing area changes, such as after a restyle or a
    // zoom that alters the margin.
    if (!arrows.clipValid || arrows.clipArea != area) {
        ++m_arrowBuilds;
        QPainterPath visible;
        visible.addRect(area);
        m_arrows->clip = visible.subtracted(arrows.exclusion);
        m_arrows->clipArea = area;
        m_arrows->clipValid = true;
    }

    g.save();
    // Intersecting with the existing clip keeps any clip the caller has already set.
    g.setClipPath(arrows.clip, Qt::IntersectClip);
    g.strokePath(path, pen);
    // The clip is restored before filling; otherwise the heads would be cut away by their own
    // exclusion polygons.
    g.restore();
    g.fillPath(arrows.heads, QBrush(pen.color()));
}

void CCLineItem::EmitHtml(CHtmlGenContext& writer) const
{
    if (!HasGeometry())
        return;
    // The join only matters where two segments meet.
    const bool withJoin = segments.size() >= 2;
    const std::vector<PlacedArrow>& arrows = GetPlacedArrows();
    if (arrows.empty()) {
        EmitHtmlPath(writer);
        EmitHtmlStyle(writer, withJoin);
        writer.Stroke();
        return;
    }

    CCHtmlPathSink sink(writer);
    {
        // The saved state limits the clip to the stroke; it is restored at the end of the block,
        // before the heads are filled.
        CHtmlSavedState saved(writer);
        writer.BeginPath();
        if (const std::optional<QRectF>& canvas = writer.CanvasRect()) {
            writer.Rect(*canvas);
        } else {
            // Without a drawing, a rectangle holding the stroke and the heads.
            QRectF area = GetStrokeBounds();
            for (const PlacedArrow& arrow : arrows)
                area = CCLineGeometry::Unite(area, arrow.exclusion.boundingRect());
            // The one-unit margin keeps the stroke and heads clear of the clip rectangle's own
            // edge.
            writer.Rect(area.adjusted(-1, -1, 1, 1));
        }
        for (const PlacedArrow& arrow : arrows)
            sink.Polygon(arrow.exclusion);
        writer.Clip(true);
        EmitHtmlPath(writer);
        EmitHtmlStyle(writer, withJoin);
        writer.Stroke();
    }
    for (const PlacedArrow& arrow : arrows) {
        writer.BeginPath();
        sink.Polygon(arrow.head);
        // Each head is filled separately in the item's colour, matching the pen colour used in
        // Draw.
        writer.FillStyle(color);
        writer.Fill();
    }
}

void CCLineItem::ScaleAbout(const QPointF& pivot, double factor)
{
    CCLineItemBase::ScaleAbout(pivot, factor);
    // The width is scaled with the points, so the arrowheads, which are measured in widths, grow
    // with it. A factor of 2 turns width 1.5 into 3.
    width = static_cast<float>(width * factor);
}

std::shared_ptr<CUpdatePropertyResult> CCLineItem::ApplyPropertyUpdate(const CIPUP& update)
{
    return CCLineProperty::ApplyPropertyUpdate(update);
}

void CCLineItem::AddArrowBounds(QRectF& rect, const QPointF& lastPoint,
                                const QPointF& firstPoint) const
{
    // With arrowLength 3, arrowWidth 4 and width 2, f = max(4, 2) * 2 = 8, so a 16 by 16 square is
    // added around each arrowed end.
    const double f = std::max(std::max(arrowLength, 1.0f) + 1.0, std::max(arrowWidth, 1.0f) / 2.0)
        * static_cast<double>(width);
    auto addAround = [&](const QPointF& p) {
        rect = CCLineGeometry::Unite(rect, QRectF(p.x() - f, p.y() - f, 2 * f, 2 * f));
    };
    // The end arrow belongs to the last point and the start arrow to the first.
    if (endArrow)
        addAround(lastPoint);
    if (startArrow)
        addAround(firstPoint);
}

void CCLineItem::DescribeInfo(CIndentedJsonWriter& out) const
{
    CCLineItemBase::DescribeInfo(out);
    out.Member("width", width);
    out.Member("dash", dash);
    out.Member("color", CCColorSpec::CArgbText(color).View());
    out.Member("roundJoins", roundJoins);
    out.Member("startArrow", startArrow);
    out.Member("endArrow", endArrow);
    out.Member("arrowKind", arrowKind);
    out.Member("arrowWidth", arrowWidth);
    out.Member("arrowLength", arrowLength);
}
