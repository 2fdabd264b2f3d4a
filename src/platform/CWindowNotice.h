#pragma once

#include <QEvent>

// Notices that must reach every window of the main window (the main window
// sends them to all its descendants, CWindowBroadcast). Each is an event type
// of its own with typed fields; a window that has nothing to do with one lets
// it pass. The type numbers lie in Qt's user event range.
namespace CWindowNotice {

// The checker behind colour samples changed (another preset chosen);
// `presetsChanged`: the list of presets itself changed too.
class CBackgroundChanged : public QEvent
{
public:
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 0x67);
    explicit CBackgroundChanged(bool presetsChanged) : QEvent(kType), presetsChanged(presetsChanged) {}
    const bool presetsChanged;
};

// Shift, Ctrl or Alt went down or up anywhere in the program (the Windows
// virtual key: 0x10, 0x11 or 0x12), so a running drag can follow it.
class CModifiersChanged : public QEvent
{
public:
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 0x6F);
    CModifiersChanged(int virtualKey, bool down) : QEvent(kType), virtualKey(virtualKey), down(down) {}
    const int virtualKey;
    const bool down;
};

// The pointer entered or left the program's windows.
class CPointerOverApp : public QEvent
{
public:
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 0x73);
    explicit CPointerOverApp(bool over) : QEvent(kType), over(over) {}
    const bool over;
};

// The shared colour palette changed (in this instance or another): open
// colour dialogs show it anew.
class CPaletteChanged : public QEvent
{
public:
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 0x76);
    CPaletteChanged() : QEvent(kType) {}
};

// The grid's lattice was shown or hidden (表示 > グリッドを表示), or the
// lattice itself changed: the canvas windows draw anew.
class CGridShownChanged : public QEvent
{
public:
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 0x79);
    CGridShownChanged() : QEvent(kType) {}
};

} // namespace CWindowNotice
