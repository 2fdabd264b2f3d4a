#include "CInputRouter.h"

#include "app/CWindowBroadcast.h"
#include "items/CGridSettings.h"
#include "platform/CWindowNotice.h"

#include <QKeyEvent>
#include <QWidget>

CInputRouter::CInputRouter(QWidget* mainFrame, CGridSettings& grid, QObject* parent)
    : QObject(parent), m_mainFrame(mainFrame), m_grid(grid)
{
}

int CInputRouter::VirtualKeyFor(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return VK_MENU;
    default: return 0;
    }
}

void CInputRouter::Broadcast(int virtualKey, bool down)
{
    if (virtualKey == VK_MENU)
        m_grid.altHeld = down;
    CWindowNotice::CModifiersChanged notice(virtualKey, down);
    CWindowBroadcast::SendToDescendants(m_mainFrame, notice);
}

bool CInputRouter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // A key passes the application's filter once per widget it is offered
        // to; the top-level window sees it first and exactly once.
        if (!watched->isWindowType())
            break;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->isAutoRepeat())
            break;
        if (const int vk = VirtualKeyFor(key->key()))
            Broadcast(vk, event->type() == QEvent::KeyPress);
        break;
    }
    case QEvent::ApplicationDeactivate:
        // Alt released in another program (Alt+Tab) never reaches us: let go
        // of it, or the grid would stay inverted on return.
        if (m_grid.altHeld)
            Broadcast(VK_MENU, false);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
