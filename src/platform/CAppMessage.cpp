/*
 * Sends an application message as an event straight to its receiver, without queuing it.
 */
#include "CAppMessage.h"

#include <QCoreApplication>

namespace CAppMessage {

bool Send(QObject* target, int message, qintptr wParam, qintptr lParam)
{
    if (!target)
        return false;
    CAppMessageEvent event(message, wParam, lParam);
    return QCoreApplication::sendEvent(target, &event);
}

} // namespace CAppMessage
