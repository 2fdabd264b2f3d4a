#include "CWindowBroadcast.h"

#include "platform/CAppMessage.h"

#include <QPointer>
#include <QWidget>

namespace CWindowBroadcast {

void SendToDescendants(QWidget* root, int message, qintptr wParam, qintptr lParam)
{
    if (!root)
        return;
    // A receiver may close or delete widgets; only those still alive hear it.
    QList<QPointer<QWidget>> receivers;
    for (QWidget* widget : root->findChildren<QWidget*>())
        receivers.append(widget);
    for (const QPointer<QWidget>& widget : receivers) {
        if (widget)
            CAppMessage::Send(widget, message, wParam, lParam);
    }
}

} // namespace CWindowBroadcast
