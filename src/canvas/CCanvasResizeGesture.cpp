/*
 * Drives a drag of the canvas border. Step opens one undoable edit only once the travel would
 * change the canvas, then recomputes the proposed edges from that edit's data for the preview.
 * Release applies them and commits; Cancel drops them and abandons the edit.
 */
#include "CCanvasResizeGesture.h"

#include "canvas/CCanvasGestureHost.h"
#include "document/CPlexaDoc.h"
#include "items/CIPUP.h"
#include "model/CCData.h"

void CCanvasResizeGesture::Step(CCanvasGestureHost& host, const QPointF& travel, bool moved)
{
    if (!m_edit.IsOpen()) {
        // An unmoved press, or travel that leaves the edges as they are, opens no edit, so a click
        // adds no undo step.
        if (!moved || !host.Document().GetData()->WouldResizeChange(m_handle, travel.x(), travel.y()))
            return;
        m_edit = host.Document().OpenEdit(CCChangeKind::NewStep);
    }
    m_proposed = m_edit.Data().ResizedEdges(m_handle, travel.x(), travel.y());
    host.RequestFullRepaint();
    host.SetGestureCursor(m_cursor);
}

void CCanvasResizeGesture::Release(CCanvasGestureHost& host)
{
    if (!m_edit.IsOpen() || !m_proposed)
        return;
    const auto result = m_edit.Data().ApplyResize(*m_proposed, m_edit.Continues());
    m_proposed.reset();
    if (result && result->changed) {
        host.CanvasSizeChanged();
        host.RequestFullRepaint();
    }
    m_edit.Commit();
}

std::optional<QRectF> CCanvasResizeGesture::ProposedRect() const
{
    return m_proposed ? std::optional<QRectF>(m_proposed->CanvasRect()) : std::nullopt;
}

void CCanvasResizeGesture::Cancel(CCanvasGestureHost& host)
{
    m_proposed.reset();
    m_edit.Abandon();
    host.RequestFullRepaint();
}
