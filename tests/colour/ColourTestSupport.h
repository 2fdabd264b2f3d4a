#pragma once

// What the colour tests share: a palette host that refreshes the open
// dialogs as the application does, an owner that records every report, and
// mouse input with the button state of a real drag.
#include "app/CWindowBroadcast.h"
#include "colour/CColorPalette.h"
#include "colour/CColorPaletteHost.h"
#include "colour/CXColorDialogOwner.h"
#include "platform/CWindowNotice.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <vector>

namespace plexa::test {

// The application's side of the palette: an edit is counted and every window
// under `root` is told to refresh, once.
class CTestPaletteHost : public CColorPaletteHost
{
public:
    CColorPalette& Palette() override { return palette; }
    void PaletteEdited() override
    {
        ++edits;
        CWindowNotice::CPaletteChanged notice;
        CWindowBroadcast::SendToDescendants(root, notice);
    }

    CColorPalette palette;
    int edits = 0;
    QWidget* root = nullptr;
};

class CRecordingOwner : public CXColorDialogOwner
{
public:
    void OnColorDialogNotify(CXSelectColorDialog&, const CXColorDialogNotice& notice) override
    {
        notices.push_back(notice);
    }
    int Count(int state) const
    {
        int n = 0;
        for (const CXColorDialogNotice& notice : notices)
            n += notice.state == state ? 1 : 0;
        return n;
    }
    const CXColorDialogNotice* LastChanged() const
    {
        for (auto it = notices.rbegin(); it != notices.rend(); ++it) {
            if (it->state == CXColorDialogNotice::Changed)
                return &*it;
        }
        return nullptr;
    }

    std::vector<CXColorDialogNotice> notices;
};

inline void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& point, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(point), QPointF(widget->mapToGlobal(point)), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

// A left-button press at the first point, moves through the others with the
// button held, and the release at the last.
inline void LeftDrag(QWidget* widget, const std::vector<QPoint>& points,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    SendMouse(widget, QEvent::MouseButtonPress, points.front(), Qt::LeftButton, Qt::LeftButton, modifiers);
    for (size_t i = 1; i < points.size(); ++i)
        SendMouse(widget, QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton, modifiers);
    SendMouse(widget, QEvent::MouseButtonRelease, points.back(), Qt::LeftButton, Qt::NoButton, modifiers);
}

} // namespace plexa::test
