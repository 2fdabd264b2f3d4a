/*
 * Hit-tests, paints and drags the eight handles of an unrotated frame. Nearest picks the closest
 * handle point whose square holds the pointer, and CursorKind turns a handle's cursor by whole
 * eighth turns of the item's rotation. PaintSelection draws the frame twice with two pens and then
 * the handle squares. Dragged turns a pointer movement into new edges: each moved edge snaps to
 * the application grid and stops at the committed opposite edge, or with Ctrl at the centre while
 * the opposite edge mirrors it, and then Shift on a corner enlarges one side to keep the aspect.
 * RotationShift lets callers re-anchor a turned frame whose centre moved.
 */
#include "CCFrameHandles.h"

#include "items/CCGeometry.h"
#include "items/CDrawResources.h"
#include "items/CGridSettings.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace CCFrameHandles {

using namespace CCFrameHandle;

// Treats the ids from Left to BottomLeft as one consecutive range.
bool IsHandle(int id) { return id >= Left && id <= BottomLeft; }
bool IsCorner(int id) { return id == TopLeft || id == TopRight || id == BottomRight || id == BottomLeft; }
bool MovesLeft(int id) { return id == Left || id == TopLeft || id == BottomLeft; }
bool MovesRight(int id) { return id == TopRight || id == Right || id == BottomRight; }
bool MovesTop(int id) { return id == TopLeft || id == Top || id == TopRight; }
bool MovesBottom(int id) { return id == BottomRight || id == Bottom || id == BottomLeft; }

// handleSize is in window pixels; a size of 8 at scale 2 gives a half of 2 canvas pixels.
double HalfHandle(double scale) { return CDrawResources::Get().handleSize / scale / 2.0; }

int Nearest(const QRectF& f, const QPointF& p, double half)
{
    const double l = f.left(), t = f.top(), rt = f.right(), b = f.bottom();
    const double cx = (l + rt) / 2.0, cy = (t + b) / 2.0;
    // Outside the frame grown by `half` on each side no handle square can hold the point.
    if (p.x() < l - half || p.x() > rt + half || p.y() < t - half || p.y() > b + half)
        return None;
    struct Candidate { int id; QPointF at; bool tested; };
    const bool left = p.x() <= l + half;
    // The middle handles count only within `half` of the centre lines.
    const bool middle = std::fabs(p.x() - cx) <= half;
    const bool right = p.x() >= rt - half;
    const bool top = p.y() <= t + half;
    const bool vmid = std::fabs(p.y() - cy) <= half;
    const bool bottom = p.y() >= b - half;
    // Test order decides ties: the first tested keeps them.
    const Candidate candidates[8] = {
        {TopLeft, {l, t}, left && top},       {Left, {l, cy}, left && vmid},
        {BottomLeft, {l, b}, left && bottom}, {Top, {cx, t}, middle && top},
        {Bottom, {cx, b}, middle && bottom},  {TopRight, {rt, t}, right && top},
        {Right, {rt, cy}, right && vmid},     {BottomRight, {rt, b}, right && bottom},
    };
    int best = None;
    double bestDistance = 0.0;
    for (const Candidate& c : candidates) {
        if (!c.tested)
            continue;
        const double d = std::hypot(p.x() - c.at.x(), p.y() - c.at.y());
        // The strict < keeps the earlier candidate when distances are equal.
        if (best == None || d < bestDistance) {
            best = c.id;
            bestDistance = d;
        }
    }
    return best;
}

int CursorKind(int id, float rotation)
{
    // fmod keeps the sign, so adding 36000 brings a negative rotation into [0, 36000).
    double rho = std::fmod(static_cast<double>(rotation), 36000.0);
    if (rho < 0.0)
        rho += 36000.0;
    // Rounds to the nearest eighth turn: 9000 gives 2, so Left (1) becomes kind 3; 35000 gives 8,
    // a full turn, which leaves each kind unchanged.
    const long turn = std::lround(rho / 4500.0);
    // The + 8 and second % 8 keep the result in 1 to 8.
    return static_cast<int>(((id + turn - 1) % 8 + 8) % 8) + 1;
}

void Rotate(QPainter& g, const QPointF& centre, float rotation)
{
    if (rotation == 0.0f)
        return;
    g.translate(centre);
    // QPainter::rotate takes degrees, hence the division by 100.
    g.rotate(rotation / 100.0);
    g.translate(-centre);
}

QRectF PaintableRect(const QPainter& g, const QRectF& withoutDevice)
{
    // The clip box is already in logical coordinates.
    if (g.hasClipping())
        return g.clipBoundingRect();
    const QPaintDevice* device = g.device();
    if (!device)
        return withoutDevice;
    bool invertible = false;
    const QTransform inverse = g.combinedTransform().inverted(&invertible);
    // A transform that cannot be inverted (a zero scale, say) leaves nothing to map, so the area
    // is empty.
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
    // With winding fill, squares that overlap on a tiny frame stay filled instead of cancelling
    // each other.
    squares.setFillRule(Qt::WindingFill);
    for (const QPointF& h : handles)
        AddHandleSquare(squares, h);
    g.setPen(res.handlePen);
    g.setBrush(res.handleBrush);
    g.drawPath(squares);
}

namespace {
// A dragged near edge (left or top) going to `to`: it stops at the far
// committed edge or, with Ctrl, at the centre while the far edge mirrors it.
void DragNear(double to, double farLimit, double centre, bool ctrl, double& nearEdge,
              double& farEdge)
{
    if (!ctrl) {
        // Stopping at the far limit keeps the frame from turning inside out; the width can still
        // reach zero.
        nearEdge = std::min(farLimit, to);
        return;
    }
    nearEdge = std::min(centre, to);
    // Centre 50 and `to` 20 give edges 20 and 80.
    farEdge = 2.0 * centre - nearEdge;
}

// The same for a far edge (right or bottom).
void DragFar(double to, double nearLimit, double centre, bool ctrl, double& farEdge,
             double& nearEdge)
{
    if (!ctrl) {
        farEdge = std::max(nearLimit, to);
        return;
    }
    farEdge = std::max(centre, to);
    nearEdge = 2.0 * centre - farEdge;
}

// Brings the side between `lo` and `hi` (now `current` long) to `target`:
// about `centre` with Ctrl, else away from the fixed corner.
void FitSide(const CDrag& d, double target, double current, double centre, bool movesLo,
             double& lo, double& hi)
{
    // GrowShortSide adds what the side lacks; the other mode recomputes the side from the edge
    // that stays.
    if (d.fit == CAspectFit::GrowShortSide) {
        const double more = target - current;
        if (d.ctrl) {
            lo -= more / 2;
            hi += more / 2;
        } else if (movesLo) {
            lo -= more;
        } else {
            hi += more;
        }
    } else if (d.ctrl) {
        lo = centre - target / 2.0;
        hi = centre + target / 2.0;
    } else if (movesLo) {
        lo = hi - target;
    } else {
        hi = lo + target;
    }
}
} // namespace

QRectF Dragged(const CDrag& d)
{
    const CGridSettings& grid = CGridSettings::Application();
    const CEdges& c = d.committed;
    // The Ctrl centre comes from `centreOf`, which can differ from the committed frame.
    const double cx = (d.centreOf.left + d.centreOf.right) / 2.0;
    const double cy = (d.centreOf.top + d.centreOf.bottom) / 2.0;
    const int id = d.handleId;

    double left = d.start.left, right = d.start.right, top = d.start.top,
           bottom = d.start.bottom;
    // A corner moves one horizontal and one vertical edge; a side handle moves one edge only.
    if (MovesLeft(id))
        DragNear(grid.SnapX(c.left + d.dx), c.right, cx, d.ctrl, left, right);
    if (MovesRight(id))
        DragFar(grid.SnapX(c.right + d.dx), c.left, cx, d.ctrl, right, left);
    if (MovesTop(id))
        DragNear(grid.SnapY(c.top + d.dy), c.bottom, cy, d.ctrl, top, bottom);
    if (MovesBottom(id))
        DragFar(grid.SnapY(c.bottom + d.dy), c.top, cy, d.ctrl, bottom, top);

    if (d.shift && IsCorner(id) && d.aspect != 0.0) {
        // Keep the proportions: the side that falls short grows.
        const double k = d.aspect;
        const double w = right - left;
        const double h = bottom - top;
        // Aspect 0.5 with w 100 and h 80: 80 > 50, so the width grows to 160; otherwise the height
        // becomes k w.
        if (h > k * w)
            FitSide(d, h / k, w, cx, MovesLeft(id), left, right);
        else
            FitSide(d, k * w, h, cy, MovesTop(id), top, bottom);
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QPointF RotationShift(const QPointF& newCentre, const QPointF& oldCentre, float rotation)
{
    // Turning the new centre about the old one and subtracting the new centre gives the offset
    // that keeps the unmoved edges in place.
    return CCGeometry::RotatePoint(newCentre, oldCentre, rotation / 100.0) - newCentre;
}

} // namespace CCFrameHandles
