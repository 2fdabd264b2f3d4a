#pragma once

// What the canvas window tells the view around it: the zoom its bar shows and
// the bars that follow the selection.
class CCanvasViewLink
{
public:
    virtual ~CCanvasViewLink() = default;

    // The canvas zoomed by itself (the wheel): the bar shows the new value.
    virtual void CanvasZoomChanged(double zoom) = 0;
    // The selection changed: whether anything is selected and the rotation
    // all selected items share (0 when they differ), hundredths of a degree.
    virtual void CanvasSelectionChanged(bool hasSelection, float commonRotation) = 0;
};
