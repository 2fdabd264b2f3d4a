/*
 * Keeps an elbow connector's points on a route built by CElbowRoute between two ends, shifted by a
 * stored middle-segment offset. Reroute checks the requested ends against the memo m_routed
 * through IsRoutedBetween. It rebuilds only on a mismatch: it computes the route, moves its middle
 * segment with OffsetRoute, and SetRoute replaces every point and segment with straight ones while
 * the ends keep glue and selection. The handle code draws and hit-tests the two ends and a circle
 * at the middle segment's midpoint. Middle drags measure the offset from PlainRoute, the unshifted
 * route between the memo's ends. Loading forces straight segments and clears the memo, so the next
 * Reroute always rebuilds.
 */
#include "CCConnectorItem.h"

#include "archive/CArchive.h"
#include "items/CAllocationModeData.h"
#include "items/CDrawResources.h"
#include "items/CGridSettings.h"
#include "items/COnDragResultItem.h"
#include "items/COnMouseSelectResultItem.h"
#include "lines/CCLineCommand.h"
#include "lines/CCLinearLineElement.h"
#include "lines/CHitTestResultLineItemBase.h"
#include "platform/CIndentedJsonWriter.h"

#include <QPainter>
#include <cmath>
#include <optional>

namespace {

constexpr quint8 kConnectorTag = 0xB4;
constexpr const char* kMiddleDragText = "ドラッグ中  中央の線分を移動  Alt:グリッド";
constexpr const char* kEndDragText = "ドラッグ中  Alt:グリッド・接続点";

// Compares component by component rather than with QPointF's own ==, which is fuzzy. Any
// difference at all therefore counts as a new end.
bool SameEnd(const CElbowEnd& a, const CElbowEnd& b)
{
    // Exact: a route is reused only for bit-equal inputs.
    return a.point.x() == b.point.x() && a.point.y() == b.point.y()
           && a.direction.x() == b.direction.x() && a.direction.y() == b.direction.y()
           && a.obstacle.x() == b.obstacle.x() && a.obstacle.y() == b.obstacle.y()
           && a.obstacle.width() == b.obstacle.width() && a.obstacle.height() == b.obstacle.height();
}

// LinePoint keeps float coordinates, so a double route is rounded this way before it is compared
// with or stored into points.
QPointF ToFloatPoint(const QPointF& p)
{
    return QPointF(static_cast<float>(p.x()), static_cast<float>(p.y()));
}

// Route segments are axis-aligned, so equal x means vertical; a zero-length segment also counts as
// vertical.
bool IsVertical(const QPointF& a, const QPointF& b)
{
    return a.x() == b.x();
}

// The way a segment runs: the signs of its x and y steps.
QPoint Heading(const QPointF& a, const QPointF& b)
{
    // Each component is -1, 0 or 1; for example a = (0, 0) and b = (5, -3) give (1, -1).
    return QPoint((b.x() > a.x()) - (b.x() < a.x()), (b.y() > a.y()) - (b.y() < a.y()));
}

// `route` with its middle segment moved by `offset`, as far as that goes
// without turning the first or last segment round: the route keeps leaving
// and entering its items from outside.
std::vector<QPointF> OffsetRoute(const std::vector<QPointF>& route, double offset)
{
    // A zero offset or a route of fewer than two points is returned unchanged.
    if (offset == 0.0 || route.size() < 2)
        return route;
    // The headings of the unshifted first and last segments, which every shifted candidate must
    // keep.
    const QPoint first = Heading(route[0], route[1]);
    const QPoint last = Heading(route[route.size() - 2], route.back());
    const auto keeps = [&](const std::vector<QPointF>& r) {
        return r.size() >= 2 && Heading(r[0], r[1]) == first && Heading(r[r.size() - 2], r.back()) == last;
    };
    // The full offset is tried first and taken whenever it keeps both headings.
    std::vector<QPointF> moved = CElbowRoute::WithMiddleOffset(route, offset);
    if (keeps(moved))
        return moved;
    // Bisection over the fraction of the offset: lo holds a fraction that keeps the headings (0 is
    // the route itself), hi one that did not. Thirty halvings narrow the gap to 2^-30 of the
    // offset. For example, with offset 50 and room for only 30, lo ends near 0.6.
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 30; ++i) {
        const double mid = (lo + hi) / 2.0;
        (keeps(CElbowRoute::WithMiddleOffset(route, offset * mid)) ? lo : hi) = mid;
    }
    // Uses lo, the last fraction that passed, so the result never turns an end segment round.
    return CElbowRoute::WithMiddleOffset(route, offset * lo);
}

} // namespace

// Only the elbow-connector tool is accepted; the base is initialised as the Arrow tool, which
// supplies the arrowhead. The offset and memo are reset only after the base succeeds.
bool CCConnectorItem::InitForTool(int toolIndex)
{
    if (toolIndex != CCTool::ElbowConnector || !CCLineItem::InitForTool(CCTool::Arrow))
        return false;
    middleOffset = 0.0f;
    m_routed = RouteMemo();
    return true;
}

// Before any route exists, this is a free end (zero direction, empty obstacle) at the first point,
// or at the origin when there are no points.
CElbowEnd CCConnectorItem::RoutedStart() const
{
    if (m_routed.valid)
        return m_routed.start;
    return CElbowEnd{points.empty() ? QPointF() : points.front().Pos(), QPointF(), QRectF()};
}

CElbowEnd CCConnectorItem::RoutedEnd() const
{
    if (m_routed.valid)
        return m_routed.end;
    return CElbowEnd{points.empty() ? QPointF() : points.back().Pos(), QPointF(), QRectF()};
}

// Built from the memo's ends with no offset, so drags measure from the routed place and not the
// currently shifted one.
std::vector<QPointF> CCConnectorItem::PlainRoute() const
{
    return CElbowRoute::Route(RoutedStart(), RoutedEnd(), kRouteMargin);
}

// Returns false both for a route of fewer than two points and for a route equal to the current
// points.
bool CCConnectorItem::SetRoute(const std::vector<QPointF>& route)
{
    if (route.size() < 2)
        return false;
    bool same = route.size() == points.size();
    // A match also needs every segment to be straight; the i + 1 == route.size() test keeps
    // segments from being read at the last point.
    for (size_t i = 0; same && i < route.size(); ++i) {
        const QPointF q = ToFloatPoint(route[i]);
        same = points[i].x == static_cast<float>(q.x()) && points[i].y == static_cast<float>(q.y())
               && (i + 1 == route.size() || segments[i].element->GetKind() == CCLineElementKind::Straight);
    }
    if (same)
        return false;
    // The ends are copied before clearing so their glue and selection can be restored; inner
    // points keep default flags.
    const LinePoint first = points.empty() ? LinePoint() : points.front();
    const LinePoint last = points.empty() ? LinePoint() : points.back();
    points.clear();
    segments.clear();
    for (const QPointF& p : route)
        AppendPoint(ToFloatPoint(p), std::make_shared<CCLinearLineElement>());
    points.front().selected = first.selected;
    points.front().glue = first.glue;
    points.back().selected = last.selected;
    points.back().glue = last.glue;
    return true;
}

bool CCConnectorItem::IsRoutedBetween(const CElbowEnd& start, const CElbowEnd& end) const
{
    // Every input must match exactly, including the offset and both end points after float
    // rounding.
    if (!m_routed.valid || !SameEnd(m_routed.start, start) || !SameEnd(m_routed.end, end)
        || m_routed.offset != middleOffset || points.size() < 2
        || points.front().Pos() != ToFloatPoint(start.point) || points.back().Pos() != ToFloatPoint(end.point))
        return false;
    // The same ends: the route stands unless something else bent it (a turn
    // or a mirror of the connector alone).
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const LinePoint& a = points[i];
        const LinePoint& b = points[i + 1];
        // A segment that changes both x and y, or one that is not straight, means the points were
        // bent after routing.
        if ((a.x != b.x && a.y != b.y) || segments[i].element->GetKind() != CCLineElementKind::Straight)
            return false;
    }
    return true;
}

bool CCConnectorItem::Reroute(const CElbowEnd& start, const CElbowEnd& end)
{
    if (IsRoutedBetween(start, end))
        return false;
    // The memo is stored before SetRoute, so it records these ends even when SetRoute finds
    // nothing to change.
    m_routed = RouteMemo{true, start, end, middleOffset};
    return SetRoute(OffsetRoute(CElbowRoute::Route(start, end, kRouteMargin), middleOffset));
}

// ---- handles --------------------------------------------------------------------------

std::shared_ptr<CDrawSelResultItem> CCConnectorItem::DrawHandles(
    QPainter& g, const CCHandleContext& view, const std::shared_ptr<CHitTestResultItem>&) const
{
    // Nothing is drawn when the item is unselected, has fewer than two points, or the painter is
    // inactive; the result is always null.
    if (!view.selected || points.size() < 2 || !g.isActive())
        return nullptr;
    const CDrawResources& res = CDrawResources::Get();
    // Zoom is a percentage (150 gives 1.5); a non-positive zoom is treated as 100.
    const double z = view.zoom > 0.0 ? view.zoom / 100.0 : 1.0;
    const QTransform toWindow = QTransform::fromScale(z, z);
    const QPainterPath path = toWindow.map(GetOutlinePath());
    g.save();
    g.setBrush(Qt::NoBrush);
    // The outline is drawn twice, first with the black and then with the white selection pen.
    g.setPen(res.selectionBlackPen);
    g.drawPath(path);
    g.setPen(res.selectionWhitePen);
    g.drawPath(path);
    // Handles appear only when this is the sole selected item: squares at the two ends and a
    // circle at the middle segment's midpoint.
    if (!view.multipleSelected) {
        const double s = res.handleSize;
        g.setPen(res.handlePen);
        for (const LinePoint* end : {&points.front(), &points.back()}) {
            const QPointF c = toWindow.map(end->Pos());
            g.setBrush(end->selected ? res.selectedBrush : res.handleBrush);
            g.drawRect(QRectF(c.x() - s / 2.0, c.y() - s / 2.0, s, s));
        }
        std::vector<QPointF> route;
        route.reserve(points.size());
        for (const LinePoint& p : points)
            route.push_back(p.Pos());
        // A negative index means the route has no middle segment, so no circle is drawn.
        const int middle = CElbowRoute::MiddleSegment(route);
        if (middle >= 0) {
            const QPointF c = toWindow.map((route[size_t(middle)] + route[size_t(middle) + 1]) / 2.0);
            g.setBrush(res.highlightedBrush);
            g.drawEllipse(c, s / 2.0, s / 2.0);
        }
    }
    g.restore();
    return nullptr;
}

std::shared_ptr<CHitTestResultItem> CCConnectorItem::HitTest(const CHitTestParam& param, bool withHandles) const
{
    // Without handles this is the line's ordinary hit test.
    if (!withHandles)
        return CCLineItemBase::HitTest(param, false);
    if (!param.selected || param.moreThanOneSelected || points.size() < 2)
        return nullptr;
    const QPointF p = param.Point();
    const double z = param.zoom > 0.0 ? param.zoom / 100.0 : 1.0;
    // Half of (handleSize + 1) window pixels, converted to canvas units; handleSize 7 at zoom 200
    // gives 8 / 2 * 0.5 = 2.
    const double c = (CDrawResources::Get().handleSize + 1.0) / z * 0.5;
    auto within = [&](const QPointF& h) { return std::fabs(p.x() - h.x()) <= c && std::fabs(p.y() - h.y()) <= c; };
    const int last = static_cast<int>(points.size()) - 1;
    // The last point is tested before the first, so where both ends overlap the end point is the
    // one grabbed.
    for (int index : {last, 0}) {
        const QPointF h = points[size_t(index)].Pos();
        if (!within(h))
            continue;
        auto r = std::make_shared<CHitTestResultLineItemBase>();
        r->hit = true;
        r->distance = 0.0f;
        r->cursorKind = CCCursor::LinePoint;
        r->pointIndex = index;
        // grabOffset keeps the pointer's offset from the handle centre, so dragging does not make
        // the handle jump.
        r->grabOffset = p - h;
        return r;
    }
    std::vector<QPointF> route;
    for (const LinePoint& q : points)
        route.push_back(q.Pos());
    const int middle = CElbowRoute::MiddleSegment(route);
    if (middle < 0)
        return nullptr;
    const QPointF h = (route[size_t(middle)] + route[size_t(middle) + 1]) / 2.0;
    if (!within(h))
        return nullptr;
    auto r = std::make_shared<CHitTestResultLineItemBase>();
    r->hit = true;
    r->distance = 0.0f;
    // A vertical middle segment moves along x, so it gets the west-east sizing cursor.
    r->cursorKind = IsVertical(route[size_t(middle)], route[size_t(middle) + 1]) ? CCCursor::SizeWE
                                                                                  : CCCursor::SizeNS;
    r->segmentIndex = middle;
    r->handleIndex = kMiddleHandle;
    r->grabOffset = p - h;
    return r;
}

std::shared_ptr<COnMouseSelectResultItem> CCConnectorItem::OnMouseSelect(
    CPlexaDoc* doc, const CHitTestParam& param, int keys, const std::shared_ptr<CHitTestResultItem>& hit)
{
    const auto h = KindCast<CHitTestResultLineItemBase>(hit);
    if (!h)
        return nullptr;
    // Any press clears segment mode and segment selection.
    segmentMode = false;
    for (LineSegment& s : segments)
        s.selected = false;
    const int last = static_cast<int>(points.size()) - 1;
    if (h->pointIndex == 0 || (h->pointIndex == last && last > 0)) {
        // End presses go to the base with Ctrl masked off; the status text is replaced only when
        // the base starts a handle drag.
        std::shared_ptr<COnMouseSelectResultItem> answer =
            CCLineItemBase::OnMouseSelect(doc, param, keys & ~CCKeys::Ctrl, hit);
        if (answer && answer->handleDrag)
            answer->statusText = QString::fromUtf8(kEndDragText);
        return answer;
    }
    // Every other press deselects all points; only the middle handle gets an answer here.
    for (LinePoint& q : points)
        q.selected = false;
    if (h->handleIndex != kMiddleHandle)
        return nullptr;
    auto answer = std::make_shared<COnMouseSelectResultItem>();
    answer->handleDrag = true;
    // The undo step is recorded at the first move, not at the press.
    answer->undoOnFirstMove = true;
    answer->repaint = true;
    answer->statusText = QString::fromUtf8(kMiddleDragText);
    return answer;
}

namespace {

// The middle offset a drag of the middle handle to canvas point `target`
// gives, measured from the routed (unshifted) place of the segment; nullopt
// when the route has no middle segment.
std::optional<float> DraggedOffset(const std::vector<QPointF>& plain, const QPointF& target)
{
    const int middle = CElbowRoute::MiddleSegment(plain);
    if (middle < 0)
        return std::nullopt;
    const QPointF& a = plain[size_t(middle)];
    const QPointF& b = plain[size_t(middle) + 1];
    // Vertical segments move in x and horizontal ones in y; for example, a segment (100, 40)-(100,
    // 200) with target (130, 90) gives offset 30.
    const double offset = IsVertical(a, b) ? target.x() - a.x() : target.y() - a.y();
    return static_cast<float>(offset);
}

} // namespace

bool CCConnectorItem::WouldHandleDragChange(const QPointF& p, int keys,
                                            const std::shared_ptr<CHitTestResultItem>& hit) const
{
    const auto h = KindCast<CHitTestResultLineItemBase>(hit);
    if (!h)
        return false;
    if (h->handleIndex != kMiddleHandle)
        return CCLineItemBase::WouldHandleDragChange(p, keys, hit);
    const std::optional<float> offset =
        DraggedOffset(PlainRoute(), CGridSettings::Application().SnapPoint(p - h->grabOffset));
    return offset && *offset != middleOffset;
}

std::shared_ptr<COnDragResultItem> CCConnectorItem::TrackHandleDrag(
    const QPointF& p, int keys, const std::shared_ptr<CHitTestResultItem>& hit)
{
    const auto h = KindCast<CHitTestResultLineItemBase>(hit);
    if (!h)
        return nullptr;
    if (h->handleIndex != kMiddleHandle)
        return CCLineItemBase::TrackHandleDrag(p, keys, hit);
    const std::vector<QPointF> plain = PlainRoute();
    const std::optional<float> offset =
        DraggedOffset(plain, CGridSettings::Application().SnapPoint(p - h->grabOffset));
    if (!offset)
        return nullptr;
    // The memo's offset is updated together with middleOffset, so a later Reroute with the same
    // ends finds IsRoutedBetween true and keeps this shifted route.
    middleOffset = *offset;
    m_routed.offset = middleOffset;
    SetRoute(OffsetRoute(plain, middleOffset));
    h->moved = true;
    auto answer = std::make_shared<COnDragResultItem>();
    answer->changed = true;
    return answer;
}

bool CCConnectorItem::WantsDragKey(const CCKeyInput&, const std::shared_ptr<CHitTestResultItem>&) const
{
    // No key is taken during a drag.
    return false;
}

std::shared_ptr<CAllocationModeData> CCConnectorItem::BeginPlacement(const QPointF& p)
{
    std::shared_ptr<CAllocationModeData> placement = CCLineItemBase::BeginPlacement(p);
    if (placement)
        placement->statusText = QString::fromUtf8(kEndDragText);
    return placement;
}

bool CCConnectorItem::OnPlacementKey(const std::shared_ptr<CAllocationModeData>&, const CCKeyInput&)
{
    return false;
}

void CCConnectorItem::EndPlacement(const std::shared_ptr<CAllocationModeData>& placement)
{
    // The base finishes placement first; the sub-selection is then cleared and the connector is
    // routed between free ends at its first and last point.
    CCLineItemBase::EndPlacement(placement);
    segmentMode = false;
    for (LinePoint& q : points)
        q.selected = false;
    for (LineSegment& s : segments)
        s.selected = false;
    if (points.size() >= 2)
        Reroute(CElbowEnd{points.front().Pos(), QPointF(), QRectF()}, CElbowEnd{points.back().Pos(), QPointF(), QRectF()});
}

bool CCConnectorItem::UpdateCommandUI(int command, CCmdUI& ui) const
{
    switch (command) {
    case CCLineCommand::Reverse:
    case CCLineCommand::FlipHorizontal:
    case CCLineCommand::FlipVertical:
        // These three go straight to CCLineItemBase, bypassing CCLineItem's override.
        return CCLineItemBase::UpdateCommandUI(command, ui);
    case CCLineCommand::Coordinates: {
        // The selected point is read before the base call; Coordinates stays enabled only when the
        // base allows it, segment mode is off, and that point is an end. With four points, point 3
        // passes and point 1 does not.
        const int point = SingleSelectedPoint();
        if (!CCLineItemBase::UpdateCommandUI(command, ui))
            return false;
        ui.Enable(ui.enabled && !segmentMode && (point == 0 || point + 1 == static_cast<int>(points.size())));
        return true;
    }
    case CCLineCommand::ToStraight:
    case CCLineCommand::ToArc:
    case CCLineCommand::ToBezier:
    case CCLineCommand::InsertPoint:
    case CCLineCommand::DeletePoint:
    case CCLineCommand::CutAtPoints:
    case CCLineCommand::JoinNearestEnd:
    case CCLineCommand::DeleteSegment:
    case CCLineCommand::MakeStartPoint:
    case CCLineCommand::AlignSegment:
        // Point and segment editing commands are always disabled.
        ui.Enable(false);
        return true;
    default:
        return CCLineItem::UpdateCommandUI(command, ui);
    }
}

void CCConnectorItem::DescribeInfo(CIndentedJsonWriter& out) const
{
    CCLineItem::DescribeInfo(out);
    out.Member("middleOffset", middleOffset);
}

void CCConnectorItem::SerializeOwn(CArchive& ar)
{
    CCLineItem::SerializeOwn(ar);
    // The own record follows the line's records; storing returns right after the offset is
    // written.
    SerializeRecordHeader(ar, kConnectorTag, 0);
    if (ar.IsStoring()) {
        ar.WriteFloat(middleOffset);
        return;
    }
    const float offset = ar.ReadFloat();
    // A damaged offset would put the middle segment nowhere; the route's own
    // place is a sound stand-in.
    middleOffset = std::isfinite(offset) ? offset : 0.0f;
    // Loaded segments that are not straight are replaced, and the memo is cleared so the next
    // Reroute always rebuilds.
    for (LineSegment& s : segments) {
        if (s.element->GetKind() != CCLineElementKind::Straight)
            s.element = std::make_shared<CCLinearLineElement>();
    }
    m_routed = RouteMemo();
}
