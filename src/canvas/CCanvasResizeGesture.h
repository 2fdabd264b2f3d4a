#pragma once

#include "document/CEditTransaction.h"
#include "model/CCData.h"

#include <QPointF>
#include <QRectF>
#include <optional>

class CCanvasGestureHost;

// Dragging one of the eight handles of the canvas border (shown while nothing
// is selected): the proposed canvas follows the pointer (the window shows it,
// the drawing keeps its size), and the release makes it the canvas, as one
// undo step. Items keep their place on the page when the top or left edge
// moves.
class CCanvasResizeGesture
{
public:
    CCanvasResizeGesture(int handle, int cursor) : m_handle(handle), m_cursor(cursor) {}

    // travel: the pointer's travel since the press, in canvas units.
    void Step(CCanvasGestureHost& host, const QPointF& travel, bool moved);
    void Release(CCanvasGestureHost& host);
    // Drops the proposed rectangle; the edit is taken back with the gesture.
    void Cancel(CCanvasGestureHost& host);
    // The canvas rectangle the drag proposes (canvas units), once it started.
    std::optional<QRectF> ProposedRect() const;

private:
    int m_handle = 0;          // CCData::CanvasHandle
    int m_cursor = 0;
    std::optional<CCanvasEdges> m_proposed;
    CEditTransaction m_edit;
};
