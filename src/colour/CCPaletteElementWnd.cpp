/*
 * Turns mouse presses, releases and moves on one palette cell into cellEvent signals tagged with
 * the cell's id; the cell starts empty.
 */
#include "CCPaletteElementWnd.h"

#include <QMouseEvent>

CCPaletteElementWnd::CCPaletteElementWnd(int index, QWidget* parent) : CXColorSampleCtrl(parent), m_index(index)
{
    setObjectName(QStringLiteral("paletteCell%1").arg(index));
    SetEmpty(true);
}

void CCPaletteElementWnd::mousePressEvent(QMouseEvent* event)
{
    // Buttons other than left and right send nothing.
    if (event->button() == Qt::LeftButton)
        Q_EMIT cellEvent(CellId(), LeftDown);
    else if (event->button() == Qt::RightButton)
        Q_EMIT cellEvent(CellId(), RightDown);
}

void CCPaletteElementWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT cellEvent(CellId(), LeftUp);
    else if (event->button() == Qt::RightButton)
        Q_EMIT cellEvent(CellId(), RightUp);
}

void CCPaletteElementWnd::mouseMoveEvent(QMouseEvent*)
{
    // Moves are reported whatever button is held; Qt delivers them only during a press unless
    // mouse tracking is on.
    Q_EMIT cellEvent(CellId(), Move);
}
