#include "CCanvasResizeGesture.h"

#include "canvas/CCanvasGestureHost.h"
#include "document/CPlexaDoc.h"
#include "items/CIPUP.h"
#include "model/CCData.h"

void CCanvasResizeGesture::Step(CCanvasGestureHost& host, const QPointF& travel, bool moved)
{
    if (!m_edit.IsOpen()) {
        if (!moved || !host.Document().GetData()->WouldResizeChange(m_handle, travel.x(), travel.y()))
            return;
        m_edit = host.Document().OpenEdit(CCChangeKind::NewStep);
        m_edit.Data().BeginResize();
    }
    m_edit.Data().UpdateResize(m_handle, travel.x(), travel.y());
    host.RequestFullRepaint();
    host.SetGestureCursor(m_cursor);
}

void CCanvasResizeGesture::Release(CCanvasGestureHost& host)
{
    if (!m_edit.IsOpen())
        return;
    const auto result = m_edit.Data().ApplyResize(m_edit.Continues());
    if (result && result->changed) {
        host.CanvasSizeChanged();
        host.RequestFullRepaint();
    }
    m_edit.Commit();
}

void CCanvasResizeGesture::Cancel(CCanvasGestureHost& host)
{
    if (m_edit.IsOpen())
        m_edit.Data().CancelResize();
    m_edit.Abandon();
    host.RequestFullRepaint();
}
