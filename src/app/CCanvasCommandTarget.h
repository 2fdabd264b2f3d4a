/*
 * Passes the route's commands and state queries to the canvas control, and answers false for both
 * once that control has been destroyed.
 */
#pragma once

#include "app/CCommandTarget.h"
#include "canvas/CPlexaCtrl.h"

#include <QPointer>

// The canvas window's stop on the command route.
class CCanvasCommandTarget : public CCommandTarget
{
public:
    explicit CCanvasCommandTarget(CPlexaCtrl* canvas) : m_canvas(canvas) {}

    bool OnCommand(int id) override { return m_canvas && m_canvas->OnCommand(id); }
    bool UpdateCommandUI(int id, CCmdUI& ui) override { return m_canvas && m_canvas->UpdateCommandUI(id, ui); }

private:
    // QPointer becomes null when the control is deleted, so neither call can reach a dead window.
    QPointer<CPlexaCtrl> m_canvas;
};
