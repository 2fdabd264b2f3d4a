/*
 * Turns a colour sample into a button: a left press only sets a flag, and the matching left
 * release emits clicked with the command id when it lands inside the widget. Pointer enter and
 * leave toggle a hover flag that swaps the base frame for a highlight frame.
 */
#include "CClickableColorSampleCtrl.h"

#include <QMouseEvent>
#include <QPainter>

CClickableColorSampleCtrl::CClickableColorSampleCtrl(int commandId, QWidget* parent)
    : CXColorSampleCtrl(parent), m_commandId(commandId)
{
    setCursor(Qt::PointingHandCursor);
}

void CClickableColorSampleCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void CClickableColorSampleCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press that started here but is released outside the widget is dropped, as a push button
    // does.
    const bool click = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        Q_EMIT clicked(m_commandId);
}

void CClickableColorSampleCtrl::enterEvent(QEnterEvent*)
{
    m_hovered = true;
    update();
}

void CClickableColorSampleCtrl::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
}

void CClickableColorSampleCtrl::PaintFrame(QPainter& painter)
{
    if (!m_hovered) {
        CXColorSampleCtrl::PaintFrame(painter);
        return;
    }
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    // Inset by one pixel so the 2-pixel pen, centred on the rectangle's edge, stays inside the
    // widget.
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}
