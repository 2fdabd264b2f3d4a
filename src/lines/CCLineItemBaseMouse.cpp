// The mouse side of CCLineItemBase: selection drawing, hit testing, presses,
// point and segment-handle drags, keys during a drag, and placement.

#include "CCLineItemBase.h"

#include "items/CDrawResources.h"
#include "items/CGridSettings.h"
#include "items/COnDragResultItem.h"
#include "items/COnMouseSelectResultItem.h"
#include "lines/CCLinearLineElement.h"
#include "lines/CHitTestResultLineItemBase.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <cmath>

namespace {

// The only key code the drag and placement key handlers react to. Any other key, and any
// auto-repeat of this one, is ignored by WantsDragKey, OnDragKey and OnPlacementKey.
constexpr int kVkControl = 17;

// Status text returned when a lone open end point is pressed and when placement begins. The three
// texts list only the modifiers that act in that kind of drag.
constexpr const char* kEndDragText = "ドラッグ中  Shift:水平/垂直  Ctrl:角を追加  Alt:グリッド";
constexpr const char* kCornerDragText = "ドラッグ中  Shift:水平/垂直  Alt:グリッド";
constexpr const char* kMultiDragText = "ドラッグ中  Alt:グリッド";

// KindCast yields the line-specific hit result or null. Every handler below returns early on null,
// so a hit result from another item kind is ignored.
std::shared_ptr<CHitTestResultLineItemBase> AsLineHit(const std::shared_ptr<CHitTestResultItem>& hit)
{
    return KindCast<CHitTestResultLineItemBase>(hit);
}

std::shared_ptr<CAllocationModeData_LineItemBase> AsLinePlacement(
    const std::shared_ptr<CAllocationModeData>& placement)
{
    return KindCast<CAllocationModeData_LineItemBase>(placement);
}

// Keeps q on the horizontal or the vertical through r, whichever is nearer.
QPointF AlignTo(const QPointF& r, QPointF q)
{
    // Example: r=(0,0), q=(10,3) gives |dx|=10 > |dy|=3, so y is set to 0 and the result is
    // (10,0), on the horizontal. On a tie x is copied, which gives the vertical.
    if (std::fabs(r.x() - q.x()) > std::fabs(r.y() - q.y()))
        q.setY(r.y());
    else
        q.setX(r.x());
    return q;
}

QPointF ToFloatPoint(const QPointF& p)
{
    // Passes both coordinates through float so that planned positions compare exactly with the
    // float x and y stored in each LinePoint. WouldHandleDragChange and WouldPlacementChange rely
    // on that comparison.
    return QPointF(static_cast<float>(p.x()), static_cast<float>(p.y()));
}

// changed reports a geometry edit; display alone asks only for a redraw, as when OnDragKey cycles
// the alignment reference.
std::shared_ptr<COnDragResultItem> DragAnswer(bool changed, bool display)
{
    auto answer = std::make_shared<COnDragResultItem>();
    answer->changed = changed;
    answer->displayChanged = display;
    return answer;
}

} // namespace

// ---- selection drawing --------------------------------------------------------

std::shared_ptr<CDrawSelResultItem> CCLineItemBase::DrawHandles(
    QPainter& g, const CCHandleContext& view, const std::shared_ptr<CHitTestResultItem>& hot) const
{
    // Handles are drawn only for a selected item that has points, on an active painter. Every path
    // returns null.
    if (!view.selected || points.empty() || !g.isActive())
        return nullptr;
    const CDrawResources& res = CDrawResources::Get();
    // Zoom is in percent, so 150 gives scale 1.5; a non-positive zoom counts as 100. Geometry
    // stays in document units and is mapped to window units, so handle sizes below stay fixed in
    // pixels.
    const double z = view.zoom > 0.0 ? view.zoom / 100.0 : 1.0;
    const QTransform toWindow = QTransform::fromScale(z, z);
    // With several items selected, only the plain outline is drawn: no segment highlight, no
    // reference highlight and no handles.
    const bool single = !view.multipleSelected;

    QPainterPath normal, selected;
    for (size_t i = 0; i < segments.size(); ++i) {
        const QPointF p0 = SegmentStart(i), p1 = SegmentEnd(i);
        // A selected segment goes into its own path for the highlight pens. Its control lines join
        // the normal path.
        if (single && segments[i].selected) {
            segments[i].element->AddToPath(selected, p0, p1);
            segments[i].element->AddControlLines(normal, p0, p1);
        } else {
            segments[i].element->AddToPath(normal, p0, p1);
        }
    }
    // A closed item's outline closes on point 0 when nothing of it is selected.
    if (IsClosed() && selected.isEmpty() && !normal.isEmpty())
        normal.closeSubpath();

    // save and restore wrap every pen and brush change; both return paths restore first.
    g.save();
    g.setBrush(Qt::NoBrush);
    const QPainterPath windowNormal = toWindow.map(normal);
    // The normal path is stroked twice, black pen first and white pen over it. The selected path
    // gets cyan first and black over it.
    g.setPen(res.selectionBlackPen);
    g.drawPath(windowNormal);
    g.setPen(res.selectionWhitePen);
    g.drawPath(windowNormal);
    if (!selected.isEmpty()) {
        const QPainterPath windowSelected = toWindow.map(selected);
        g.setPen(res.selectedSegmentCyanPen);
        g.drawPath(windowSelected);
        g.setPen(res.selectedSegmentBlackPen);
        g.drawPath(windowSelected);
    }
    if (!single) {
        g.restore();
        return nullptr;
    }

    // The neighbours a Shift corner drag aligns to are shown highlighted.
    std::vector<bool> reference(points.size(), false);
    const auto h = AsLineHit(hot);
    const int n = static_cast<int>(points.size());
    // Highlighting applies only while a corner drag holds Shift. alignMode 0 marks the previous
    // neighbour, 1 the next, and 2 both, with indices wrapping. Example: n=4, pointIndex 0, mode 2
    // marks points 1 and 3.
    if (h && h->cornerDrag && (h->lastKeyFlags & CCKeys::Shift) && h->pointIndex >= 0
        && h->pointIndex < n) {
        if (h->alignMode == 1 || h->alignMode == 2)
            reference[static_cast<size_t>((h->pointIndex + 1) % n)] = true;
        if (h->alignMode == 0 || h->alignMode == 2)
            reference[static_cast<size_t>((h->pointIndex - 1 + n) % n)] = true;
    }

    // Each point gets a square of handleSize window pixels centred on it. The selected fill takes
    // precedence over the reference highlight.
    const double s = res.handleSize;
    g.setPen(res.handlePen);
    for (size_t i = 0; i < points.size(); ++i) {
        const QPointF c = toWindow.map(points[i].Pos());
        g.setBrush(points[i].selected ? res.selectedBrush
                   : reference[i]     ? res.highlightedBrush
                                      : res.handleBrush);
        g.drawRect(QRectF(c.x() - s / 2.0, c.y() - s / 2.0, s, s));
    }
    QVector<QPointF> handles;
    g.setBrush(res.highlightedBrush);
    // Control handles are drawn as circles only for selected segments, which is the same set
    // HitTest searches.
    for (size_t i = 0; i < segments.size(); ++i) {
        if (!segments[i].selected)
            continue;
        handles.clear();
        segments[i].element->GetHandlePoints(SegmentStart(i), SegmentEnd(i), handles);
        for (const QPointF& handle : handles)
            g.drawEllipse(toWindow.map(handle), s / 2.0, s / 2.0);
    }
    g.restore();
    return nullptr;
}

// ---- hit testing ----------------------------------------------------------------

std::shared_ptr<CHitTestResultItem> CCLineItemBase::HitTest(const CHitTestParam& param,
                                                            bool withHandles) const
{
    const QPointF p = param.Point();
    // This handle pass answers only for a single selected item. It returns null unless the pointer
    // lies inside some handle.
    if (withHandles) {
        if (!param.selected || param.moreThanOneSelected || points.empty())
            return nullptr;
        const double z = param.zoom > 0.0 ? param.zoom / 100.0 : 1.0;
        // Half a handle plus half a pixel, converted to document units. Example: handleSize 7 at
        // zoom 200 gives c = (7+1)/2*0.5 = 2.
        const double c = (CDrawResources::Get().handleSize + 1.0) / z * 0.5;
        if (!GetHandleBounds().adjusted(-c, -c, c, c).contains(p))
            return nullptr;
        auto within = [&](const QPointF& h) {
            return std::fabs(p.x() - h.x()) <= c && std::fabs(p.y() - h.y()) <= c;
        };
        QVector<QPointF> handles;
        // Segments are searched from last to first, and control handles before points. A control
        // handle over a point therefore wins, and among overlapping handles the later one wins.
        for (size_t i = segments.size(); i-- > 0;) {
            if (!segments[i].selected)
                continue;
            handles.clear();
            segments[i].element->GetHandlePoints(SegmentStart(i), SegmentEnd(i), handles);
            for (qsizetype k = handles.size(); k-- > 0;) {
                if (!within(handles[k]))
                    continue;
                auto r = std::make_shared<CHitTestResultLineItemBase>();
                r->hit = true;
                r->distance = 0.0f;
                r->cursorKind = CCCursor::ControlPoint;
                r->segmentIndex = static_cast<qint32>(i);
                r->handleIndex = static_cast<qint32>(k);
                // DragHandle and PlanPointDrag subtract grabOffset from the pointer. Without it,
                // the handle would jump to the pointer on the first move.
                r->grabOffset = p - handles[k];
                return r;
            }
        }
        for (size_t i = points.size(); i-- > 0;) {
            if (!within(points[i].Pos()))
                continue;
            auto r = std::make_shared<CHitTestResultLineItemBase>();
            r->hit = true;
            r->distance = 0.0f;
            r->cursorKind = CCCursor::LinePoint;
            r->pointIndex = static_cast<qint32>(i);
            r->grabOffset = p - points[i].Pos();
            return r;
        }
        return nullptr;
    }

    if (!HasGeometry())
        return nullptr;
    const double t = std::max(0.0, param.tolerance);
    // The stroke box alone would make a thin line all but impossible to hit:
    // the pointer may be off the stroke by the tolerance.
    if (!GetStrokeBounds().adjusted(-t, -t, t, t).contains(p))
        return nullptr;
    const QPen pen = CreatePen();
    const double w = pen.widthF();
    // The tolerance pen is a plain one: miter joins with the usual limit.
    if (!OnStrokedOutline(*m_hitWide, p, 2.0 * t + w, Qt::MiterJoin, 10.0))
        return nullptr;
    auto r = std::make_shared<CHitTestResultLineItemBase>();
    r->hit = true;
    r->cursorKind = CCCursor::Move;
    // A hit on the item's own stroke reports distance 0. A hit only within the tolerance reports
    // t/2.
    r->distance = OnStrokedOutline(*m_hitOwn, p, w, pen.joinStyle(), pen.miterLimit())
        ? 0.0f
        : static_cast<float>(t / 2.0);
    // The nearest segment is found only when one item is selected; OnMouseSelect uses it to pick a
    // segment.
    if (!param.moreThanOneSelected) {
        double best = 0.0;
        // Only a strictly smaller distance replaces the best, so on ties the higher index found
        // first is kept. An exact 0 ends the search.
        for (size_t i = segments.size(); i-- > 0;) {
            double d = 0.0;
            if (!segments[i].element->HitDistance(SegmentStart(i), SegmentEnd(i), p, w, t, d))
                continue;
            if (r->nearestSegment < 0 || d < best) {
                best = d;
                r->nearestSegment = static_cast<qint32>(i);
            }
            if (d == 0.0)
                break;
        }
    }
    return r;
}

bool CCLineItemBase::OnStrokedOutline(HitOutlineCache& cache, const QPointF& p, qreal width,
                                      Qt::PenJoinStyle join, qreal miterLimit) const
{
    // The outline is rebuilt when the geometry generation or any stroke parameter differs.
    // m_hitWide and m_hitOwn are separate caches with their own widths, so neither invalidates the
    // other.
    const int generation = GeometryGeneration();
    if (cache.generation != generation || cache.width != width || cache.join != join
        || cache.miterLimit != miterLimit) {
        QPainterPathStroker stroker;
        stroker.setWidth(width);
        stroker.setJoinStyle(join);
        stroker.setMiterLimit(miterLimit);
        // Flat caps stop the outline from extending past the ends of an open line.
        stroker.setCapStyle(Qt::FlatCap);
        cache.outline = stroker.createStroke(GetOutlinePath());
        // Winding fill counts self-overlapping parts of the stroke as inside rather than leaving
        // holes.
        cache.outline.setFillRule(Qt::WindingFill);
        cache.generation = generation;
        cache.width = width;
        cache.join = join;
        cache.miterLimit = miterLimit;
    }
    return cache.outline.contains(p);
}

// ---- press -------------------------------------------------------------------------

std::shared_ptr<COnMouseSelectResultItem> CCLineItemBase::OnMouseSelect(
    CPlexaDoc*, const CHitTestParam&, int keys, const std::shared_ptr<CHitTestResultItem>& hit)
{
    // A press is handled in one of three ways: on a point handle, on a segment control handle, or
    // on the body near a segment.
    const auto h = AsLineHit(hit);
    if (!h)
        return nullptr;
    const bool ctrl = (keys & CCKeys::Ctrl) != 0;
    const bool right = (keys & CCKeys::RButton) != 0;
    const int n = static_cast<int>(points.size());
    auto answer = std::make_shared<COnMouseSelectResultItem>();

    if (h->pointIndex >= 0 && h->pointIndex < n) {
        // Pressing a point leaves segment mode and clears all segment selection. The exception is
        // Ctrl with segments already selected.
        if (segmentMode) {
            if (ctrl && SelectedSegmentCount() > 0) {
                // Ctrl keeps the segment selection: no point becomes
                // selected, so the drag that follows moves no point.
                answer->handleDrag = true;
                return answer;
            }
            segmentMode = false;
            for (LineSegment& s : segments)
                s.selected = false;
        }
        LinePoint& pressed = points[static_cast<size_t>(h->pointIndex)];
        // Pressing an unselected point selects it, adding to the selection with Ctrl and replacing
        // it without. Left-pressing a selected point defers its toggle to release, so a drag of
        // all selected points can start.
        if (!pressed.selected) {
            if (!ctrl) {
                for (LinePoint& q : points)
                    q.selected = false;
            }
            pressed.selected = true;
        } else if (!right) {
            h->toggleOnRelease = true;
        }
        // Holds each point's offset from the pressed point, indexed like points. Example: pressed
        // (10,10) and another point at (30,10) give the offset (20,0), so selected points move
        // rigidly.
        h->pointOffsets.clear();
        h->pointOffsets.reserve(points.size());
        for (const LinePoint& q : points)
            h->pointOffsets.push_back(q.Pos() - pressed.Pos());
        h->lastKeyFlags = keys;
        answer->handleDrag = true;
        answer->undoOnFirstMove = true;
        answer->repaint = true;

        // With one point selected, an end of an open line becomes an end drag, where Ctrl adds
        // corners. Any other point becomes a corner drag that starts aligned to its previous
        // neighbour.
        if (SelectedPointCount() == 1) {
            const bool first = h->pointIndex == 0;
            const bool last = h->pointIndex == n - 1;
            if (!IsClosed() && (first || last)) {
                h->endPointDrag = true;
                h->dragsLastPoint = last;
                answer->statusText = QString::fromUtf8(kEndDragText);
            } else {
                h->cornerDrag = true;
                h->alignMode = 0;
                answer->statusText = QString::fromUtf8(kCornerDragText);
            }
        } else {
            answer->statusText = QString::fromUtf8(kMultiDragText);
        }
        return answer;
    }

    // A control handle press changes no selection. The drag is handed to the segment element's
    // DragHandle.
    if (h->segmentIndex >= 0 && h->segmentIndex < static_cast<int>(segments.size())) {
        h->lastKeyFlags = keys;
        answer->handleDrag = true;
        answer->undoOnFirstMove = true;
        answer->repaint = true;
        return answer;
    }

    if (h->nearestSegment >= 0 && h->nearestSegment < static_cast<int>(segments.size())) {
        // The body press selects a segment in segment mode, when no point is selected, or without
        // Ctrl. Ctrl with points selected only reports handleDrag and keeps the point selection.
        if (segmentMode || SelectedPointCount() == 0 || !ctrl) {
            segmentMode = true;
            for (LinePoint& q : points)
                q.selected = false;
            LineSegment& segment = segments[static_cast<size_t>(h->nearestSegment)];
            // A right press on a selected segment changes nothing. Otherwise, without Ctrl the
            // other segments are cleared and the pressed one toggles, so a plain click on the sole
            // selected segment deselects it.
            if (!(segment.selected && right)) {
                if (!ctrl) {
                    for (LineSegment& s : segments) {
                        if (&s != &segment)
                            s.selected = false;
                    }
                }
                segment.selected = !segment.selected;
                answer->repaint = true;
            }
            return answer;
        }
        answer->handleDrag = true;
        return answer;
    }
    return nullptr;
}

// ---- drag steps ----------------------------------------------------------------------

namespace {

// alignMode after one step of the reference cycle: previous, next, both (only
// when both neighbours differ in x and in y, else back to previous).
int NextAlignMode(int mode, const QPointF& previous, const QPointF& next)
{
    // Example: previous (0,0) and next (10,0) share y, so mode 1 returns to 0 instead of 2.
    switch (mode) {
    case 0:
        return 1;
    case 1:
        return (next.x() != previous.x() && next.y() != previous.y()) ? 2 : 0;
    default:
        return 0;
    }
}

// The line's neighbours of point i, wrapping at the ends.
void Neighbours(const std::vector<LinePoint>& pts, int i, QPointF& previous, QPointF& next)
{
    // pts must be non-empty. On an open line the ends wrap too, but a corner drag never starts on
    // an open end.
    const int n = static_cast<int>(pts.size());
    previous = pts[static_cast<size_t>((i - 1 + n) % n)].Pos();
    next = pts[static_cast<size_t>((i + 1) % n)].Pos();
}

// A planned point-drag step: which points go where.
struct PlannedMove
{
    std::vector<std::pair<size_t, QPointF>> points;
};

int AlignModeAfterKeys(const CHitTestResultLineItemBase& h, int keys,
                       const std::vector<LinePoint>& pts)
{
    // Releasing Shift during a corner drag steps the reference cycle once per release, judged
    // against the flags of the previous event.
    if (h.cornerDrag && (h.lastKeyFlags & CCKeys::Shift) && !(keys & CCKeys::Shift)
        && h.pointIndex >= 0 && h.pointIndex < static_cast<int>(pts.size())) {
        QPointF previous, next;
        Neighbours(pts, h.pointIndex, previous, next);
        return NextAlignMode(h.alignMode, previous, next);
    }
    return h.alignMode;
}

PlannedMove PlanPointDrag(const std::vector<LinePoint>& pts, bool closed,
                          const CHitTestResultLineItemBase& h, const QPointF& p, int keys,
                          int alignMode)
{
    PlannedMove plan;
    const int n = static_cast<int>(pts.size());
    if (n == 0)
        return plan;
    // Only the grabbed point's target is snapped. The other selected points follow at their
    // offsets, unsnapped.
    const QPointF target = CGridSettings::Application().SnapPoint(p - h.grabOffset);
    const bool shift = (keys & CCKeys::Shift) != 0;

    // An end drag moves only the end point, and Shift aligns it to its single neighbour.
    if (h.endPointDrag && !closed && n >= 2) {
        const size_t end = h.dragsLastPoint ? static_cast<size_t>(n - 1) : 0;
        const size_t neighbour = h.dragsLastPoint ? static_cast<size_t>(n - 2) : 1;
        QPointF q = target;
        if (shift)
            q = AlignTo(pts[neighbour].Pos(), q);
        plan.points.emplace_back(end, ToFloatPoint(q));
        return plan;
    }

    for (size_t i = 0; i < pts.size(); ++i) {
        // Skips points that have no offset, which are those added after the press.
        if (!pts[i].selected || i >= h.pointOffsets.size())
            continue;
        QPointF q = target + h.pointOffsets[i];
        // Shift alignment applies only in a corner drag, where exactly one point was selected.
        if (shift && h.cornerDrag && n >= 2) {
            QPointF previous, next;
            Neighbours(pts, static_cast<int>(i), previous, next);
            if (alignMode == 2) {
                // Both neighbours: the corner of the right angle nearer to q.
                const QPointF a(next.x(), previous.y());
                const QPointF b(previous.x(), next.y());
                const QPointF da = a - q, db = b - q;
                // Example: previous (0,0), next (10,10) and q=(9,2) give a=(10,0) at squared
                // distance 5 and b=(0,10) at 145, so a is chosen.
                q = (da.x() * da.x() + da.y() * da.y() <= db.x() * db.x() + db.y() * db.y()) ? a
                                                                                           : b;
            } else {
                q = AlignTo(alignMode == 1 ? next : previous, q);
            }
        }
        plan.points.emplace_back(i, ToFloatPoint(q));
    }
    return plan;
}

} // namespace

bool CCLineItemBase::WouldHandleDragChange(const QPointF& p, int keys,
                                           const std::shared_ptr<CHitTestResultItem>& hit) const
{
    // Dry run of the next step. It uses the alignMode that step would use and changes nothing;
    // DragHandle gets false here and true in TrackHandleDrag.
    const auto h = AsLineHit(hit);
    if (!h)
        return false;
    if (h->segmentIndex >= 0) {
        const size_t s = static_cast<size_t>(h->segmentIndex);
        if (s >= segments.size())
            return false;
        return segments[s].element->DragHandle(h->handleIndex, SegmentStart(s), SegmentEnd(s),
                                               p - h->grabOffset, false);
    }
    if (h->pointIndex < 0)
        return false;
    const PlannedMove plan =
        PlanPointDrag(points, IsClosed(), *h, p, keys, AlignModeAfterKeys(*h, keys, points));
    for (const auto& [index, q] : plan.points) {
        // Compares in float, matching ToFloatPoint, so a step that rounds to the stored values
        // counts as no change.
        if (points[index].x != static_cast<float>(q.x()) || points[index].y != static_cast<float>(q.y()))
            return true;
    }
    return false;
}

std::shared_ptr<COnDragResultItem> CCLineItemBase::TrackHandleDrag(
    const QPointF& p, int keys, const std::shared_ptr<CHitTestResultItem>& hit)
{
    const auto h = AsLineHit(hit);
    if (!h)
        return nullptr;
    // alignMode is updated before planning, so a Shift release already counts in this step.
    h->alignMode = AlignModeAfterKeys(*h, keys, points);
    h->lastKeyFlags = keys;

    if (h->segmentIndex >= 0) {
        const size_t s = static_cast<size_t>(h->segmentIndex);
        if (s >= segments.size())
            return nullptr;
        // A step the element reports as unchanged returns null, and moved stays unset.
        if (!segments[s].element->DragHandle(h->handleIndex, SegmentStart(s), SegmentEnd(s),
                                             p - h->grabOffset, true))
            return nullptr;
        h->moved = true;
        return DragAnswer(true, false);
    }
    if (h->pointIndex < 0)
        return nullptr;
    const PlannedMove plan = PlanPointDrag(points, IsClosed(), *h, p, keys, h->alignMode);
    for (const auto& [index, q] : plan.points) {
        points[index].x = static_cast<float>(q.x());
        points[index].y = static_cast<float>(q.y());
    }
    // moved stops ApplyHandleDrag from toggling the pressed point's selection on release.
    h->moved = true;
    return DragAnswer(true, false);
}

bool CCLineItemBase::OnDragKeyStateChanged(int keys, const std::shared_ptr<CHitTestResultItem>& hit)
{
    const auto h = AsLineHit(hit);
    if (!h)
        return false;
    h->alignMode = AlignModeAfterKeys(*h, keys, points);
    h->lastKeyFlags = keys;
    // DrawHandles reads lastKeyFlags for the reference highlight, so corner drags report true on a
    // key change.
    return h->cornerDrag;
}

bool CCLineItemBase::WantsDragKey(const CCKeyInput& key,
                                  const std::shared_ptr<CHitTestResultItem>& hit) const
{
    const auto h = AsLineHit(hit);
    if (!h || key.vk != kVkControl || key.repeat || !h->endPointDrag || IsClosed()
        || points.size() < 2)
        return false;
    const size_t n = points.size();
    const QPointF end = points[h->dragsLastPoint ? n - 1 : 0].Pos();
    const QPointF neighbour = points[h->dragsLastPoint ? n - 2 : 1].Pos();
    // Refused when the end already lies on its neighbour, so repeated Ctrl presses don't stack
    // zero-length segments.
    return end != neighbour;
}

std::shared_ptr<COnDragResultItem> CCLineItemBase::OnDragKey(
    const CCKeyInput& key, const std::shared_ptr<CHitTestResultItem>& hit)
{
    const auto h = AsLineHit(hit);
    if (!h || key.vk != kVkControl || key.repeat)
        return nullptr;
    if (h->endPointDrag && WantsDragKey(key, hit)) {
        // The dragged end stays where it is as a corner; a new end on top of
        // it goes on following the pointer.
        if (h->dragsLastPoint) {
            // A copy of the end is appended as the new selected end, joined by a new linear
            // segment. The new end gets a zero offset, so pointOffsets stays aligned with points.
            LinePoint corner = points.back();
            points.back().selected = false;
            corner.selected = true;
            points.push_back(corner);
            segments.push_back(LineSegment{std::make_shared<CCLinearLineElement>(), false});
            h->pointIndex = static_cast<qint32>(points.size() - 1);
            h->pointOffsets.push_back(QPointF());
        } else {
            // Inserting at the front shifts every index. pointIndex 0 now names the new end, and
            // the offset inserted at the front keeps the rest aligned.
            LinePoint corner = points.front();
            points.front().selected = false;
            corner.selected = true;
            points.insert(points.begin(), corner);
            segments.insert(segments.begin(),
                            LineSegment{std::make_shared<CCLinearLineElement>(), false});
            h->pointIndex = 0;
            h->pointOffsets.insert(h->pointOffsets.begin(), QPointF());
        }
        h->moved = true;
        return DragAnswer(true, false);
    }
    // Ctrl during a Shift corner drag steps the reference cycle. Only the display changes.
    if (h->cornerDrag && (h->lastKeyFlags & CCKeys::Shift) && h->pointIndex >= 0
        && h->pointIndex < static_cast<int>(points.size())) {
        QPointF previous, next;
        Neighbours(points, h->pointIndex, previous, next);
        h->alignMode = NextAlignMode(h->alignMode, previous, next);
        return DragAnswer(false, true);
    }
    return nullptr;
}

std::shared_ptr<COnDragResultItem> CCLineItemBase::ApplyHandleDrag(
    const std::shared_ptr<CHitTestResultItem>& hit)
{
    const auto h = AsLineHit(hit);
    if (!h)
        return nullptr;
    // The geometry changed with every step already; the release only settles
    // the selection.
    auto answer = std::make_shared<COnDragResultItem>();
    // Ending the corner drag removes the reference highlight on the next redraw.
    if (h->cornerDrag) {
        h->cornerDrag = false;
        answer->displayChanged = true;
    }
    // This is a press without a move on a point that was already selected. Without Ctrl the
    // selection is cleared and the pressed point toggles back on, leaving it the only one
    // selected; with Ctrl it is just deselected.
    if (h->pointIndex >= 0 && h->pointIndex < static_cast<int>(points.size()) && !h->moved
        && h->toggleOnRelease) {
        if (!(h->lastKeyFlags & CCKeys::Ctrl)) {
            for (LinePoint& q : points)
                q.selected = false;
        }
        LinePoint& pressed = points[static_cast<size_t>(h->pointIndex)];
        pressed.selected = !pressed.selected;
        h->toggleOnRelease = false;
        answer->displayChanged = true;
    }
    return answer;
}

// ---- placement ---------------------------------------------------------------------------

std::shared_ptr<CAllocationModeData> CCLineItemBase::BeginPlacement(const QPointF& p)
{
    // Placement needs two points. Both start at the snapped press, and point 1 is the end that
    // follows the pointer.
    if (points.size() < 2)
        return nullptr;
    const QPointF s = ToFloatPoint(CGridSettings::Application().SnapPoint(p));
    for (size_t i = 0; i < 2; ++i) {
        points[i].x = static_cast<float>(s.x());
        points[i].y = static_cast<float>(s.y());
    }
    points[1].selected = true;
    auto data = std::make_shared<CAllocationModeData_LineItemBase>();
    data->startPoint = s;
    data->statusText = QString::fromUtf8(kEndDragText);
    return data;
}

namespace {
QPointF PlacementEnd(const std::vector<LinePoint>& pts, const QPointF& p, int keys)
{
    QPointF q = CGridSettings::Application().SnapPoint(p);
    // Shift aligns the end to the point before it, horizontally or vertically, whichever is
    // nearer.
    if ((keys & CCKeys::Shift) && pts.size() >= 2)
        q = AlignTo(pts[pts.size() - 2].Pos(), q);
    return ToFloatPoint(q);
}
} // namespace

bool CCLineItemBase::WouldPlacementChange(const std::shared_ptr<CAllocationModeData>& placement,
                                          const QPointF& p, int keys) const
{
    // Returns false for a placement of another kind or for fewer than two points.
    if (!AsLinePlacement(placement) || points.size() < 2)
        return false;
    return PlacementEnd(points, p, keys) != points.front().Pos();
}

std::shared_ptr<COnDragResultItem> CCLineItemBase::TrackPlacement(
    const std::shared_ptr<CAllocationModeData>& placement, const QPointF& p, int keys)
{
    const auto data = AsLinePlacement(placement);
    if (!data || points.size() < 2)
        return nullptr;
    // Only the last point follows the pointer. moved stops EndPlacement from applying its default
    // size.
    const QPointF q = PlacementEnd(points, p, keys);
    points.back().x = static_cast<float>(q.x());
    points.back().y = static_cast<float>(q.y());
    data->moved = true;
    return COnDragResultItem::Repaint();
}

bool CCLineItemBase::OnPlacementKey(const std::shared_ptr<CAllocationModeData>& placement,
                                    const CCKeyInput& key)
{
    const auto data = AsLinePlacement(placement);
    if (!data || key.vk != kVkControl || key.repeat || points.size() < 2)
        return false;
    const size_t n = points.size();
    // Refused while the last segment has zero length, so Ctrl can't add coincident corners.
    if (points[n - 1].Pos() == points[n - 2].Pos())
        return false;
    LinePoint corner = points.back();
    points.back().selected = false;
    corner.selected = true;
    points.push_back(corner);
    // On a closed item the new segment is the one closing back to point 0;
    // the former closing segment now leads to the new point.
    segments.push_back(LineSegment{std::make_shared<CCLinearLineElement>(), false});
    data->moved = true;
    return true;
}

void CCLineItemBase::EndPlacement(const std::shared_ptr<CAllocationModeData>& placement)
{
    const auto data = AsLinePlacement(placement);
    if (!data)
        return;
    // The defaults apply only when placement ended with two points. A click without movement
    // yields an end 200 units right and down from the start.
    if (points.size() == 2) {
        if (!data->moved) {
            points[1].x = points[0].x + 200.0f;
            points[1].y = points[0].y + 200.0f;
        }
        if (IsClosed()) {
            // Third corner of the equilateral triangle on the placed side.
            const QPointF p0 = points[0].Pos(), p1 = points[1].Pos();
            const QPointF d = p1 - p0;
            // Example: p0 (0,0) and p1 (200,0) give d=(200,0) and apex (100,173.2), so all three
            // sides are 200.
            const double h = std::sin(M_PI / 3.0);
            const QPointF apex = p0 + 0.5 * d + h * QPointF(-d.y(), d.x());
            AppendPoint(ToFloatPoint(apex), std::make_shared<CCLinearLineElement>());
        }
    }
    // Placement ends in segment mode. An open item has its last segment selected; a closed item
    // has nothing selected.
    for (LinePoint& q : points)
        q.selected = false;
    for (LineSegment& s : segments)
        s.selected = false;
    segmentMode = true;
    if (!IsClosed() && !segments.empty())
        segments.back().selected = true;
}
