/*
 * Gives items shaped by an axis-aligned frame (x, y, width, height) and a rotation about the frame
 * centre their shared behaviour. The rotation is divided by 100 to get degrees. Hit tests and
 * drags first turn the pointer back into unrotated coordinates, while painting rotates the
 * painter. A frame-handle drag stores its new frame in the hit result as pending, Draw and
 * GetRedrawRect show that pending frame, and ApplyHandleDrag commits it; extra handles from
 * subclasses instead change the item while they are dragged. The subclass outline from AddOutline
 * feeds both the painter path and the HTML path, and placement runs BeginPlacement, then
 * TrackPlacement, then EndPlacement.
 */
#include "CCRectItemBase.h"

#include "items/CCItemLabel.h"

#include "archive/CArchive.h"
#include "htmlwriter/CHtmlGenContext.h"
#include "items/CAllocationModeData.h"
#include "items/CCConnection.h"
#include "items/CCFrameHandles.h"
#include "items/CCFrameRecord.h"
#include "items/CCPaintCopy.h"
#include "items/CCPaintReach.h"
#include "items/CCGeometry.h"
#include "items/CCItemList.h"
#include "items/CCmdMsgResultItem.h"
#include "items/CCPathSink.h"
#include "items/CDrawResources.h"
#include "items/CGridSettings.h"
#include "items/CHitTestResultItem.h"
#include "items/CIPUP.h"
#include "items/COnDragResultItem.h"
#include "items/COnMouseSelectResultItem.h"
#include "platform/CIndentedJsonWriter.h"

#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace {
// This tag comes before the frame record in Serialize.
constexpr quint8 kFrameTag = 0x88;
// Overlap below one float epsilon counts as no overlap when culling.
constexpr double kCullEpsilon = 1.0 / 8388608.0;

// Saves the painter state and restores it when the scope ends.
class CPainterStateGuard
{
public:
    // Copying is disabled, so each save is matched by exactly one restore, even on early returns.
    explicit CPainterStateGuard(QPainter& g) : m_g(g) { m_g.save(); }
    ~CPainterStateGuard() { m_g.restore(); }
    CPainterStateGuard(const CPainterStateGuard&) = delete;
    CPainterStateGuard& operator=(const CPainterStateGuard&) = delete;

private:
    QPainter& m_g;
};

// The part of the painter's target that can still be painted, in the
// painter's current logical coordinates; everything without a device.
QRectF VisibleRect(const QPainter& g)
{
    return CCFrameHandles::PaintableRect(g, QRectF(-1e30, -1e30, 2e30, 2e30));
}

// Uses the width and height of the intersection. Rectangles that only touch have a width of 0 and
// count as not overlapping.
bool OverlapsMoreThanEpsilon(const QRectF& a, const QRectF& b)
{
    const double w = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
    const double h = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    return w > kCullEpsilon && h > kCullEpsilon;
}

// Converts a zoom percentage to a scale; a zoom that is not positive is treated as 100.
double HalfHandleInCanvas(double zoom)
{
    return CCFrameHandles::HalfHandle(zoom > 0.0 ? zoom / 100.0 : 1.0);
}

// Edges of a frame-handle drag as the shared drag rules take them.
CCFrameHandles::CEdges EdgesFor(const QRectF& r)
{
    // The order is left, top, right, bottom.
    return {r.left(), r.top(), r.right(), r.bottom()};
}
} // namespace

CCRectItemBase::CCRectItemBase() = default;

void CCRectItemBase::SetFrame(const QRectF& frame) { CCFrameRecord::SetFrame(*this, frame); }

bool CCRectItemBase::HasProperty(QStringView className) const
{
    // Only this one class name is answered.
    return className == u"CCClosedShapeProperty";
}

CCItemProperty* CCRectItemBase::GetProperty()
{
    // The item serves as its own property object through its CCClosedShapeProperty base.
    return static_cast<CCClosedShapeProperty*>(this);
}

// Writes the property, then the frame-tag header at version 0, then the frame, then the subclass
// record. Loading reads in the same order, so subclass data always comes last.
void CCRectItemBase::Serialize(CArchive& ar)
{
    SerializeProperty(ar);
    SerializeRecordHeader(ar, kFrameTag, 0);
    CCFrameRecord::Serialize(*this, ar);
    SerializeOwn(ar);
}

void CCRectItemBase::SerializeOwn(CArchive&) {}

std::shared_ptr<CCItem> CCRectItemBase::FinishPlacement(const std::shared_ptr<CCItem>& self)
{
    // The negated comparisons reject zero, negative and NaN sizes, and then no item is returned.
    if (!(width > 0.0f) || !(height > 0.0f))
        return nullptr;
    return self;
}

bool CCRectItemBase::IsInvisible() const { return !lineOn && !fillOn; }

QRectF CCRectItemBase::PendingFrame(const std::shared_ptr<CHitTestResultItem>& hot) const
{
    // Outside a frame-handle drag, or for a hit from another kind of item, the committed frame is
    // used.
    const auto h = KindCast<CHitTestResultRectItemBase>(hot);
    if (h && h->pending)
        return CCFrameHandles::PendingFrame(*h);
    return GetFrame();
}

// ---- rotation helpers --------------------------------------------------------

void CCRectItemBase::RotationSinCos(double& sine, double& cosine) const
{
    // The sine and cosine are recomputed only when the rotation differs from the cached one.
    if (!m_rotationCache.valid || m_rotationCache.rotation != rotation) {
        CCGeometry::SinCos(rotation / 100.0, m_rotationCache.sine, m_rotationCache.cosine);
        m_rotationCache.rotation = rotation;
        m_rotationCache.valid = true;
    }
    sine = m_rotationCache.sine;
    cosine = m_rotationCache.cosine;
}

QPointF CCRectItemBase::ToUnrotated(const QPointF& p) const
{
    // An unrotated item returns the point unchanged, with no trigonometry.
    if (rotation == 0.0f)
        return p;
    double s, c;
    RotationSinCos(s, c);
    // Turning by -a: sin(-a) = -sin a, cos(-a) = cos a.
    return CCGeometry::RotatePoint(p, GetCenter(), -s, c);
}

bool CCRectItemBase::GetConnectionFrame(CCConnectionFrame& out) const
{
    out.rect = GetFrame();
    out.pivot = GetCenter();
    // Both frames report the committed frame, centre and angle in degrees, and always succeed.
    out.degrees = rotation / 100.0;
    return true;
}

bool CCRectItemBase::GetLabelFrame(CCLabelFrame& out) const
{
    out.box = GetFrame();
    out.pivot = GetCenter();
    out.degrees = rotation / 100.0;
    return true;
}

QPainterPath CCRectItemBase::GetConnectionOutline() const
{
    // The outline is built in frame coordinates and rotated about the centre only when needed.
    const QPainterPath path = ShapePath(GetFrame());
    return rotation == 0.0f ? path : RotationTransform().map(path);
}

QTransform CCRectItemBase::RotationTransform() const
{
    // Example: a rotation of 9000 gives s = 1 and c = 0, so the point 10 px right of the centre
    // maps to 10 px below it, which is clockwise on the y-down canvas.
    if (rotation == 0.0f)
        return QTransform();
    double s, c;
    RotationSinCos(s, c);
    const QPointF m = GetCenter();
    // x' = m.x + (x - m.x) c - (y - m.y) s, y' = m.y + (x - m.x) s + (y - m.y) c
    return QTransform(c, s, -s, c, m.x() - m.x() * c + m.y() * s, m.y() - m.x() * s - m.y() * c);
}

QRectF CCRectItemBase::RotatedPathBounds() const
{
    // Takes the bounds of the rotated path, not of the rotated frame corners.
    const QPainterPath path = ShapePath(GetFrame());
    if (rotation == 0.0f)
        return path.boundingRect();
    return RotationTransform().map(path).boundingRect();
}

// ---- drawing -----------------------------------------------------------------

const QPen& CCRectItemBase::CachedPen() const
{
    // The pen is rebuilt when colour, width, dash or joins change. The returned reference points
    // into the cache, so its value changes at the next rebuild.
    CPenCache& c = *m_penCache;
    if (!c.valid || c.color != lineColor || c.width != lineWidth || c.dash != dash
        || c.roundJoins != roundJoins) {
        c.pen = CreatePen();
        c.color = lineColor;
        c.width = lineWidth;
        c.dash = dash;
        c.roundJoins = roundJoins;
        c.valid = true;
    }
    return c.pen;
}

QBrush CCRectItemBase::CachedFillBrush(const QRectF& frame) const
{
    // Only linear gradients are cached, keyed on the fill, the frame and the rotation; every other
    // fill builds a new brush on each call.
    if (fill.kind != CCColorSpec::LinearGradient)
        return fill.CreateBrush(frame, rotation);
    CBrushCache& c = *m_brushCache;
    if (!c.valid || c.frame != frame || c.rotation != rotation || !(c.spec == fill)) {
        c.brush = fill.CreateBrush(frame, rotation);
        c.spec = fill;
        c.frame = frame;
        c.rotation = rotation;
        c.valid = true;
    }
    return c.brush;
}

void CCRectItemBase::Draw(QPainter& g, const CCDrawContext& ctx) const
{
    // The guard restores the painter even when the item is culled.
    const QRectF frame = PendingFrame(ctx.dragHit);
    CPainterStateGuard guard(g);
    // Always about the committed centre: a pending frame drawn this way
    // lands exactly where ApplyHandleDrag will put it.
    CCFrameHandles::Rotate(g, GetCenter(), rotation);
    // Grows the extent by half the line width plus one; a line width of 4 gives 3. The visible
    // rectangle is taken after rotating, so both are in the item's unrotated coordinates.
    const double m = lineWidth / 2.0 + 1.0;
    const QRectF extent = ExtentFor(frame).normalized().adjusted(-m, -m, m, m);
    if (!OverlapsMoreThanEpsilon(extent, VisibleRect(g)))
        return;
    PaintShape(g, frame);
}

// The base extent is the frame itself. Draw and GetRedrawRect add their margins around it.
QRectF CCRectItemBase::ExtentFor(const QRectF& frame) const { return frame; }

void CCRectItemBase::AddOutline(CCPathSink& sink, const QRectF& frame) const
{
    // Produces one closed rectangle figure. The painter path and the HTML output both use this
    // outline.
    sink.Rect(frame);
    sink.Close();
}

QPainterPath CCRectItemBase::ShapePath(const QRectF& frame) const
{
    // Builds the path through the same AddOutline that EmitHtmlPath uses.
    QPainterPath path;
    CCPainterPathSink sink(path);
    AddOutline(sink, frame);
    return path;
}

void CCRectItemBase::PaintShape(QPainter& g, const QRectF& frame) const
{
    if (!lineOn && !fillOn)
        return;
    // Without a stroke, the path is adjusted with a line width of zero.
    const QPainterPath path = CCPaintReach::Path(g, ShapePath(frame), lineOn ? lineWidth : 0.0);
    g.setPen(lineOn ? CachedPen() : QPen(Qt::NoPen));
    g.setBrush(fillOn ? CachedFillBrush(frame) : QBrush(Qt::NoBrush));
    g.drawPath(CCPaintCopy(path));   // the shape path may be cached
}

void CCRectItemBase::AddHandleSquare(QPainterPath& path, const QPointF& p)
{
    CCFrameHandles::AddHandleSquare(path, p);
}

// Handles are drawn in window pixels, so the frame and centre are scaled by the zoom: at zoom 200,
// the frame (10, 10, 20, 20) becomes (20, 20, 40, 40). Every path returns null.
std::shared_ptr<CDrawSelResultItem> CCRectItemBase::DrawHandles(
    QPainter& g, const CCHandleContext& view, const std::shared_ptr<CHitTestResultItem>& hot) const
{
    const CDrawResources& res = CDrawResources::Get();
    const double z = view.zoom > 0.0 ? view.zoom / 100.0 : 1.0;
    const QRectF frame = PendingFrame(hot);
    const QRectF wf(frame.x() * z, frame.y() * z, frame.width() * z, frame.height() * z);
    const QPointF wc = GetCenter() * z;

    const double margin = res.handleSize / 2.0 + 1.0;
    // The rotated bounds of the scaled frame are tested against the visible area, which is grown
    // by half a handle plus one.
    const QRectF box = rotation != 0.0f ? CCGeometry::RotatedBounds(wf, wc, rotation / 100.0)
                                        : wf.normalized();
    const QRectF visible = VisibleRect(g).adjusted(-margin, -margin, margin, margin);
    // Closed-interval overlap, so that a zero-sized frame still shows.
    if (box.right() < visible.left() || box.left() > visible.right()
        || box.bottom() < visible.top() || box.top() > visible.bottom())
        return nullptr;

    CPainterStateGuard guard(g);
    CCFrameHandles::Rotate(g, wc, rotation);
    CCFrameHandles::PaintSelection(g, wf, !view.multipleSelected);
    // When several items are selected, only the selection frame is painted, without extra handles.
    if (view.multipleSelected)
        return nullptr;
    DrawExtraHandles(g, QTransform::fromScale(z, z));
    return nullptr;
}

void CCRectItemBase::DrawExtraHandles(QPainter&, const QTransform&) const {}

// ---- hit testing ---------------------------------------------------------------

CCItem::HITTESTRECTFRAMERESULT CCRectItemBase::HitTestRectFrame(const QRectF& rect,
                                                                 const QPointF& p,
                                                                 double tolerance)
{
    // Outside the rectangle, the distance is to its nearest point: r = (0, 0, 10, 10) and p = (13,
    // 14) give 5. Inside, it is the distance to the nearest edge: p = (2, 5) gives 2. It is a hit
    // when the distance is at most the tolerance.
    const QRectF r = rect.normalized();
    HITTESTRECTFRAMERESULT result;
    double d;
    if (p.x() < r.left() || p.x() > r.right() || p.y() < r.top() || p.y() > r.bottom()) {
        const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
        const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
        d = std::hypot(dx, dy);
    } else {
        d = std::min({p.x() - r.left(), r.right() - p.x(), p.y() - r.top(), r.bottom() - p.y()});
    }
    result.distance = static_cast<float>(d);
    result.hit = d <= tolerance;
    return result;
}

std::shared_ptr<CHitTestResultRectItemBase> CCRectItemBase::NewHitResult() const
{
    return std::make_shared<CHitTestResultRectItemBase>();
}

bool CCRectItemBase::HitTestRectBand(const QPointF& p, double tol, double& distance) const
{
    // Tests against the frame grown by half the stroke. Outside that, each axis is rejected on its
    // own before the Euclidean distance is checked against `tol`.
    const QRectF frame = GetFrame().normalized();
    const double hw = std::fabs(lineWidth) / 2.0;
    const QRectF outer = frame.adjusted(-hw, -hw, hw, hw);
    if (p.x() < outer.left() || p.x() > outer.right() || p.y() < outer.top()
        || p.y() > outer.bottom()) {
        const double dx = std::max({outer.left() - p.x(), 0.0, p.x() - outer.right()});
        const double dy = std::max({outer.top() - p.y(), 0.0, p.y() - outer.bottom()});
        if (dx > tol || dy > tol)
            return false;
        const double d = std::hypot(dx, dy);
        if (d > tol)
            return false;
        distance = d;
        return true;
    }
    // A filled body is hit anywhere inside the stroke's outer edge.
    if (fillOn) {
        distance = 0.0;
        return true;
    }
    // An unfilled body is hit on the stroke band at distance 0, or inside it when the distance to
    // the inner edge is below `tol`. With frame 0..100 and line width 2, p = (4, 50) gives 3, and
    // p = (50, 50) gives 49.
    const QRectF inner = frame.adjusted(hw, hw, -hw, -hw);
    double d = 0.0;
    if (inner.width() > 0.0 && inner.height() > 0.0 && p.x() > inner.left()
        && p.x() < inner.right() && p.y() > inner.top() && p.y() < inner.bottom()) {
        d = std::min({p.x() - inner.left(), inner.right() - p.x(), p.y() - inner.top(),
                      inner.bottom() - p.y()});
    }
    if (d != 0.0 && !(d < tol))
        return false;
    distance = d;
    return true;
}

bool CCRectItemBase::HitTestBody(const QPointF& p, double tol, double& distance) const
{
    // Subclasses override this to test their own shapes.
    return HitTestRectBand(p, tol, distance);
}

bool CCRectItemBase::HitTestExtraHandles(const QPointF&, double, CHitTestResultRectItemBase&) const
{
    return false;
}

std::shared_ptr<CHitTestResultItem> CCRectItemBase::HitTest(const CHitTestParam& param,
                                                            bool withHandles) const
{
    // Every test below works on the unrotated point.
    const QPointF p = ToUnrotated(param.Point());
    const double tol = param.tolerance;

    if (!withHandles) {
        double d = 0.0;
        if (!HitTestBody(p, tol, d))
            return nullptr;
        std::shared_ptr<CHitTestResultRectItemBase> r = NewHitResult();
        r->pressX = static_cast<float>(p.x());
        r->pressY = static_cast<float>(p.y());
        r->OfferDistance(d, CCCursor::Move);
        return r;
    }

    // Handles exist only on selected items. With one item selected, extra handles are tried before
    // the frame handles, so an extra handle wins where the two overlap. The frame border is tested
    // last.
    if (!param.selected)
        return nullptr;
    std::shared_ptr<CHitTestResultRectItemBase> r = NewHitResult();
    r->pressX = static_cast<float>(p.x());
    r->pressY = static_cast<float>(p.y());

    if (!param.moreThanOneSelected) {
        // The half handle size is converted to canvas units for the current zoom.
        const double half = HalfHandleInCanvas(param.zoom);
        if (HitTestExtraHandles(p, half, *r)) {
            r->hit = true;
            r->distance = 0.0f;
            r->cursorKind = CCCursor::ControlPoint;
            return r;
        }

        if (CCFrameHandles::OfferHandle(*r, GetFrame(), p, half, rotation))
            return r;
    }

    const HITTESTRECTFRAMERESULT border = HitTestRectFrame(GetFrame(), p, tol);
    if (!border.hit)
        return nullptr;
    r->OfferDistance(border.distance, CCCursor::Move);
    return r;
}

QRectF CCRectItemBase::GetRedrawRect(const CCHandleContext& view,
                                     const std::shared_ptr<CHitTestResultItem>& hot) const
{
    const CDrawResources& resources = CDrawResources::Get();
    // The margin is the larger of half the stroke and half a handle in canvas units, plus one. For
    // example, handle size 8, allowance 2 and zoom 200 give 2.5; a line width of 4 gives 2; the
    // margin is therefore 3.5.
    const double scale = view.zoom > 0.0 ? view.zoom / 100.0 : 1.0;
    const double handleHalf =
        (resources.handleSize + resources.handleOutlineAllowance) / scale / 2.0;
    const double margin = std::max(std::fabs(lineWidth) / 2.0, handleHalf) + 1.0;
    const QRectF frame =
        ExtentFor(PendingFrame(hot)).normalized().adjusted(-margin, -margin, margin, margin);
    if (rotation == 0.0f)
        return frame;
    // A rotated item redraws the bounds of the rotated, grown rectangle.
    return CCGeometry::RotatedBounds(frame, GetCenter(), rotation / 100.0);
}

QRectF CCRectItemBase::GetBounds() const
{
    // Gives the rotated bounds of the committed frame, with no stroke margin.
    return CCGeometry::RotatedBounds(GetFrame(), rotation / 100.0);
}

// ---- handle drags --------------------------------------------------------------

std::shared_ptr<COnMouseSelectResultItem> CCRectItemBase::OnMouseSelect(
    CPlexaDoc*, const CHitTestParam&, int, const std::shared_ptr<CHitTestResultItem>& hit)
{
    const auto h = KindCast<CHitTestResultRectItemBase>(hit);
    if (!h)
        return nullptr;
    // A frame handle starts a handle drag that records undo on its first move and sets its status
    // text by corner or edge. Any other hit on this item goes to OnMouseSelectExtra.
    if (CCFrameHandles::IsHandle(h->handleId)) {
        auto answer = std::make_shared<COnMouseSelectResultItem>();
        answer->handleDrag = true;
        answer->undoOnFirstMove = true;
        answer->repaint = true;
        answer->statusText = QString::fromUtf8(CCFrameHandles::IsCorner(h->handleId) ? kCornerDragText
                                                                           : kEdgeDragText);
        return answer;
    }
    return OnMouseSelectExtra(*h);
}

std::shared_ptr<COnMouseSelectResultItem> CCRectItemBase::OnMouseSelectExtra(
    const CHitTestResultRectItemBase&)
{
    return nullptr;
}

bool CCRectItemBase::DragExtraHandle(const QPointF&, int, const CHitTestResultRectItemBase&, bool)
{
    return false;
}

QRectF CCRectItemBase::DraggedFrame(const CHitTestResultRectItemBase& hit, const QPointF& p,
                                    int keys) const
{
    // Movement is measured in unrotated coordinates from the press point. The aspect ratio comes
    // from the committed frame and is set only when both sides are non-zero. The centre comes from
    // the pending frame once a drag has one.
    const QPointF q = ToUnrotated(p);
    CCFrameHandles::CDrag drag;
    drag.handleId = hit.handleId;
    drag.dx = q.x() - hit.pressX;
    drag.dy = q.y() - hit.pressY;
    // Edges the handle does not move stay where the committed frame has them.
    drag.committed = {x, y, x + double(width), y + double(height)};
    drag.start = drag.committed;
    drag.centreOf = EdgesFor(hit.pending ? CCFrameHandles::PendingFrame(hit) : GetFrame());
    drag.ctrl = (keys & CCKeys::Ctrl) != 0;
    drag.shift = (keys & CCKeys::Shift) != 0;
    // Shift keeps the committed frame's proportions.
    if (width != 0.0f && height != 0.0f)
        drag.aspect = double(height) / double(width);
    drag.fit = CCFrameHandles::CAspectFit::SetFromFixedSide;
    return CCFrameHandles::Dragged(drag);
}

bool CCRectItemBase::WouldHandleDragChange(const QPointF& p, int keys,
                                           const std::shared_ptr<CHitTestResultItem>& hit) const
{
    const auto h = KindCast<CHitTestResultRectItemBase>(hit);
    if (!h)
        return false;
    // A frame handle is judged by the frame it would produce. An extra handle is judged by a dry
    // run of DragExtraHandle.
    if (CCFrameHandles::IsHandle(h->handleId)) {
        const QRectF next = DraggedFrame(*h, p, keys);
        const QRectF current = h->pending ? CCFrameHandles::PendingFrame(*h) : GetFrame();
        // Compare as the float edges the record would hold.
        auto f = [](double v) { return static_cast<float>(v); };
        return f(next.left()) != f(current.left()) || f(next.right()) != f(current.right())
            || f(next.top()) != f(current.top()) || f(next.bottom()) != f(current.bottom());
    }
    // Evaluating only (apply = false) leaves the item untouched.
    return const_cast<CCRectItemBase*>(this)->DragExtraHandle(ToUnrotated(p), keys, *h, false);
}

std::shared_ptr<COnDragResultItem> CCRectItemBase::TrackHandleDrag(
    const QPointF& p, int keys, const std::shared_ptr<CHitTestResultItem>& hit)
{
    const auto h = KindCast<CHitTestResultRectItemBase>(hit);
    if (!h)
        return nullptr;
    if (CCFrameHandles::IsHandle(h->handleId)) {
        // The first move seeds the pending frame from the committed one. DraggedFrame then reads
        // the pending frame and overwrites it. The item itself stays unchanged until
        // ApplyHandleDrag.
        if (!h->pending) {
            CCFrameHandles::SetPendingFrame(*h, GetFrame());
            h->pending = true;
        }
        CCFrameHandles::SetPendingFrame(*h, DraggedFrame(*h, p, keys));
        return COnDragResultItem::Repaint(h->cursorKind);
    }
    auto answer = std::make_shared<COnDragResultItem>();
    // An extra handle changes the item immediately.
    answer->changed = DragExtraHandle(ToUnrotated(p), keys, *h, true);
    answer->cursorKind = h->cursorKind;
    return answer;
}

std::shared_ptr<COnDragResultItem> CCRectItemBase::ApplyHandleDrag(
    const std::shared_ptr<CHitTestResultItem>& hit)
{
    const auto h = KindCast<CHitTestResultRectItemBase>(hit);
    if (!h)
        return nullptr;
    if (!h->pending) {
        // Extra handles change the item while they are dragged.
        auto answer = std::make_shared<COnDragResultItem>();
        // Only an extra-handle drag reports a change here. A frame handle pressed and released
        // without moving has no pending frame and reports none.
        answer->changed = h->handleId == CCFrameHandle::None;
        answer->cursorKind = h->cursorKind;
        return answer;
    }
    QRectF next = CCFrameHandles::PendingFrame(*h);
    if (rotation != 0.0f) {
        // Keep the edges that did not move where they are on the canvas.
        next.translate(CCFrameHandles::RotationShift(next.center(), GetCenter(), rotation));
    }
    SetFrame(next);
    // Clearing the flag makes the next draw and redraw use the committed frame again.
    h->pending = false;
    return COnDragResultItem::Repaint(h->cursorKind);
}

// ---- placement -----------------------------------------------------------------

namespace {
// Snaps the pointer to the grid. With Shift and a positive aspect ratio, the larger relative
// offset decides the box and the other axis follows it. From (0, 0) to (30, 10), aspect 1 gives
// (30, 30) and aspect 0.5 gives (30, 15).
QPointF PlacementCorner(const CAllocationModeData_RectItemBase& data, const QPointF& p, int keys,
                        double aspect)
{
    QPointF c = CGridSettings::Application().SnapPoint(p);
    if ((keys & CCKeys::Shift) && aspect > 0.0) {
        const double sx = data.startX, sy = data.startY;
        const double dx = std::fabs(sx - c.x());
        const double dy = std::fabs(sy - c.y());
        if (dx > dy / aspect)
            c.setY(sy + (c.y() < sy ? -1.0 : 1.0) * aspect * dx);
        else
            c.setX(sx + (c.x() < sx ? -1.0 : 1.0) * dy / aspect);
    }
    return c;
}
} // namespace

std::shared_ptr<CAllocationModeData> CCRectItemBase::BeginPlacement(const QPointF& p)
{
    // Starts a zero-sized frame at the snapped press point.
    const QPointF s = CGridSettings::Application().SnapPoint(p);
    auto data = std::make_shared<CAllocationModeData_RectItemBase>();
    data->startX = static_cast<float>(s.x());
    data->startY = static_cast<float>(s.y());
    data->moved = false;
    data->statusText = QString::fromUtf8(kPlacementText);
    x = data->startX;
    y = data->startY;
    width = 0.0f;
    height = 0.0f;
    return data;
}

bool CCRectItemBase::WouldPlacementChange(const std::shared_ptr<CAllocationModeData>& placement,
                                          const QPointF& p, int keys) const
{
    const auto data = KindCast<CAllocationModeData_RectItemBase>(placement);
    if (!data)
        return false;
    // Compares the corner and the start as floats, the precision the frame holds.
    const QPointF c = PlacementCorner(*data, p, keys, GetNaturalAspect());
    return static_cast<float>(c.x()) != data->startX || static_cast<float>(c.y()) != data->startY;
}

std::shared_ptr<COnDragResultItem> CCRectItemBase::TrackPlacement(
    const std::shared_ptr<CAllocationModeData>& placement, const QPointF& p, int keys)
{
    const auto data = KindCast<CAllocationModeData_RectItemBase>(placement);
    if (!data)
        return nullptr;
    const QPointF s(data->startX, data->startY);
    const QPointF c = PlacementCorner(*data, p, keys, GetNaturalAspect());
    // Ctrl mirrors the corner through the start, making the start the centre. Start (10, 10) with
    // corner (15, 20) gives the frame (5, 0, 10, 20).
    const QPointF other = (keys & CCKeys::Ctrl) ? 2.0 * s - c : s;
    SetFrame(QRectF(c, other).normalized());
    data->moved = true;
    return COnDragResultItem::Repaint();
}

void CCRectItemBase::EndPlacement(const std::shared_ptr<CAllocationModeData>& placement)
{
    const auto data = KindCast<CAllocationModeData_RectItemBase>(placement);
    // If the pointer never moved, the item gets the default width and a height from the natural
    // aspect at the start point: 100 x 100 for a default width of 100 and aspect 1.
    if (!data || data->moved)
        return;
    x = data->startX;
    y = data->startY;
    width = defaultWidth;
    height = static_cast<float>(GetNaturalAspect() * defaultWidth);
}

// ---- position, rotation, scale ---------------------------------------------------

void CCRectItemBase::MoveBy(double dx, double dy) { CCFrameRecord::MoveBy(*this, dx, dy); }

QPointF CCRectItemBase::GetPosition() const { return QPointF(x, y); }

void CCRectItemBase::SetPosition(const QPointF& p) { CCFrameRecord::SetPosition(*this, p); }

QPointF CCRectItemBase::GetCenter() const { return CCFrameRecord::Centre(*this); }

bool CCRectItemBase::GetRotation(float& out) const
{
    out = rotation;
    return true;
}

void CCRectItemBase::RotateAbout(const QPointF& pivot, float angle)
{
    // A linear gradient's angle turns with the shape, so the gradient keeps its direction relative
    // to the shape.
    CCFrameRecord::RotateAbout(*this, pivot, angle);
    if (fill.kind == CCColorSpec::LinearGradient)
        fill.angle = CCGeometry::AddRotation(fill.angle, angle);
}

void CCRectItemBase::ScaleAbout(const QPointF& pivot, double f)
{
    CCFrameRecord::ScaleAbout(*this, pivot, f);
    // The stroke width and the label scale along with the frame.
    lineWidth = static_cast<float>(lineWidth * f);
    if (Label())
        Label()->Scale(f);
}

std::shared_ptr<CUpdatePropertyResult> CCRectItemBase::ApplyPropertyUpdate(const CIPUP& update)
{
    return CCClosedShapeProperty::ApplyPropertyUpdate(update);
}

// Placement and AdjustAspect use this height-over-width ratio.
double CCRectItemBase::GetNaturalAspect() const { return 1.0; }
int CCRectItemBase::EmitHtmlStyleFlag() const { return 0; }

void CCRectItemBase::EmitHtmlPath(CHtmlGenContext& writer) const
{
    // The path is written for the unrotated frame; EmitHtml applies the rotation around it.
    writer.BeginPath();
    CCHtmlPathSink sink(writer);
    AddOutline(sink, GetFrame());
}

void CCRectItemBase::PrepareHtml(CHtmlGenContext& writer) const
{
    // The gradient is registered only for filled items.
    if (fillOn)
        fill.RegisterHtmlGradient(writer);
}

void CCRectItemBase::EmitHtml(CHtmlGenContext& writer) const
{
    // The fill is written before the stroke, so the stroke lies on top. A rotated item is painted
    // inside a saved state that carries the rotation transform.
    EmitHtmlStyle(writer, EmitHtmlStyleFlag(), GetFrame(), rotation);
    const auto paint = [this, &writer] {
        EmitHtmlPath(writer);
        if (fillOn)
            writer.Fill();
        if (lineOn)
            writer.Stroke();
    };
    if (rotation == 0.0f) {
        paint();
        return;
    }
    CHtmlSavedState saved(writer);
    writer.Transform(RotationTransform());
    paint();
}

// ---- commands ----------------------------------------------------------------------

bool CCRectItemBase::AspectDiffers() const
{
    // Uses a relative tolerance of 1e-5 and reports false for a zero width or a zero natural
    // aspect. With aspect 1, a 100 x 100.0005 frame is off by 5e-6 and counts as equal.
    const double r = GetNaturalAspect();
    if (width == 0.0f || r == 0.0)
        return false;
    return std::fabs(height / width / r - 1.0) >= 1e-5;
}

CCPolygonOutline CCRectItemBase::UnrotatedPolygonOutline() const
{
    CCPolygonOutline outline;
    const double l = x, t = y, r = x + double(width), b = y + double(height);
    // Points run from bottom-left, clockwise on screen, with one linear element for each side.
    outline.points = {QPointF(l, b), QPointF(l, t), QPointF(r, t), QPointF(r, b)};
    outline.elements = QVector<CCOutlineElement>(4, CCOutlineElement::MakeLinear());
    return outline;
}

CCPolygonOutline CCRectItemBase::GetPolygonOutline() const
{
    CCPolygonOutline outline = UnrotatedPolygonOutline();
    if (rotation != 0.0f) {
        const QPointF c = GetCenter();
        // Each corner is turned about the frame centre.
        for (QPointF& p : outline.points)
            p = CCGeometry::RotatePoint(p, c, rotation / 100.0);
    }
    return outline;
}

std::shared_ptr<CCmdMsgResultItem> CCRectItemBase::OnCommand(int command)
{
    if (command == CCCommand::AdjustAspect)
        return AspectDiffers() ? CCmdMsgResultItem::Execute() : nullptr;
    if (command == CCCommand::ConvertToPolygon) {
        // The outline, style and rotation are captured by value. The action replaces the item at
        // `index` with the polygon and keeps its selection state. An index out of range, or a
        // failed creation, leaves the list unchanged and returns false.
        const CCPolygonOutline outline = GetPolygonOutline();
        const CCClosedShapeProperty style = *this;
        const float turned = rotation;
        return CCmdMsgResultItem::MakeAction([outline, style, turned](CCItemList& data, int index) {
            if (index < 0 || index >= static_cast<int>(data.items.size()))
                return false;
            std::shared_ptr<CCItem> polygon = data.CreatePolygonItem(outline, style, turned);
            if (!polygon)
                return false;
            polygon->m_selected = data.items[static_cast<size_t>(index)]->m_selected;
            data.items[static_cast<size_t>(index)] = polygon;
            return true;
        });
    }
    return nullptr;
}

void CCRectItemBase::ExecuteCommand(int command)
{
    if (command != CCCommand::AdjustAspect)
        return;
    // Shrinks the side that is too long and never grows either side. With aspect 1, a 100 x 80
    // frame becomes 80 x 80.
    const double r = GetNaturalAspect();
    if (height > r * width)
        height = static_cast<float>(r * width);
    else if (height < r * width)
        width = static_cast<float>(height / r);
}

bool CCRectItemBase::UpdateCommandUI(int command, CCmdUI& ui) const
{
    // AdjustAspect is enabled only when the frame's ratio differs from the natural aspect.
    // Commands not listed here return false.
    switch (command) {
    case CCCommand::AdjustAspect:
        ui.Enable(AspectDiffers());
        return true;
    case CCCommand::ConvertToPolygon:
    case CCCommand::Coordinates:
        ui.Enable(true);
        return true;
    default:
        return false;
    }
}

int CCRectItemBase::GetContextMenu() const { return CCMenu::RectFramed; }

void CCRectItemBase::DescribeInfo(CIndentedJsonWriter& out) const
{
    // Writes the frame record, then the style.
    CCFrameRecord::Describe(*this, out);
    DescribeStyle(out);
}
