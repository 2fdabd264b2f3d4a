#pragma once

#include <QObject>
#include <QPointer>

class CGridSettings;
class QWidget;

// The application's look at input before any window sees it: Shift, Ctrl
// and Alt going down or up are told to every window of the main frame
// (CWindowNotice::CModifiersChanged with the Windows virtual key), and the Alt state is recorded for grid snapping. Wheel events need no
// help: Qt already gives them to the window under the pointer.
class CInputRouter : public QObject
{
    Q_OBJECT

public:
    static constexpr int VK_SHIFT = 0x10;
    static constexpr int VK_CONTROL = 0x11;
    static constexpr int VK_MENU = 0x12;

    CInputRouter(QWidget* mainFrame, CGridSettings& grid, QObject* parent = nullptr);

    // The virtual key of a Qt modifier key, or 0 for any other key.
    static int VirtualKeyFor(int qtKey);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Broadcast(int virtualKey, bool down);

    QPointer<QWidget> m_mainFrame;
    CGridSettings& m_grid;
};
