#pragma once

#include "canvas/CCanvasHitTest.h"
#include "document/CEditTransaction.h"

#include <QPointF>

class CCanvasGestureHost;
struct CCKeyInput;

// Dragging what the single selected item answered for a press on it: a
// handle, a point of a line, the selection inside a text. The item tracks the
// drag itself; an item that asked for an undo step (`undoOnFirstMove`) gets
// its edit, with the item cloned, once the drag would change it, and a text
// selection drag changes nothing. Cancelling takes the edit back.
class CHandleDragGesture
{
public:
    CHandleDragGesture(const CCanvasHitRecord& hit, bool undoOnFirstMove) : m_hit(hit), m_undoOnFirstMove(undoOnFirstMove) {}

    const CCanvasHitRecord& Hit() const { return m_hit; }
    bool Started() const { return m_started; }
    // p in canvas units; flags as the press (CCanvasMouseFlags).
    void Step(CCanvasGestureHost& host, const QPointF& p, int flags, int previousFlags, bool moved);
    // A key while the button is held (Ctrl adds a corner to a line); true
    // when the item took it.
    bool Key(CCanvasGestureHost& host, const CCKeyInput& key);
    void Release(CCanvasGestureHost& host);

private:
    // Opens the edit the item asked for; false when it asked for none.
    bool OpenEdit(CCanvasGestureHost& host);

    CCanvasHitRecord m_hit;
    bool m_undoOnFirstMove = false;
    bool m_started = false;
    CEditTransaction m_edit;
};
