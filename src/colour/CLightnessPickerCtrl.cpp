/*
 * Holds a one-pixel-wide image of 241 rows, lightness 240 down to 0 at the current hue and
 * saturation, which paintEvent stretches over the ramp area before drawing a triangle marker to
 * its right. A left press and any move while the button is held map the pointer row to a
 * lightness, move the marker and emit picked. The release, hiding the control or losing window
 * activation ends the drag, and m_tracking ensures released is emitted only once per drag.
 */
#include "CLightnessPickerCtrl.h"

#include "colour/CHlsColor.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

CLightnessPickerCtrl::CLightnessPickerCtrl(QWidget* parent)
    : QWidget(parent), m_ramp(1, kHeight, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("lightnessPicker"));
    setFixedSize(kRampWidth + kMarkerWidth, kHeight);
    BuildRamp();
}

int CLightnessPickerCtrl::LightnessAt(int y)
{
    // Row 0 is lightness 240 and row 240 is 0; a pointer above the bar (y −5) gives 240 and one
    // below it gives 0.
    return std::clamp(CHlsColor::kHlsMax - y, 0, CHlsColor::kHlsMax);
}

void CLightnessPickerCtrl::BuildRamp()
{
    for (int row = 0; row < kHeight; ++row)
        m_ramp.setPixel(0, row, 0xFF000000u | CHlsColor::ToRgb(m_hue, CHlsColor::kHlsMax - row, m_saturation));
}

void CLightnessPickerCtrl::SetHueSaturation(int hue, int saturation)
{
    // Rebuilding costs 241 conversions, so it is skipped when neither value changed.
    if (hue == m_hue && saturation == m_saturation)
        return;
    m_hue = hue;
    m_saturation = saturation;
    BuildRamp();
    update();
}

void CLightnessPickerCtrl::SetMarker(int lightness)
{
    if (lightness == m_lightness)
        return;
    m_lightness = lightness;
    update();
}

void CLightnessPickerCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.drawImage(QRect(0, 0, kRampWidth, kHeight), m_ramp);
    // The inverse of LightnessAt: L 240 puts the marker at row 0.
    const int y = CHlsColor::kHlsMax - std::clamp(m_lightness, 0, CHlsColor::kHlsMax);
    // The tip sits one pixel right of the ramp; the base is 8 pixels tall at the control's right
    // edge.
    const QPointF marker[] = {{double(kRampWidth + 1), double(y)},
                              {double(kRampWidth + kMarkerWidth), double(y - 4)},
                              {double(kRampWidth + kMarkerWidth), double(y + 4)}};
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::WindowText));
    painter.drawPolygon(marker, 3);
}

void CLightnessPickerCtrl::Pick(int y)
{
    const int lightness = LightnessAt(y);
    SetMarker(lightness);
    Q_EMIT picked(lightness);
}

void CLightnessPickerCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_tracking = true;
    Pick(event->position().toPoint().y());
}

void CLightnessPickerCtrl::mouseMoveEvent(QMouseEvent* event)
{
    // A move counts only after a press here and while the left button is still down.
    if (m_tracking && (event->buttons() & Qt::LeftButton))
        Pick(event->position().toPoint().y());
}

void CLightnessPickerCtrl::CancelTracking()
{
    // No drag in progress: nothing to end, so released is not emitted twice.
    if (!m_tracking)
        return;
    m_tracking = false;
    Q_EMIT released();
}

void CLightnessPickerCtrl::hideEvent(QHideEvent* event)
{
    CancelTracking();
    QWidget::hideEvent(event);
}

void CLightnessPickerCtrl::changeEvent(QEvent* event)
{
    // Once another window is active, this control may not receive the release.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        CancelTracking();
    QWidget::changeEvent(event);
}

void CLightnessPickerCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // A release after the drag was already cancelled emits nothing.
    if (event->button() != Qt::LeftButton || !m_tracking)
        return;
    m_tracking = false;
    Q_EMIT released();
}
