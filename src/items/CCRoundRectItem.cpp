/*
 * Draws, hit-tests and edits a rectangle with rounded corners, using the stored radius clipped to
 * the current frame. EffectiveRadius is the one clip used by the outline, the hit test, the handle
 * position and the polygon outline, so all of them agree after a resize has made the stored radius
 * too large. The radius handle goes through HitTestExtraHandles, which records the grab offset in
 * a round-rect hit result. OnMouseSelectExtra then starts the drag and DragExtraHandle turns each
 * pointer position into a new radius.
 */
#include "CCRoundRectItem.h"

#include "archive/CArchive.h"
#include "items/CCPathSink.h"
#include "items/CDrawResources.h"
#include "items/CGridSettings.h"
#include "items/CHitTestResultItem.h"
#include "items/COnMouseSelectResultItem.h"
#include "platform/CIndentedJsonWriter.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr quint8 kRoundRectTag = 0x3A;
} // namespace

bool CCRoundRectItem::InitForTool(int toolIndex) { return toolIndex == CCTool::RoundRect; }

void CCRoundRectItem::SerializeOwn(CArchive& ar)
{
    CCRectItem::SerializeOwn(ar);
    SerializeRecordHeader(ar, kRoundRectTag, 0);
    ar.Serialize(radius);
}

std::shared_ptr<CHitTestResultRectItemBase> CCRoundRectItem::NewHitResult() const
{
    return std::make_shared<CHitTestResultRoundRectItem>();
}

double CCRoundRectItem::EffectiveRadius(const QRectF& frame) const
{
    // Taking the absolute value lets a negative stored radius round the corners too. A radius of
    // 20 in a 30 x 100 frame gives 15, and a radius of -8 gives 8.
    const double r = std::fabs(double(radius));
    const double limit = std::min(std::fabs(frame.width()), std::fabs(frame.height())) / 2.0;
    // A NaN radius from a damaged file draws square corners.
    return std::isnan(r) ? 0.0 : std::min(r, limit);
}

void CCRoundRectItem::AddOutline(CCPathSink& sink, const QRectF& rawFrame) const
{
    // Normalising first keeps left below right and top below bottom, so the corner points below
    // are placed correctly for frames dragged in any direction.
    const QRectF f = rawFrame.normalized();
    const double r = EffectiveRadius(f);
    if (r <= 0.0) {
        CCRectItem::AddOutline(sink, f);
        return;
    }
    // Clockwise on screen from the bottom edge: the straight edges run into
    // quarter circles at the four corners.
    const double l = f.left(), t = f.top(), rt = f.right(), b = f.bottom();
    sink.MoveTo(QPointF(l + r, b));
    // Each call runs a straight edge to the corner and turns through a quarter circle of radius r,
    // ending at the second point.
    sink.RoundCorner(QPointF(l, b), QPointF(l, b - r), r);
    sink.RoundCorner(QPointF(l, t), QPointF(l + r, t), r);
    sink.RoundCorner(QPointF(rt, t), QPointF(rt, t + r), r);
    sink.RoundCorner(QPointF(rt, b), QPointF(rt - r, b), r);
    sink.Close();
}

void CCRoundRectItem::PaintShape(QPainter& g, const QRectF& frame) const
{
    CCRectItemBase::PaintShape(g, frame);
}

bool CCRoundRectItem::HitTestBody(const QPointF& p, double tol, double& distance) const
{
    const QRectF f = GetFrame().normalized();
    // Any point outside the frame grown by half the pen plus the tolerance misses at once.
    const double reach = std::fabs(lineWidth) / 2.0 + tol;
    if (!f.adjusted(-reach, -reach, reach, reach).contains(p))
        return false;
    const double r = EffectiveRadius(f);
    if (r > 0.0) {
        // Beyond an arc centre on both axes the point belongs to that corner:
        // test it against the quarter circle.
        QPointF centre;
        bool corner = true;
        // Only a point lying beyond both arc centres of one corner is tested against that corner's
        // circle. All other points fall through to the straight-band test.
        if (p.x() < f.left() + r && p.y() < f.top() + r)
            centre = QPointF(f.left() + r, f.top() + r);
        else if (p.x() > f.right() - r && p.y() < f.top() + r)
            centre = QPointF(f.right() - r, f.top() + r);
        else if (p.x() > f.right() - r && p.y() > f.bottom() - r)
            centre = QPointF(f.right() - r, f.bottom() - r);
        else if (p.x() < f.left() + r && p.y() > f.bottom() - r)
            centre = QPointF(f.left() + r, f.bottom() - r);
        else
            corner = false;
        if (corner) {
            const double hw = std::fabs(lineWidth) / 2.0;
            const double rho = std::hypot(p.x() - centre.x(), p.y() - centre.y());
            const double outer = r + hw;
            // With r = 10, pen 2 and tolerance 3, outer is 11. At rho 13 the point hits with
            // distance 2, and at rho 15 it misses. Without fill, inner is 9, so rho 7 hits with
            // distance 2 and rho 5 misses.
            if (rho > outer + tol)
                return false;
            if (rho > outer) {
                distance = rho - outer;
                return true;
            }
            if (fillOn) {
                distance = 0.0;
                return true;
            }
            const double inner = r - hw;
            if (rho < inner - tol)
                return false;
            distance = rho < inner ? inner - rho : 0.0;
            return true;
        }
    }
    // Straight parts of the edges, and every point when r is 0.
    return HitTestRectBand(p, tol, distance);
}

bool CCRoundRectItem::OffersRadiusHandle() const
{
    // The handle is shown and hit only when both signed sides reach the minimum, so flipped or
    // tiny frames get none.
    return width >= radiusHandleMinimum && height >= radiusHandleMinimum;
}

bool CCRoundRectItem::HitTestExtraHandles(const QPointF& p, double half,
                                          CHitTestResultRectItemBase& result) const
{
    auto* r = KindCast<CHitTestResultRoundRectItem>(&result);
    if (!OffersRadiusHandle() || !r)
        return false;
    // The handle sits at the frame origin's y, shifted right by the clipped radius, so it follows
    // the drawn corner rather than the stored value.
    const QPointF handle(x + EffectiveRadius(GetFrame()), y);
    if (std::fabs(p.x() - handle.x()) > half || std::fabs(p.y() - handle.y()) > half)
        return false;
    r->radiusDrag = true;
    // The grab offset is kept so that DragExtraHandle can subtract it and the radius does not jump
    // on the first move.
    r->grabDx = static_cast<float>(p.x() - handle.x());
    r->grabDy = static_cast<float>(p.y() - handle.y());
    return true;
}

void CCRoundRectItem::DrawExtraHandles(QPainter& g, const QTransform& toWindow) const
{
    if (!OffersRadiusHandle())
        return;
    const CDrawResources& res = CDrawResources::Get();
    QPainterPath square;
    AddHandleSquare(square, toWindow.map(QPointF(x + EffectiveRadius(GetFrame()), y)));
    g.setPen(res.handlePen);
    g.setBrush(res.highlightedBrush);
    g.drawPath(square);
}

std::shared_ptr<COnMouseSelectResultItem> CCRoundRectItem::OnMouseSelectExtra(
    const CHitTestResultRectItemBase& hit)
{
    const auto* h = KindCast<CHitTestResultRoundRectItem>(&hit);
    if (!h || !h->radiusDrag)
        return nullptr;
    auto answer = std::make_shared<COnMouseSelectResultItem>();
    answer->handleDrag = true;
    answer->undoOnFirstMove = true;
    answer->repaint = true;
    answer->statusText = QString::fromUtf8(kRadiusDragText);
    return answer;
}

bool CCRoundRectItem::DragExtraHandle(const QPointF& p, int, const CHitTestResultRectItemBase& hit,
                                      bool apply)
{
    const auto* h = KindCast<CHitTestResultRoundRectItem>(&hit);
    if (!h)
        return false;
    if (!h->radiusDrag)
        return false;
    // With x = 100, the pointer at 118 and grabDx = 2, the snapped 116 gives a radius of 16. The
    // radius is clamped below at 0 and above at half the shorter side.
    double r = std::max(0.0, CGridSettings::Application().SnapX(p.x() - h->grabDx) - x);
    r = std::min(r, std::min(std::fabs(double(width)), std::fabs(double(height))) / 2.0);
    const float next = static_cast<float>(r);
    // An unchanged radius answers false, so a drag that stays put does not count as an edit.
    if (next == radius)
        return false;
    if (apply)
        radius = next;
    return true;
}

CCPolygonOutline CCRoundRectItem::UnrotatedPolygonOutline() const
{
    const QRectF f = GetFrame().normalized();
    const double r = EffectiveRadius(f);
    if (r <= 0.0)
        return CCRectItem::UnrotatedPolygonOutline();

    // A quarter circle traced clockwise: bulge -tan(90deg / 4) / 2.
    const CCOutlineElement arc = CCOutlineElement::MakeArc(
        static_cast<float>(-std::tan(M_PI / 8.0) / 2.0));
    const CCOutlineElement line = CCOutlineElement::MakeLinear();
    const double l = f.left(), t = f.top(), rt = f.right(), b = f.bottom();
    const double w = f.width(), h = f.height();
    struct Corner { QPointF p; CCOutlineElement e; bool keep; };
    // Each point with the segment that leaves it. A point that would repeat
    // its predecessor (a side with no straight part) is dropped and hands its
    // arc back; the last one would repeat the first and just goes.
    Corner list[8] = {
        {{l + r, b}, arc, true},      {{l, b - r}, line, true},
        {{l, t + r}, arc, h > 2 * r}, {{l + r, t}, line, true},
        {{rt - r, t}, arc, w > 2 * r}, {{rt, t + r}, line, true},
        {{rt, b - r}, arc, h > 2 * r}, {{rt - r, b}, line, w > 2 * r},
    };
    // For a 40 x 40 frame with r = 20, list entries 2, 4, 6 and 7 are dropped. Points 1, 3 and 5
    // take over the arcs, which leaves four arcs forming a circle.
    for (int i = 2; i <= 6; i += 2) {
        if (!list[i].keep)
            list[i - 1].e = list[i].e;
    }
    CCPolygonOutline outline;
    for (const Corner& c : list) {
        if (!c.keep)
            continue;
        outline.points.append(c.p);
        outline.elements.append(c.e);
    }
    return outline;
}

void CCRoundRectItem::DescribeInfo(CIndentedJsonWriter& out) const
{
    CCRectItem::DescribeInfo(out);
    out.Member("radius", radius);
}

QRectF CCRoundRectItem::GetBounds() const
{
    // The bounds come from the rotated path, so that they follow the rounded corners.
    return RotatedPathBounds();
}
