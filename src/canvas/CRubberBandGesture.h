#pragma once

#include <QPointF>
#include <QRectF>
#include <vector>

class CCanvasGestureHost;
class CCData;

// Rubber-band selection: starting from the selection at the press, every item
// lying wholly inside `rect` flips its selected state. The selection list is
// rebuilt in index order.
void CCanvasApplyRubberBand(CCData& data, const std::vector<int>& savedSelection, const QRectF& rect);

// The rubber band between the press and the pointer (canvas units): never a
// negative width or height.
QRectF CCanvasRubberBandRect(const QPointF& press, const QPointF& p);

// A left-button drag that began on nothing: the band between the press and
// the pointer selects what lies inside it. It changes only the selection, so
// it opens no edit; cancelling gives back the selection it started from.
class CRubberBandGesture
{
public:
    bool Active() const { return m_active; }
    // The band in canvas units (empty until the drag starts).
    const QRectF& Rect() const { return m_rect; }
    // press, p in canvas units.
    void Step(CCanvasGestureHost& host, const QPointF& press, const QPointF& p, bool moved);
    void Release(CCanvasGestureHost& host);
    void Cancel(CCanvasGestureHost& host);

private:
    bool m_active = false;
    QRectF m_rect;
    std::vector<int> m_savedSelection;
};
