#pragma once

#include <QtGlobal>

class QWidget;

namespace CWindowBroadcast {

// Sends a private message (CAppMessage) to every descendant widget of `root`,
// parents before their children, as a window sends to all its descendants.
// `root` itself does not receive it.
void SendToDescendants(QWidget* root, int message, qintptr wParam = 0, qintptr lParam = 0);

} // namespace CWindowBroadcast
