#include "CWindowBroadcast.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace CWindowBroadcast {

void SendToDescendants(QWidget* root, QEvent& notice)
{
    if (!root)
        return;
    // A receiver may close or delete widgets; only those still alive hear it.
    QList<QPointer<QWidget>> receivers;
    for (QWidget* widget : root->findChildren<QWidget*>())
        receivers.append(widget);
    for (const QPointer<QWidget>& widget : receivers) {
        if (widget)
            QCoreApplication::sendEvent(widget, &notice);
    }
}

} // namespace CWindowBroadcast
