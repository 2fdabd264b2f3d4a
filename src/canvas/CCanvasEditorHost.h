#pragma once

#include "canvas/CCanvasGestureHost.h"
#include "canvas/CCanvasHitTest.h"
#include "items/CCustomDragFncParam.h"

#include <QPoint>
#include <QPointF>
#include <QString>
#include <optional>

class CHitTestParam;
class QMimeData;

// What the canvas editor needs from the window beyond what its gestures need:
// hit tests at window points, the status strip, the focus and the caret, the
// menus a release may open, and the system drag of a text. Window points are
// viewport pixels.
class CCanvasEditorHost : public CCanvasGestureHost
{
public:
    virtual QPointF WindowToCanvas(const QPointF& windowPoint) const = 0;
    // What lies under a window point, the selected items first.
    virtual CCanvasHitRecord HitTestAt(const QPoint& windowPoint, bool allItems) = 0;
    // The hit-test parameters items get for a press at a canvas point.
    virtual CHitTestParam MakeHitParam(const QPointF& canvasPoint) const = 0;
    // Sets the status strip's text; true when the strip must be repainted.
    virtual bool SetStatusText(const QString& text) = 0;
    // Repaints what the step recorded, or the whole window when `whole` or
    // when the step asked for it.
    virtual void FlushRepaint(bool whole) = 0;
    // Repaints the status strip at once (before a menu takes the screen).
    virtual void RepaintStatusNow() = 0;
    virtual void TakeFocus() = 0;
    // Puts the caret where the single selected text being edited has it.
    virtual void SyncCaret() = 0;
    // The cursor for the pointer at rest over a window point.
    virtual void ShowHoverCursor(const QPoint& windowPoint) = 0;
    // The context menu of item `index` (or of nothing, -2) at a window point.
    virtual void ShowContextMenu(int index, const QPoint& windowPoint) = 0;
    // The menu at the end of a right-button drag: true copy here, false move
    // here, nothing when the user took the drag back.
    virtual std::optional<bool> AskCopyOrMove(const QPoint& windowPoint) = 0;
    // Drags the text `data` (taken over) out of text item `index`, pressed at
    // window point `press`.
    virtual CDragOutOutcome DragTextOut(int index, QMimeData* data, const QPoint& press) = 0;

protected:
    ~CCanvasEditorHost() = default;
};
