#pragma once

#include <QPointF>
#include <memory>

class CCData;
class CHitTestResultItem;
class QPainter;

// What is under a point of the canvas: the winning item's answer and index,
// or a canvas resize handle (index -1), or nothing (index -2).
struct CCanvasHitRecord
{
    static constexpr int kNothing = -2;
    static constexpr int kCanvasFrame = -1;

    std::shared_ptr<CHitTestResultItem> result;
    int index = kNothing;
    int canvasHandle = 0;      // CCData::CanvasHandle while index is kCanvasFrame
    int cursor = 0;            // the canvas' cursor number
};

// The two hit-test passes over a drawing. Pass A asks every item without its
// handles, top first, and the first answer wins; it sees nothing outside the
// canvas. Pass B asks the selected items with their handles and keeps the
// nearest; with nothing selected it asks the canvas frame's resize handles.
class CCanvasHitTest
{
public:
    // p in canvas coordinates, tolerance in canvas pixels, zoom in percent.
    static CCanvasHitRecord Run(const CCData& data, const QPointF& p, double tolerance, double zoom,
                                QPainter* measuring, bool allItems);
};
