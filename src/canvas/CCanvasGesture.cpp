/*
 * Turns Qt's mouse state into the flag bits the items use, decides when a press becomes a drag,
 * and answers or clears the gesture's variant state.
 */
#include "CCanvasGesture.h"

#include <cmath>

int CCanvasMouseFlags::From(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    int flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= LButton;
    if (buttons & Qt::RightButton)
        flags |= RButton;
    if (buttons & Qt::MiddleButton)
        flags |= MButton;
    if (modifiers & Qt::ShiftModifier)
        flags |= Shift;
    if (modifiers & Qt::ControlModifier)
        flags |= Ctrl;
    return flags;
}

bool CCanvasBeyondThreshold(const QPoint& press, const QPoint& p)
{
    // Example: press (10, 10) and pointer (12, 10) give dx 2 > 1, a drag; pointer (11, 11) stays a
    // click.
    return std::abs(p.x() - press.x()) > 1 || std::abs(p.y() - press.y()) > 1;
}

bool CCanvasGesture::Started() const
{
    if (const auto* move = As<CMoveGesture>())
        return move->Started();
    if (const auto* handle = As<CHandleDragGesture>())
        return handle->Started();
    if (const auto* band = As<CRubberBandGesture>())
        return band->Active();
    // Placement, canvas resize, cancelled and idle states never count as started.
    return false;
}

const CCanvasHitRecord* CCanvasGesture::DraggedHandle() const
{
    const auto* handle = As<CHandleDragGesture>();
    return handle ? &handle->Hit() : nullptr;
}

void CCanvasGesture::Reset()
{
    // Press and last points keep their values; only the state, flags, hit and pending click are
    // cleared.
    state = CIdleGesture();
    pressFlags = 0;
    lastFlags = 0;
    rightButton = false;
    hitRecord = CCanvasHitRecord();
    pendingClick.reset();
}
