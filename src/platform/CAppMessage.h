#pragma once

#include <QEvent>
#include <QtGlobal>

class QObject;

// Private messages between the program's windows. Each keeps its number
// (WM_APP + n) and travels as a QEvent of that type; the numbers lie in Qt's
// user event range, so they never collide with Qt's own events.
namespace CAppMessage {

constexpr int WM_APP = 0x8000;

enum : int {
    UWM_COLOR_DIALOG_NOTIFY = WM_APP + 0x65,
    UWM_RESTORE_PLACEMENT = WM_APP + 0x66,
    UWM_BACKGROUND_CHANGED = WM_APP + 0x67,
    UWM_ZOOM_CHANGED = WM_APP + 0x68,
    UWM_SCALE_SELECTION = WM_APP + 0x69,
    UWM_ROTATE_SELECTION = WM_APP + 0x6A,
    UWM_RECORD_VIEW_STATE = WM_APP + 0x6B,
    UWM_RESTORE_VIEW_STATE = WM_APP + 0x6C,
    UWM_CHANGE_BEGUN = WM_APP + 0x6D,
    UWM_CHANGE_ENDED = WM_APP + 0x6E,
    UWM_MODIFIERS_CHANGED = WM_APP + 0x6F,
    UWM_GRID_CHANGED = WM_APP + 0x70,
    UWM_GET_CANVAS_WINDOW = WM_APP + 0x71,
    UWM_APPLY_PROPERTY = WM_APP + 0x72,
    UWM_POINTER_OVER_APP = WM_APP + 0x73,
    UWM_SLIDER_TRACKING = WM_APP + 0x74,
    UWM_SET_CLIPBOARD_DATA = WM_APP + 0x75,
    UWM_COLOR_DIALOG_REFRESH = WM_APP + 0x76,
    UWM_RECOVER = WM_APP + 0x77,
};

static_assert(int(UWM_COLOR_DIALOG_NOTIFY) >= int(QEvent::User) && int(UWM_RECOVER) <= int(QEvent::MaxUser));

// One message with its two parameters.
class CAppMessageEvent : public QEvent
{
public:
    CAppMessageEvent(int message, qintptr wParam = 0, qintptr lParam = 0)
        : QEvent(static_cast<QEvent::Type>(message)), wParam(wParam), lParam(lParam)
    {
    }

    int Message() const { return static_cast<int>(type()); }

    qintptr wParam;
    qintptr lParam;
};

// Delivers the message synchronously; a null target is ignored. Answers
// whether the receiver accepted it.
bool Send(QObject* target, int message, qintptr wParam = 0, qintptr lParam = 0);

} // namespace CAppMessage
