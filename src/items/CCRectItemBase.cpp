#include "CCRectItemBase.h"

#include "document/CArchive.h"
#include "document/CCData.h"
#include "items/CAllocationModeData.h"
#include "items/CCGeometry.h"
#include "items/CCItemFactory.h"
#include "items/CCmdMsgResultItem.h"
#include "items/CDrawResources.h"
#include "items/CGridSettings.h"
#include "items/CHitTestResultItem.h"
#include "items/CIPUP.h"
#include "items/COnDragResultItem.h"
#include "items/COnMouseSelectResultItem.h"
#include "output/CHtmlGenContext.h"

#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace {
constexpr quint8 kFrameTag = 0x88;
// Overlap below one float epsilon counts as no overlap when culling.
constexpr double kCullEpsilon = 1.0 / 8388608.0;

// Saves the painter state and restores it when the scope ends.
class CPainterStateGuard
{
public:
    explicit CPainterStateGuard(QPainter& g) : m_g(g) { m_g.save(); }
    ~CPainterStateGuard() { m_g.restore(); }
    CPainterStateGuard(const CPainterStateGuard&) = delete;
    CPainterStateGuard& operator=(const CPainterStateGuard&) = delete;

private:
    QPainter& m_g;
};

// The part of the painter's target that can still be painted, in the
// painter's current logical coordinates.
QRectF VisibleRect(const QPainter& g)
{
    if (g.hasClipping())
        return g.clipBoundingRect();
    const QPaintDevice* device = g.device();
    if (!device)
        return QRectF(-1e30, -1e30, 2e30, 2e30);
    bool invertible = false;
    const QTransform inverse = g.combinedTransform().inverted(&invertible);
    if (!invertible)
        return QRectF();
    return inverse.mapRect(QRectF(0, 0, device->width(), device->height()));
}

bool OverlapsMoreThanEpsilon(const QRectF& a, const QRectF& b)
{
    const double w = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
    const double h = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    return w > kCullEpsilon && h > kCullEpsilon;
}

double HalfHandleInCanvas(double zoom)
{
    const double scale = zoom > 0.0 ? zoom / 100.0 : 1.0;
    return CDrawResources::Get().handleSize / scale / 2.0;
}

bool IsCornerHandle(int id) { return id == 2 || id == 4 || id == 6 || id == 8; }
bool MovesLeft(int id) { return id == 1 || id == 2 || id == 8; }
bool MovesRight(int id) { return id == 4 || id == 5 || id == 6; }
bool MovesTop(int id) { return id == 2 || id == 3 || id == 4; }
bool MovesBottom(int id) { return id == 6 || id == 7 || id == 8; }

QRectF EdgesOf(const CHitTestResultRectItemBase& h)
{
    return QRectF(QPointF(h.pendingLeft, h.pendingTop), QPointF(h.pendingRight, h.pendingBottom));
}

void SetPendingEdges(CHitTestResultRectItemBase& h, const QRectF& r)
{
    h.pendingLeft = static_cast<float>(r.left());
    h.pendingRight = static_cast<float>(r.right());
    h.pendingTop = static_cast<float>(r.top());
    h.pendingBottom = static_cast<float>(r.bottom());
}
} // namespace

CCRectItemBase::CCRectItemBase() = default;

void CCRectItemBase::SetFrame(const QRectF& frame)
{
    x = static_cast<float>(frame.x());
    y = static_cast<float>(frame.y());
    width = static_cast<float>(frame.width());
    height = static_cast<float>(frame.height());
}

bool CCRectItemBase::IsKindOf(int typeId) const
{
    return typeId == CCTypeId::RectItemBase || CCItem::IsKindOf(typeId);
}

bool CCRectItemBase::HasProperty(QStringView className) const
{
    return className == u"CCClosedShapeProperty";
}

CCItemProperty* CCRectItemBase::GetProperty()
{
    return static_cast<CCClosedShapeProperty*>(this);
}

void CCRectItemBase::Serialize(CArchive& ar)
{
    SerializeProperty(ar);
    SerializeRecordHeader(ar, kFrameTag, 0);
    ar.Serialize(x);
    ar.Serialize(y);
    ar.Serialize(width);
    ar.Serialize(height);
    ar.Serialize(rotation);
    SerializeOwn(ar);
}

void CCRectItemBase::SerializeOwn(CArchive&) {}

std::shared_ptr<CCItem> CCRectItemBase::FinishPlacement(const std::shared_ptr<CCItem>& self)
{
    if (!(width > 0.0f) || !(height > 0.0f))
        return nullptr;
    return self;
}

bool CCRectItemBase::IsInvisible() const { return !lineOn && !fillOn; }

QRectF CCRectItemBase::PendingFrame(const std::shared_ptr<CHitTestResultItem>& hot) const
{
    const auto h = RecordAs<CHitTestResultRectItemBase>(hot, u"CHitTestResultRectItemBase");
    if (h && h->pending)
        return EdgesOf(*h);
    return GetFrame();
}

// ---- rotation helpers --------------------------------------------------------

void CCRectItemBase::RotationSinCos(double& sine, double& cosine) const
{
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
    if (rotation == 0.0f)
        return p;
    double s, c;
    RotationSinCos(s, c);
    // Turning by -a: sin(-a) = -sin a, cos(-a) = cos a.
    return CCGeometry::RotatePoint(p, GetCenter(), -s, c);
}

QTransform CCRectItemBase::RotationTransform() const
{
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
    const QPainterPath path = ShapePath(GetFrame());
    if (rotation == 0.0f)
        return path.boundingRect();
    return RotationTransform().map(path).boundingRect();
}

// ---- drawing -----------------------------------------------------------------

const QPen& CCRectItemBase::CachedPen() const
{
    CPenCache& c = m_penCache;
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
    if (fill.kind != CCColorSpec::LinearGradient)
        return fill.CreateBrush(frame, rotation);
    CBrushCache& c = m_brushCache;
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
    const QRectF frame = PendingFrame(ctx.dragHit);
    CPainterStateGuard guard(g);
    if (rotation != 0.0f) {
        // Always about the committed centre: a pending frame drawn this way
        // lands exactly where ApplyHandleDrag will put it.
        const QPointF c = GetCenter();
        g.translate(c);
        g.rotate(rotation / 100.0);
        g.translate(-c);
    }
    const double m = lineWidth / 2.0 + 1.0;
    const QRectF extent = ExtentFor(frame).normalized().adjusted(-m, -m, m, m);
    if (!OverlapsMoreThanEpsilon(extent, VisibleRect(g)))
        return;
    PaintShape(g, frame);
}

QRectF CCRectItemBase::ExtentFor(const QRectF& frame) const { return frame; }

QPainterPath CCRectItemBase::ShapePath(const QRectF& frame) const
{
    QPainterPath path;
    path.addRect(frame);
    return path;
}

void CCRectItemBase::PaintShape(QPainter& g, const QRectF& frame) const
{
    if (!lineOn && !fillOn)
        return;
    const QPainterPath path = ShapePath(frame);
    g.setPen(lineOn ? CachedPen() : QPen(Qt::NoPen));
    g.setBrush(fillOn ? CachedFillBrush(frame) : QBrush(Qt::NoBrush));
    g.drawPath(path);
}

void CCRectItemBase::AddHandleSquare(QPainterPath& path, const QPointF& p)
{
    const double s = CDrawResources::Get().handleSize;
    path.addRect(QRectF(p.x() - s / 2.0, p.y() - s / 2.0, s, s));
}

std::shared_ptr<CDrawSelResultItem> CCRectItemBase::DrawHandles(
    QPainter& g, const CCHandleContext& view, const std::shared_ptr<CHitTestResultItem>& hot) const
{
    const CDrawResources& res = CDrawResources::Get();
    const double z = view.zoom > 0.0 ? view.zoom / 100.0 : 1.0;
    const QRectF frame = PendingFrame(hot);
    const QRectF wf(frame.x() * z, frame.y() * z, frame.width() * z, frame.height() * z);
    const QPointF wc = GetCenter() * z;

    const double margin = res.handleSize / 2.0 + 1.0;
    const QRectF box = rotation != 0.0f ? CCGeometry::RotatedBounds(wf, wc, rotation / 100.0)
                                        : wf.normalized();
    const QRectF visible = VisibleRect(g).adjusted(-margin, -margin, margin, margin);
    // Closed-interval overlap, so that a zero-sized frame still shows.
    if (box.right() < visible.left() || box.left() > visible.right()
        || box.bottom() < visible.top() || box.top() > visible.bottom())
        return nullptr;

    CPainterStateGuard guard(g);
    if (rotation != 0.0f) {
        g.translate(wc);
        g.rotate(rotation / 100.0);
        g.translate(-wc);
    }
    g.setBrush(Qt::NoBrush);
    g.setPen(res.selectionBlackPen);
    g.drawRect(wf);
    g.setPen(res.selectionWhitePen);
    g.drawRect(wf);

    if (view.multipleSelected)
        return nullptr;
    const double l = wf.left(), r = wf.right(), t = wf.top(), b = wf.bottom();
    const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
    const QPointF handles[8] = {{l, cy}, {l, t}, {cx, t}, {r, t}, {r, cy}, {r, b}, {cx, b}, {l, b}};
    QPainterPath squares;
    squares.setFillRule(Qt::WindingFill);
    for (const QPointF& h : handles)
        AddHandleSquare(squares, h);
    g.setPen(res.handlePen);
    g.setBrush(res.handleBrush);
    g.drawPath(squares);

    DrawExtraHandles(g, QTransform::fromScale(z, z));
    return nullptr;
}

void CCRectItemBase::DrawExtraHandles(QPainter&, const QTransform&) const {}

// ---- hit testing ---------------------------------------------------------------

CCItem::HITTESTRECTFRAMERESULT CCRectItemBase::HitTestRectFrame(const QRectF& rect,
                                                                 const QPointF& p,
                                                                 double tolerance)
{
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
    if (fillOn) {
        distance = 0.0;
        return true;
    }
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
    return HitTestRectBand(p, tol, distance);
}

bool CCRectItemBase::HitTestExtraHandles(const QPointF&, double, CHitTestResultRectItemBase&) const
{
    return false;
}

std::shared_ptr<CHitTestResultItem> CCRectItemBase::HitTest(const CHitTestParam& param,
                                                            bool withHandles) const
{
    const QPointF p = ToUnrotated(param.Point());
    const double tol = param.tolerance;

    if (!withHandles) {
        double d = 0.0;
        if (!HitTestBody(p, tol, d))
            return nullptr;
        std::shared_ptr<CHitTestResultRectItemBase> r = NewHitResult();
        r->pressX = static_cast<float>(p.x());
        r->pressY = static_cast<float>(p.y());
        r->OfferDistance(d, 9);
        return r;
    }

    if (!param.selected)
        return nullptr;
    std::shared_ptr<CHitTestResultRectItemBase> r = NewHitResult();
    r->pressX = static_cast<float>(p.x());
    r->pressY = static_cast<float>(p.y());

    if (!param.moreThanOneSelected) {
        const double half = HalfHandleInCanvas(param.zoom);
        if (HitTestExtraHandles(p, half, *r)) {
            r->hit = true;
            r->distance = 0.0f;
            r->cursorKind = 17;
            return r;
        }

        const QRectF f = GetFrame();
        const double l = f.left(), t = f.top(), rt = f.right(), b = f.bottom();
        const double cx = (l + rt) / 2.0, cy = (t + b) / 2.0;
        if (p.x() >= l - half && p.x() <= rt + half && p.y() >= t - half && p.y() <= b + half) {
            struct Candidate { int id; QPointF at; bool tested; };
            const bool left = p.x() <= l + half;
            const bool middle = std::fabs(p.x() - cx) <= half;
            const bool right = p.x() >= rt - half;
            const bool top = p.y() <= t + half;
            const bool vmid = std::fabs(p.y() - cy) <= half;
            const bool bottom = p.y() >= b - half;
            // Test order decides ties: the first tested keeps them.
            const Candidate candidates[8] = {
                {2, {l, t}, left && top},     {1, {l, cy}, left && vmid},
                {8, {l, b}, left && bottom},  {3, {cx, t}, middle && top},
                {7, {cx, b}, middle && bottom}, {4, {rt, t}, right && top},
                {5, {rt, cy}, right && vmid}, {6, {rt, b}, right && bottom},
            };
            int best = 0;
            double bestDistance = 0.0;
            for (const Candidate& c : candidates) {
                if (!c.tested)
                    continue;
                const double d = std::hypot(p.x() - c.at.x(), p.y() - c.at.y());
                if (best == 0 || d < bestDistance) {
                    best = c.id;
                    bestDistance = d;
                }
            }
            if (best != 0) {
                double rho = std::fmod(static_cast<double>(rotation), 36000.0);
                if (rho < 0.0)
                    rho += 36000.0;
                const long turn = std::lround(rho / 4500.0);
                r->hit = true;
                r->handleId = best;
                r->distance = 0.0f;
                r->cursorKind = static_cast<int>(((best + turn - 1) % 8 + 8) % 8) + 1;
                return r;
            }
        }
    }

    const HITTESTRECTFRAMERESULT border = HitTestRectFrame(GetFrame(), p, tol);
    if (!border.hit)
        return nullptr;
    r->OfferDistance(border.distance, 9);
    return r;
}

QRectF CCRectItemBase::GetRedrawRect(const CCHandleContext& view,
                                     const std::shared_ptr<CHitTestResultItem>& hot) const
{
    const CDrawResources& resources = CDrawResources::Get();
    const double scale = view.zoom > 0.0 ? view.zoom / 100.0 : 1.0;
    const double handleHalf =
        (resources.handleSize + resources.handleOutlineAllowance) / scale / 2.0;
    const double margin = std::max(std::fabs(lineWidth) / 2.0, handleHalf) + 1.0;
    const QRectF frame =
        ExtentFor(PendingFrame(hot)).normalized().adjusted(-margin, -margin, margin, margin);
    if (rotation == 0.0f)
        return frame;
    return CCGeometry::RotatedBounds(frame, GetCenter(), rotation / 100.0);
}

QRectF CCRectItemBase::GetBounds() const
{
    return CCGeometry::RotatedBounds(GetFrame(), rotation / 100.0);
}

// ---- handle drags --------------------------------------------------------------

std::shared_ptr<COnMouseSelectResultItem> CCRectItemBase::OnMouseSelect(
    CPlexaDoc*, const CHitTestParam&, int, const std::shared_ptr<CHitTestResultItem>& hit)
{
    const auto h = RecordAs<CHitTestResultRectItemBase>(hit, u"CHitTestResultRectItemBase");
    if (!h)
        return nullptr;
    if (h->handleId >= 1 && h->handleId <= 8) {
        auto answer = std::make_shared<COnMouseSelectResultItem>();
        answer->handleDrag = true;
        answer->undoOnFirstMove = true;
        answer->repaint = true;
        answer->statusText = QString::fromUtf8(IsCornerHandle(h->handleId) ? kCornerDragText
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
    const CGridSettings& grid = CGridSettings::Application();
    const QPointF q = ToUnrotated(p);
    const double dx = q.x() - hit.pressX;
    const double dy = q.y() - hit.pressY;
    const QRectF pendingEdges = hit.pending ? EdgesOf(hit) : GetFrame();
    const double cx = (pendingEdges.left() + pendingEdges.right()) / 2.0;
    const double cy = (pendingEdges.top() + pendingEdges.bottom()) / 2.0;
    const bool ctrl = (keys & CCKeys::Ctrl) != 0;
    const int id = hit.handleId;

    double left = x, right = x + double(width), top = y, bottom = y + double(height);
    if (MovesLeft(id)) {
        const double l = grid.SnapX(x + dx);
        if (!ctrl) {
            left = std::min(x + double(width), l);
        } else {
            left = std::min(cx, l);
            right = 2.0 * cx - left;
        }
    }
    if (MovesRight(id)) {
        const double r = grid.SnapX(x + double(width) + dx);
        if (!ctrl) {
            right = std::max(double(x), r);
        } else {
            right = std::max(cx, r);
            left = 2.0 * cx - right;
        }
    }
    if (MovesTop(id)) {
        const double t = grid.SnapY(y + dy);
        if (!ctrl) {
            top = std::min(y + double(height), t);
        } else {
            top = std::min(cy, t);
            bottom = 2.0 * cy - top;
        }
    }
    if (MovesBottom(id)) {
        const double b = grid.SnapY(y + double(height) + dy);
        if (!ctrl) {
            bottom = std::max(double(y), b);
        } else {
            bottom = std::max(cy, b);
            top = 2.0 * cy - bottom;
        }
    }

    if ((keys & CCKeys::Shift) && IsCornerHandle(id) && width != 0.0f && height != 0.0f) {
        // Keep the committed frame's proportions; grow whichever side falls
        // short, away from the fixed corner (or about the centre with Ctrl).
        const double k = double(height) / double(width);
        const double w = right - left;
        const double h = bottom - top;
        if (h > k * w) {
            const double nw = h / k;
            if (ctrl) {
                left = cx - nw / 2.0;
                right = cx + nw / 2.0;
            } else if (MovesLeft(id)) {
                left = right - nw;
            } else {
                right = left + nw;
            }
        } else {
            const double nh = k * w;
            if (ctrl) {
                top = cy - nh / 2.0;
                bottom = cy + nh / 2.0;
            } else if (MovesTop(id)) {
                top = bottom - nh;
            } else {
                bottom = top + nh;
            }
        }
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

bool CCRectItemBase::WouldHandleDragChange(const QPointF& p, int keys,
                                           const std::shared_ptr<CHitTestResultItem>& hit) const
{
    const auto h = RecordAs<CHitTestResultRectItemBase>(hit, u"CHitTestResultRectItemBase");
    if (!h)
        return false;
    if (h->handleId >= 1 && h->handleId <= 8) {
        const QRectF next = DraggedFrame(*h, p, keys);
        const QRectF current = h->pending ? EdgesOf(*h) : GetFrame();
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
    const auto h = RecordAs<CHitTestResultRectItemBase>(hit, u"CHitTestResultRectItemBase");
    if (!h)
        return nullptr;
    if (h->handleId >= 1 && h->handleId <= 8) {
        if (!h->pending) {
            SetPendingEdges(*h, GetFrame());
            h->pending = true;
        }
        SetPendingEdges(*h, DraggedFrame(*h, p, keys));
        return COnDragResultItem::Repaint(h->cursorKind);
    }
    auto answer = std::make_shared<COnDragResultItem>();
    answer->changed = DragExtraHandle(ToUnrotated(p), keys, *h, true);
    answer->cursorKind = h->cursorKind;
    return answer;
}

std::shared_ptr<COnDragResultItem> CCRectItemBase::ApplyHandleDrag(
    const std::shared_ptr<CHitTestResultItem>& hit)
{
    const auto h = RecordAs<CHitTestResultRectItemBase>(hit, u"CHitTestResultRectItemBase");
    if (!h)
        return nullptr;
    if (!h->pending) {
        // Extra handles change the item while they are dragged.
        auto answer = std::make_shared<COnDragResultItem>();
        answer->changed = h->handleId == 0;
        answer->cursorKind = h->cursorKind;
        return answer;
    }
    QRectF next = EdgesOf(*h);
    if (rotation != 0.0f) {
        // Keep the edges that did not move where they are on the canvas.
        const QPointF m = next.center();
        const QPointF turned = CCGeometry::RotatePoint(m, GetCenter(), rotation / 100.0);
        next.translate(turned - m);
    }
    SetFrame(next);
    h->pending = false;
    return COnDragResultItem::Repaint(h->cursorKind);
}

// ---- placement -----------------------------------------------------------------

namespace {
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
    const auto data = RecordAs<CAllocationModeData_RectItemBase>(
        placement, u"CAllocationModeData_RectItemBase");
    if (!data)
        return false;
    const QPointF c = PlacementCorner(*data, p, keys, GetNaturalAspect());
    return static_cast<float>(c.x()) != data->startX || static_cast<float>(c.y()) != data->startY;
}

std::shared_ptr<COnDragResultItem> CCRectItemBase::TrackPlacement(
    const std::shared_ptr<CAllocationModeData>& placement, const QPointF& p, int keys)
{
    const auto data = RecordAs<CAllocationModeData_RectItemBase>(
        placement, u"CAllocationModeData_RectItemBase");
    if (!data)
        return nullptr;
    const QPointF s(data->startX, data->startY);
    const QPointF c = PlacementCorner(*data, p, keys, GetNaturalAspect());
    const QPointF other = (keys & CCKeys::Ctrl) ? 2.0 * s - c : s;
    SetFrame(QRectF(c, other).normalized());
    data->moved = true;
    return COnDragResultItem::Repaint();
}

void CCRectItemBase::EndPlacement(const std::shared_ptr<CAllocationModeData>& placement)
{
    const auto data = RecordAs<CAllocationModeData_RectItemBase>(
        placement, u"CAllocationModeData_RectItemBase");
    if (!data || data->moved)
        return;
    x = data->startX;
    y = data->startY;
    width = defaultWidth;
    height = static_cast<float>(GetNaturalAspect() * defaultWidth);
}

// ---- position, rotation, scale ---------------------------------------------------

void CCRectItemBase::MoveBy(double dx, double dy)
{
    x = static_cast<float>(x + dx);
    y = static_cast<float>(y + dy);
}

QPointF CCRectItemBase::GetPosition() const { return QPointF(x, y); }

void CCRectItemBase::SetPosition(const QPointF& p)
{
    x = static_cast<float>(p.x());
    y = static_cast<float>(p.y());
}

QPointF CCRectItemBase::GetCenter() const
{
    return QPointF(x + width / 2.0, y + height / 2.0);
}

bool CCRectItemBase::GetRotation(float& out) const
{
    out = rotation;
    return true;
}

void CCRectItemBase::RotateAbout(const QPointF& pivot, float angle)
{
    const QPointF c = CCGeometry::RotatePoint(GetCenter(), pivot, angle / 100.0);
    x = static_cast<float>(c.x() - width / 2.0);
    y = static_cast<float>(c.y() - height / 2.0);
    rotation = CCGeometry::AddRotation(rotation, angle);
    if (fill.kind == CCColorSpec::LinearGradient)
        fill.angle = CCGeometry::AddRotation(fill.angle, angle);
}

void CCRectItemBase::ScaleAbout(const QPointF& pivot, double f)
{
    x = static_cast<float>((x - pivot.x()) * f + pivot.x());
    y = static_cast<float>((y - pivot.y()) * f + pivot.y());
    width = static_cast<float>(width * f);
    height = static_cast<float>(height * f);
    lineWidth = static_cast<float>(lineWidth * f);
}

std::shared_ptr<CUpdatePropertyResult> CCRectItemBase::ApplyPropertyUpdate(const CIPUP& update)
{
    return CCClosedShapeProperty::ApplyPropertyUpdate(update);
}

double CCRectItemBase::GetNaturalAspect() const { return 1.0; }
int CCRectItemBase::EmitHtmlStyleFlag() const { return 0; }

void CCRectItemBase::EmitHtmlPath(CHtmlGenContext& writer) const
{
    writer.BeginPath();
    writer.Rect(x, y, width, height);
    writer.ClosePath();
}

void CCRectItemBase::PrepareHtml(CHtmlGenContext& writer) const
{
    if (fillOn)
        writer.RegisterGradient(fill);
}

void CCRectItemBase::EmitHtml(CHtmlGenContext& writer) const
{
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
    const double r = GetNaturalAspect();
    if (width == 0.0f || r == 0.0)
        return false;
    return std::fabs(height / width / r - 1.0) >= 1e-5;
}

CCPolygonOutline CCRectItemBase::UnrotatedPolygonOutline() const
{
    CCPolygonOutline outline;
    const double l = x, t = y, r = x + double(width), b = y + double(height);
    outline.points = {QPointF(l, b), QPointF(l, t), QPointF(r, t), QPointF(r, b)};
    outline.elements = QVector<CCOutlineElement>(4, CCOutlineElement::MakeLinear());
    return outline;
}

CCPolygonOutline CCRectItemBase::GetPolygonOutline() const
{
    CCPolygonOutline outline = UnrotatedPolygonOutline();
    if (rotation != 0.0f) {
        const QPointF c = GetCenter();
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
        const CCPolygonOutline outline = GetPolygonOutline();
        const CCClosedShapeProperty style = *this;
        const float turned = rotation;
        return CCmdMsgResultItem::MakeAction([outline, style, turned](CCData& data, int index) {
            if (index < 0 || index >= static_cast<int>(data.items.size()))
                return false;
            std::shared_ptr<CCItem> polygon =
                CCItemFactory::CreatePolygonItem(outline, style, turned);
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
    const double r = GetNaturalAspect();
    if (height > r * width)
        height = static_cast<float>(r * width);
    else if (height < r * width)
        width = static_cast<float>(height / r);
}

bool CCRectItemBase::UpdateCommandUI(int command, CCmdUI& ui) const
{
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

void CCRectItemBase::DescribeInfo(QJsonObject& out) const
{
    out.insert(QStringLiteral("x"), x);
    out.insert(QStringLiteral("y"), y);
    out.insert(QStringLiteral("width"), width);
    out.insert(QStringLiteral("height"), height);
    out.insert(QStringLiteral("rotation"), rotation);
}
