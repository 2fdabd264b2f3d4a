#include "CCFrameHandles.h"

#include "items/CCGeometry.h"
#include "items/CDrawResources.h"
#include "items/CGridSettings.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace CCFrameHandles {

bool IsCorner(int id) { return id == 2 || id == 4 || id == 6 || id == 8; }
bool MovesLeft(int id) { return id == 1 || id == 2 || id == 8; }
bool MovesRight(int id) { return id == 4 || id == 5 || id == 6; }
bool MovesTop(int id) { return id == 2 || id == 3 || id == 4; }
bool MovesBottom(int id) { return id == 6 || id == 7 || id == 8; }

double HalfHandle(double scale) { return CDrawResources::Get().handleSize / scale / 2.0; }

int Nearest(const QRectF& f, const QPointF& p, double half)
{
    const double l = f.left(), t = f.top(), rt = f.right(), b = f.bottom();
    const double cx = (l + rt) / 2.0, cy = (t + b) / 2.0;
    if (p.x() < l - half || p.x() > rt + half || p.y() < t - half || p.y() > b + half)
        return 0;
    struct Candidate { int id; QPointF at; bool tested; };
    const bool left = p.x() <= l + half;
    const bool middle = std::fabs(p.x() - cx) <= half;
    const bool right = p.x() >= rt - half;
    const bool top = p.y() <= t + half;
    const bool vmid = std::fabs(p.y() - cy) <= half;
    const bool bottom = p.y() >= b - half;
    // Test order decides ties: the first tested keeps them.
    const Candidate candidates[8] = {
        {2, {l, t}, left && top},       {1, {l, cy}, left && vmid},
        {8, {l, b}, left && bottom},    {3, {cx, t}, middle && top},
        {7, {cx, b}, middle && bottom}, {4, {rt, t}, right && top},
        {5, {rt, cy}, right && vmid},   {6, {rt, b}, right && bottom},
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
    return best;
}

int CursorKind(int id, float rotation)
{
    double rho = std::fmod(static_cast<double>(rotation), 36000.0);
    if (rho < 0.0)
        rho += 36000.0;
    const long turn = std::lround(rho / 4500.0);
    return static_cast<int>(((id + turn - 1) % 8 + 8) % 8) + 1;
}

void Rotate(QPainter& g, const QPointF& centre, float rotation)
{
    if (rotation == 0.0f)
        return;
    g.translate(centre);
    g.rotate(rotation / 100.0);
    g.translate(-centre);
}

QRectF PaintableRect(const QPainter& g, const QRectF& withoutDevice)
{
    if (g.hasClipping())
        return g.clipBoundingRect();
    const QPaintDevice* device = g.device();
    if (!device)
        return withoutDevice;
    bool invertible = false;
    const QTransform inverse = g.combinedTransform().inverted(&invertible);
    if (!invertible)
        return QRectF();
    return inverse.mapRect(QRectF(0, 0, device->width(), device->height()));
}

void AddHandleSquare(QPainterPath& path, const QPointF& p)
{
    const double s = CDrawResources::Get().handleSize;
    path.addRect(QRectF(p.x() - s / 2.0, p.y() - s / 2.0, s, s));
}

void PaintSelection(QPainter& g, const QRectF& window, bool withHandles)
{
    const CDrawResources& res = CDrawResources::Get();
    g.setBrush(Qt::NoBrush);
    g.setPen(res.selectionBlackPen);
    g.drawRect(window);
    g.setPen(res.selectionWhitePen);
    g.drawRect(window);
    if (!withHandles)
        return;
    const double l = window.left(), r = window.right(), t = window.top(), b = window.bottom();
    const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
    const QPointF handles[8] = {{l, cy}, {l, t}, {cx, t}, {r, t}, {r, cy}, {r, b}, {cx, b}, {l, b}};
    QPainterPath squares;
    squares.setFillRule(Qt::WindingFill);
    for (const QPointF& h : handles)
        AddHandleSquare(squares, h);
    g.setPen(res.handlePen);
    g.setBrush(res.handleBrush);
    g.drawPath(squares);
}

namespace {
// Shift on a corner: widens or heightens the frame until it has `k`, away
// from the fixed corner or, with Ctrl, about the centre.
void FitAspect(const CDrag& d, double cx, double cy, double& left, double& top, double& right,
               double& bottom)
{
    const double k = d.aspect;
    const double w = right - left;
    const double h = bottom - top;
    const bool grow = d.fit == CAspectFit::GrowShortSide;
    if (h > k * w) {
        const double nw = h / k;
        if (grow) {
            const double more = nw - w;
            if (d.ctrl) {
                left -= more / 2;
                right += more / 2;
            } else if (MovesLeft(d.handleId)) {
                left -= more;
            } else {
                right += more;
            }
        } else if (d.ctrl) {
            left = cx - nw / 2.0;
            right = cx + nw / 2.0;
        } else if (MovesLeft(d.handleId)) {
            left = right - nw;
        } else {
            right = left + nw;
        }
    } else {
        const double nh = k * w;
        if (grow) {
            const double more = nh - h;
            if (d.ctrl) {
                top -= more / 2;
                bottom += more / 2;
            } else if (MovesTop(d.handleId)) {
                top -= more;
            } else {
                bottom += more;
            }
        } else if (d.ctrl) {
            top = cy - nh / 2.0;
            bottom = cy + nh / 2.0;
        } else if (MovesTop(d.handleId)) {
            top = bottom - nh;
        } else {
            bottom = top + nh;
        }
    }
}
} // namespace

QRectF Dragged(const CDrag& d)
{
    const CGridSettings& grid = CGridSettings::Application();
    const CEdges& c = d.committed;
    const double cx = (d.centreOf.left + d.centreOf.right) / 2.0;
    const double cy = (d.centreOf.top + d.centreOf.bottom) / 2.0;
    const int id = d.handleId;

    double left = d.start.left, right = d.start.right, top = d.start.top,
           bottom = d.start.bottom;
    if (MovesLeft(id)) {
        const double l = grid.SnapX(c.left + d.dx);
        if (!d.ctrl) {
            left = std::min(c.right, l);
        } else {
            left = std::min(cx, l);
            right = 2.0 * cx - left;
        }
    }
    if (MovesRight(id)) {
        const double r = grid.SnapX(c.right + d.dx);
        if (!d.ctrl) {
            right = std::max(c.left, r);
        } else {
            right = std::max(cx, r);
            left = 2.0 * cx - right;
        }
    }
    if (MovesTop(id)) {
        const double t = grid.SnapY(c.top + d.dy);
        if (!d.ctrl) {
            top = std::min(c.bottom, t);
        } else {
            top = std::min(cy, t);
            bottom = 2.0 * cy - top;
        }
    }
    if (MovesBottom(id)) {
        const double b = grid.SnapY(c.bottom + d.dy);
        if (!d.ctrl) {
            bottom = std::max(c.top, b);
        } else {
            bottom = std::max(cy, b);
            top = 2.0 * cy - bottom;
        }
    }
    if (d.shift && IsCorner(id) && d.aspect != 0.0)
        FitAspect(d, cx, cy, left, top, right, bottom);
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QPointF RotationShift(const QPointF& newCentre, const QPointF& oldCentre, float rotation)
{
    return CCGeometry::RotatePoint(newCentre, oldCentre, rotation / 100.0) - newCentre;
}

} // namespace CCFrameHandles
