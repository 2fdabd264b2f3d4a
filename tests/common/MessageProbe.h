/*
 * Test helper installed as an event filter. It appends each private application message the
 * watched object receives to messages, in arrival order, and Of then picks out the messages of one
 * type.
 */
#pragma once

#include "platform/CAppMessage.h"

#include <QEvent>
#include <QList>
#include <QObject>

namespace plexa::test {

// Records the private messages a window receives (install as event filter).
class MessageProbe : public QObject
{
public:
    struct Message { int type; qintptr wParam; qintptr lParam; };
    QList<Message> messages;

    QList<Message> Of(int type) const
    {
        QList<Message> result;
        for (const Message& m : messages) {
            if (m.type == type)
                result.append(m);
        }
        return result;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only event types from UWM_COLOR_DIALOG_NOTIFY to UWM_RECOVER inclusive are cast to
        // CAppMessageEvent. Returning false lets every event reach the window as usual.
        if (event->type() >= QEvent::Type(CAppMessage::UWM_COLOR_DIALOG_NOTIFY)
            && event->type() <= QEvent::Type(CAppMessage::UWM_RECOVER)) {
            const auto* m = static_cast<CAppMessage::CAppMessageEvent*>(event);
            messages.append({m->Message(), m->wParam, m->lParam});
        }
        return false;
    }
};

} // namespace plexa::test
