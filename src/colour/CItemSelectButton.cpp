/*
 * A palette picture button whose look depends on three flags (hovered, pressed, chosen), each of
 * which repaints the button when it changes. A left press sets pressed. The matching release
 * clears it and emits the command id only when the pointer is still inside.
 */
#include "CItemSelectButton.h"

#include <QMouseEvent>
#include <QPainter>

CItemSelectButton::CItemSelectButton(int commandId, const QPixmap& picture, QWidget* parent)
    : QWidget(parent), m_commandId(commandId), m_picture(picture)
{
    // paintEvent fills the whole rectangle first, so Qt need not clear the background beforehand.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CItemSelectButton::SetColors(const QColor& background, const QColor& normal, const QColor& highlight)
{
    m_background = background;
    m_normal = normal;
    m_highlight = highlight;
    update();
}

void CItemSelectButton::SetHighlighted(bool highlighted)
{
    // Unchanged state: skips the repaint.
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void CItemSelectButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    if (!m_picture.isNull()) {
        const QSizeF size = m_picture.deviceIndependentSize();
        // Centred in device-independent pixels, so a high-density picture is placed by its logical
        // size.
        painter.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), m_picture);
    }
    const bool strong = m_hovered || m_pressed || m_highlighted;
    const int line = strong ? 3 : 1;
    painter.setPen(QPen(strong ? m_highlight : m_normal, line, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the path, so insetting by half its width keeps the whole line inside:
    // a 3-pixel line is inset by 1.5.
    const double inset = line / 2.0;
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

void CItemSelectButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    update();
}

void CItemSelectButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A release with no left press on this button (the press began elsewhere) is ignored.
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    update();
    // Releasing outside the button cancels the click: the frame goes back to normal and nothing is
    // emitted.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT commandClicked(m_commandId);
}

void CItemSelectButton::enterEvent(QEnterEvent*)
{
    m_hovered = true;
    update();
}

void CItemSelectButton::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
}
