#pragma once

#include "canvas/CCanvasHitTest.h"
#include "canvas/CCanvasResizeGesture.h"
#include "canvas/CHandleDragGesture.h"
#include "canvas/CMoveGesture.h"
#include "canvas/CPlacementGesture.h"
#include "canvas/CRubberBandGesture.h"

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <Qt>
#include <optional>
#include <variant>

// Mouse-message key flags as the canvas' gestures and the items see them.
namespace CCanvasMouseFlags {
enum : int {
    LButton = 0x1,
    RButton = 0x2,
    Shift = 0x4,
    Ctrl = 0x8,
    MButton = 0x10,
    Buttons = LButton | RButton | MButton,
    DoubleClick = 0x8000,      // added to the flags items get for a double click
};
// Flags of the buttons held and the Shift and Ctrl keys.
int From(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
} // namespace CCanvasMouseFlags

// A press counts as a drag once the pointer left the 3 x 3 window pixels
// around the press point.
bool CCanvasBeyondThreshold(const QPoint& press, const QPoint& p);

// No button is held in the window.
struct CIdleGesture
{
};

// A gesture cancelled with Escape while its button is still held: the rest
// of the drag does nothing until the release, which ends it quietly.
struct CCancelledGesture
{
};

// One mouse gesture of the canvas window, from the press to the release: the
// press that started it and what it is (exactly one of the gesture types).
// Window points are viewport pixels,
// canvas points canvas units.
struct CCanvasGesture
{
    using State = std::variant<CIdleGesture, CPlacementGesture, CHandleDragGesture, CCanvasResizeGesture,
                               CRubberBandGesture, CMoveGesture, CCancelledGesture>;

    State state;
    QPoint pressPoint;
    QPointF pressCanvasPoint;
    int pressFlags = 0;
    int lastFlags = 0;
    QPoint lastPoint;                  // last pointer position of the gesture
    bool rightButton = false;          // the held button is the right one
    CCanvasHitRecord hitRecord;        // index >= 0 item, -1 canvas frame, -2 nothing
    // The hit at the press when a click's effect on the selection waits for
    // the release (the pressed item was selected already): without a drag,
    // the release selects that item alone (with Ctrl, drops it).
    std::optional<CCanvasHitRecord> pendingClick;

    // A button is held in the window (any gesture but idle).
    bool IsActive() const { return !std::holds_alternative<CIdleGesture>(state); }
    template <typename T>
    T* As() { return std::get_if<T>(&state); }
    template <typename T>
    const T* As() const { return std::get_if<T>(&state); }
    // The gesture moved anything yet (a drag past the threshold that
    // changed or selected something).
    bool Started() const;
    // The item handle dragged, if the gesture is a handle drag.
    const CCanvasHitRecord* DraggedHandle() const;

    // Back to idle; an edit the gesture still held is taken back.
    void Reset();
};
