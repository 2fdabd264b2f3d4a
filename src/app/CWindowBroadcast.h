#pragma once

class QEvent;
class QWidget;

namespace CWindowBroadcast {

// Sends `notice` (a CWindowNotice) to every descendant widget of `root`,
// parents before their children, as a window sends to all its descendants.
// `root` itself does not receive it.
void SendToDescendants(QWidget* root, QEvent& notice);

} // namespace CWindowBroadcast
