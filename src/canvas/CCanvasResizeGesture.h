#pragma once

#include "document/CEditTransaction.h"

#include <QPointF>

class CCanvasGestureHost;

// Dragging one of the eight handles of the canvas border (shown while nothing
// is selected): the canvas edge or corner follows the pointer, and the release
// makes the proposed rectangle the canvas, as one undo step. Items keep their
// place on the page when the top or left edge moves.
class CCanvasResizeGesture
{
public:
    CCanvasResizeGesture(int handle, int cursor) : m_handle(handle), m_cursor(cursor) {}

    // travel: the pointer's travel since the press, in canvas units.
    void Step(CCanvasGestureHost& host, const QPointF& travel, bool moved);
    void Release(CCanvasGestureHost& host);
    // Drops the proposed rectangle; the edit is taken back with the gesture.
    void Cancel(CCanvasGestureHost& host);

private:
    int m_handle = 0;          // CCData::CanvasHandle
    int m_cursor = 0;
    CEditTransaction m_edit;
};
