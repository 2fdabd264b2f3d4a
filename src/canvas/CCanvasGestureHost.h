#pragma once

#include "model/CCGlueLinks.h"

#include <QRectF>
#include <optional>

class CPlexaDoc;

// What a mouse gesture needs from the window it runs in. Gestures work in
// canvas units on the document's drawing; the window maps the pointer to the
// canvas, repaints what the gestures record once their step is done and shows
// their cursors.
class CCanvasGestureHost
{
public:
    virtual CPlexaDoc& Document() const = 0;
    // Percent; handles and hit tolerances keep their size in window pixels.
    virtual double Zoom() const = 0;
    // Repaints, after the step, what item `index` covers now with its handles
    // (call it before and after the item changes).
    virtual void RecordItemRect(int index) = 0;
    // Repaints a canvas rectangle (canvas units) after the step.
    virtual void RecordCanvasRect(const QRectF& rect) = 0;
    // Repaints the whole window after the step.
    virtual void RequestFullRepaint() = 0;
    // Shows a cursor of the canvas' cursor set (CCCursor numbers).
    virtual void SetGestureCursor(int cursor) = 0;
    // The item list or the selection changed under the gesture: the window's
    // cache of the items below the selection and the view bars follow.
    virtual void SelectionChanged() = 0;
    // Tells the document's listeners (panels, view bars) what the step
    // changed (CPlexaDoc view hints); the window repaints it itself.
    virtual void AnnounceChange(int hint) = 0;
    // The canvas changed its size: the scroll range follows.
    virtual void CanvasSizeChanged() = 0;
    // Shows the connection points of the target's item, its glue point
    // highlighted (none: hides them).
    virtual void ShowConnectionPoints(const std::optional<CCGlueLinks::CConnectionTarget>& target) = 0;

protected:
    ~CCanvasGestureHost() = default;
};
