#pragma once

#include "canvas/CCanvasGesture.h"
#include "items/CCustomDragFncParam.h"
#include "items/COnMouseSelectResultItem.h"

#include <QPoint>
#include <QPointF>
#include <QString>
#include <optional>

class CCanvasEditorHost;
struct CCKeyInput;

// The mouse editing of the canvas, with no widget in it: a press, the moves
// while the button is held and the release make one gesture — placing a new
// item, dragging a handle of an item or of the canvas border, a rubber band,
// or moving and copying the selection (CCanvasGesture holds exactly one of
// them). Items answer what a press or a drag step does to them; each gesture
// holds its own edit of the drawing. The window turns Qt's events into these
// calls (window points in viewport pixels) and repaints what the host
// interface asks for.
class CCanvasEditor
{
public:
    // The status strip's text while the selection is dragged.
    static const QString kMoveStatus;

    explicit CCanvasEditor(CCanvasEditorHost& host) : m_host(host) {}

    const CCanvasGesture& Gesture() const { return m_gesture; }
    // Inside a release (whose menus take the focus and the pointer).
    bool IsReleasing() const { return m_releasing; }

    void Press(const QPoint& p, int flags, bool doubleClick);
    void Move(const QPoint& p, int flags);
    // `interrupted`: the window lost the pointer or the focus; the gesture
    // ends as a release at the last position, without menus.
    void Release(const QPoint& p, int flags, bool interrupted);
    // A release at the last position (lost capture, focus loss).
    void Interrupt();
    // Escape while a button is held: the gesture is taken back whole (items
    // where they were, no undo step, the modified mark as before the press)
    // and the rest of the drag does nothing until the release. False when no
    // gesture runs.
    bool Cancel();
    // Shift, Ctrl or Alt went down or up (Windows virtual keys): a running
    // gesture steps again at the last position.
    void ModifiersChanged(int virtualKey, bool down);
    // A key while the button is held goes to the gesture (Ctrl adds a corner
    // to a line); true when it took it.
    bool Key(const CCKeyInput& key);

    // A left-button move of the selection whose pointer left the program's
    // window may turn into a system drag.
    bool CanDragOut() const;
    // Takes the move back whole and ends the gesture for the system drag;
    // answers the canvas point of the press and the flags of the last step,
    // so that a drop back onto this canvas can be the move it began as.
    struct CDragOutStart
    {
        QPointF pressCanvasPoint;
        int flags = 0;
    };
    CDragOutStart BeginDragOut();

private:
    // Takes the item by value: using the tool up drops the document's hold.
    void StartPlacement(std::shared_ptr<CCItem> item, bool& statusChanged);
    // What an item does at once for a press on it, instead of a gesture.
    struct CItemAction
    {
        COnMouseSelectResultItem::Action run;
        CCustomDragFncParam param;
    };
    // A press on an item: starts a handle drag or a move, or answers the
    // item's action.
    std::optional<CItemAction> PressItem(const QPoint& p, int itemFlags, bool& selectionChanged,
                                         bool& statusChanged);
    void RecordSelectedRects();
    // The effect of a click that waited for the release; true (the
    // selection is announced again).
    bool ApplyPendingClick();
    void AnnounceSelectionChange();
    void RepaintAfterGesture(bool hadSelection, bool statusChanged);
    void Step(const QPointF& c, int flags, bool moved);

    CCanvasEditorHost& m_host;
    CCanvasGesture m_gesture;
    int m_modifierSnapshot = 0;    // Shift and Ctrl flags, Alt as 0x20
    bool m_releasing = false;
    QPoint m_lastHover{-1, -1};    // last pointer position with no button held
};
