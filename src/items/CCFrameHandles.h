#pragma once

#include "items/CCItemTypes.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QPainter;

// The eight handles around an item frame and the rules of dragging them,
// shared by the rect-framed items and the picture items. Everything works on
// the unrotated frame; the items turn points in and out themselves.
//
// Handle ids are CCFrameHandle values.
namespace CCFrameHandles {

bool IsHandle(int id);      // one of the eight, not None
bool IsCorner(int id);
bool MovesLeft(int id);
bool MovesRight(int id);
bool MovesTop(int id);
bool MovesBottom(int id);

// Half a handle in canvas pixels at `scale` window pixels per canvas pixel.
double HalfHandle(double scale);

// The handle of `frame` nearest to `p` among those whose square (half size
// `half`) holds it; None when none does. Candidates are tried in the order
// top-left, left, bottom-left, top, bottom, top-right, right, bottom-right
// and a tie keeps the first.
int Nearest(const QRectF& frame, const QPointF& p, double half);

// Cursor kind (1-8) of handle `id` on a frame turned by `rotation`
// (hundredths of a degree): the handle's own kind advanced by the number of
// eighth turns.
int CursorKind(int id, float rotation);

// Fills hit record `r` for the handle Nearest() finds, with its turned
// cursor kind; false, leaving `r` alone, when there is none.
template <class Hit>
bool OfferHandle(Hit& r, const QRectF& frame, const QPointF& p, double half, float rotation)
{
    const int id = Nearest(frame, p, half);
    if (id == CCFrameHandle::None)
        return false;
    r.hit = true;
    r.handleId = id;
    r.distance = 0.0f;
    r.cursorKind = CursorKind(id, rotation);
    return true;
}

// Turns the painter by `rotation` (hundredths of a degree) about `centre`;
// nothing when the rotation is 0.
void Rotate(QPainter& g, const QPointF& centre, float rotation);

// The painter's paintable area in its current logical coordinates: the clip
// box, else the device mapped back; `withoutDevice` when there is no device.
QRectF PaintableRect(const QPainter& g, const QRectF& withoutDevice);

// A handle-sized square centred on `windowPoint`.
void AddHandleSquare(QPainterPath& path, const QPointF& windowPoint);

// The dashed selection frame on `window` and, with `withHandles`, the eight
// handle squares; `g` paints in (rotated) window pixels.
void PaintSelection(QPainter& g, const QRectF& window, bool withHandles);

// The four edges of a frame as they were computed, without the rounding a
// QRectF's width would bring in.
struct CEdges
{
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

// How Shift fixes the proportions on a corner drag. Both end with the same
// frame up to the last bit; each item kind keeps the rounding its documents
// were made with.
enum class CAspectFit
{
    SetFromFixedSide, // the short side is recomputed from the side that stays
    GrowShortSide,    // the short side grows by what it lacks
};

struct CDrag
{
    int handleId = 0;
    double dx = 0.0;         // pointer movement since the press, unrotated
    double dy = 0.0;
    CEdges committed;        // the frame before the drag: snap base and limits
    CEdges start;            // edges the handle does not move keep these
    CEdges centreOf;         // Ctrl mirrors about the centre of these edges
    bool ctrl = false;
    bool shift = false;
    double aspect = 0.0;     // height / width for Shift; 0 leaves it off
    CAspectFit fit = CAspectFit::SetFromFixedSide;
};

// The edges a drag of a frame handle gives: moved edges snap to the grid
// and stop at the opposite edge (or the centre with Ctrl, which mirrors the
// opposite edge); Shift on a corner keeps `aspect` by growing the short side.
QRectF Dragged(const CDrag& drag);

// How far a frame whose centre moved from `oldCentre` to `newCentre` must
// shift so that, turned by `rotation` about its new centre, its unmoved edges
// stay where they were on the canvas.
QPointF RotationShift(const QPointF& newCentre, const QPointF& oldCentre, float rotation);

// The pending edges a hit record holds during a handle drag.
template <class Hit>
QRectF PendingFrame(const Hit& h)
{
    return QRectF(QPointF(h.pendingLeft, h.pendingTop), QPointF(h.pendingRight, h.pendingBottom));
}

template <class Hit>
void SetPendingFrame(Hit& h, const QRectF& r)
{
    h.pendingLeft = static_cast<float>(r.left());
    h.pendingRight = static_cast<float>(r.right());
    h.pendingTop = static_cast<float>(r.top());
    h.pendingBottom = static_cast<float>(r.bottom());
}

} // namespace CCFrameHandles
