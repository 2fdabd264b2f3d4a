#pragma once

#include <QBrush>
#include <QFont>
#include <QPen>

// Pens, brushes, sizes and the status font with which the canvas and the
// items draw everything that is not part of the drawing itself: frames,
// handles, caret, rubber band, status strip. One record per process, made on
// first use (after the application object exists). Sizes are window pixels;
// dash lengths and offsets are in units of the pen width.
class CDrawResources
{
public:
    static const CDrawResources& Get();

    float dashUnit = 5.0f;
    QPen selectionBlackPen;          // 1 px, dash 5 on 5
    QPen selectionWhitePen;          // 1 px, dash 5 on 5, offset 5
    float handleSize = 10.0f;
    QPen handlePen;                  // black 1 px
    QBrush handleBrush;              // white
    QPen controlPointPen;            // black 1 px
    QBrush highlightedBrush;         // primary control points, highlighted line handles
    QBrush secondaryControlPointBrush;
    QBrush textSelectionBrush;
    QBrush caretOnBrush;
    QBrush caretOffBrush;
    float caretWidth = 2.0f;
    QBrush rubberBandBrush;
    QBrush selectedBrush;            // selected points of lines
    QPen selectedSegmentCyanPen;     // 2 px, dash 2.5 on 2.5
    QPen selectedSegmentBlackPen;    // 2 px, dash 2.5 on 2.5, offset 2.5
    float handleOutlineAllowance = 2.0f;
    float statusFontSize = 14.0f;
    QFont statusFont;                // "メイリオ", 14 px
    QBrush statusStripBrush;
    QBrush statusTextBrush;

private:
    CDrawResources();
};
