/*
 * Renders a fixed hue/saturation field once and lets the user pick from it by pressing and
 * dragging. The constructor draws the field at half lightness; paint copies it and draws a cross
 * at the marker. Mouse input converts the pointer through HueAt and SaturationAt, moves the marker
 * and emits picked. A release, a hide or a loss of activation ends the drag with a single
 * released.
 */
#include "CColorPickerCtrl.h"

#include "colour/CHlsColor.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

CColorPickerCtrl::CColorPickerCtrl(QWidget* parent)
    : QWidget(parent), m_field(kWidth, kHeight, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("colorPicker"));
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::CrossCursor);
    // Column x holds hue x and row y saturation 240 − y, the same mapping HueAt and SaturationAt
    // use, so a pick gives the colour drawn under the pointer.
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(m_field.scanLine(y));
        for (int x = 0; x < kWidth; ++x)
            row[x] = 0xFF000000u | CHlsColor::ToRgb(x, CHlsColor::kHlsMax / 2, SaturationAt(y));
    }
}

int CColorPickerCtrl::HueAt(int x)
{
    return std::clamp(x, 0, CHlsColor::kHlsMax - 1);
}

int CColorPickerCtrl::SaturationAt(int y)
{
    return std::clamp(CHlsColor::kHlsMax - y, 0, CHlsColor::kHlsMax);
}

void CColorPickerCtrl::SetMarker(int hue, int saturation)
{
    // Unchanged values skip the repaint.
    if (hue == m_hue && saturation == m_saturation)
        return;
    m_hue = hue;
    m_saturation = saturation;
    update();
}

void CColorPickerCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_field);
    // A cross in black and white, visible on every colour of the field.
    const int x = std::clamp(m_hue, 0, kWidth - 1);
    // Saturation back to a row: S = 240 at row 0 and S = 0 at row 240.
    const int y = CHlsColor::kHlsMax - std::clamp(m_saturation, 0, CHlsColor::kHlsMax);
    // Black, then white one pixel down and right; the arms leave the pixels within two of the
    // centre uncovered, so the picked colour stays visible.
    for (const auto& [color, offset] : {std::pair{Qt::black, 0}, std::pair{Qt::white, 1}}) {
        painter.setPen(color);
        painter.drawLine(x - 8 + offset, y + offset, x - 3 + offset, y + offset);
        painter.drawLine(x + 3 + offset, y + offset, x + 8 + offset, y + offset);
        painter.drawLine(x + offset, y - 8 + offset, x + offset, y - 3 + offset);
        painter.drawLine(x + offset, y + 3 + offset, x + offset, y + 8 + offset);
    }
}

void CColorPickerCtrl::Pick(const QPoint& point)
{
    const int hue = HueAt(point.x());
    const int saturation = SaturationAt(point.y());
    // The marker moves before the signal, so a receiver that reads MarkerHue sees the new place.
    SetMarker(hue, saturation);
    Q_EMIT picked(hue, saturation);
}

void CColorPickerCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_tracking = true;
    Pick(event->position().toPoint());
}

void CColorPickerCtrl::mouseMoveEvent(QMouseEvent* event)
{
    // buttons() is the held state, not the button that changed; tracking must have begun with a
    // press on this widget.
    if (m_tracking && (event->buttons() & Qt::LeftButton))
        Pick(event->position().toPoint());
}

void CColorPickerCtrl::CancelTracking()
{
    if (!m_tracking)
        return;
    m_tracking = false;
    // Emits only while a drag is active, so a hide after a normal release gives no second
    // released.
    Q_EMIT released();
}

void CColorPickerCtrl::hideEvent(QHideEvent* event)
{
    CancelTracking();
    QWidget::hideEvent(event);
}

void CColorPickerCtrl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        CancelTracking();
    QWidget::changeEvent(event);
}

void CColorPickerCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // A release without a press here (e.g. after CancelTracking) does nothing, so each drag emits
    // released once.
    if (event->button() != Qt::LeftButton || !m_tracking)
        return;
    m_tracking = false;
    Q_EMIT released();
}
