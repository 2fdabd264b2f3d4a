/*
 * Paints a colour record over an optional checker. SetSpec and SetEmpty store state and schedule a
 * repaint. paintEvent fills the window colour, then the checker when the record has transparency,
 * then the record's brush, and finally calls the virtual PaintFrame. A background-changed window
 * notice only triggers a repaint.
 */
#include "CXColorSampleCtrl.h"

#include "colour/CCheckerBackground.h"
#include "platform/CWindowNotice.h"

#include <QPainter>

CXColorSampleCtrl::CXColorSampleCtrl(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CXColorSampleCtrl::SetSpec(const CCColorSpec& spec)
{
    // Setting the same record while the sample is empty still clears the empty flag: SetSpec
    // always makes the sample non-empty.
    if (m_spec == spec && !m_empty)
        return;
    m_spec = spec;
    m_empty = false;
    update();
}

void CXColorSampleCtrl::SetEmpty(bool empty)
{
    if (m_empty == empty)
        return;
    m_empty = empty;
    update();
}

void CXColorSampleCtrl::SetCheckerBackground(std::shared_ptr<const CCheckerBackground> background)
{
    m_background = std::move(background);
    update();
}

bool CXColorSampleCtrl::HasTransparency(const CCColorSpec& spec)
{
    // A solid colour lets the background through unless its alpha byte is 0xFF.
    if (spec.kind == CCColorSpec::Solid)
        return (spec.color >> 24) != 0xFF;
    // Kinds other than solid and linear gradient always get the checker.
    if (spec.kind != CCColorSpec::LinearGradient)
        return true;
    // A gradient shows the background if any stop's alpha is below 0xFF.
    for (const CCColorSpec::CGradPoint& point : spec.NormalizedStops()) {
        if ((point.color >> 24) != 0xFF)
            return true;
    }
    return false;
}

bool CXColorSampleCtrl::event(QEvent* event)
{
    if (event->type() == CWindowNotice::CBackgroundChanged::kType) {
        update();
        // Handled here, so the base does not see the notice.
        return true;
    }
    return QWidget::event(event);
}

void CXColorSampleCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (!m_empty) {
        if (HasTransparency(m_spec)) {
            // Without presets the checker is light grey and white.
            const CCheckerPreset preset = m_background
                ? m_background->Current()
                : CCheckerPreset{QString(), QColor(0xCC, 0xCC, 0xCC), QColor(0xFF, 0xFF, 0xFF)};
            painter.fillRect(rect(), QBrush(CCheckerBackground::MakeTile(preset, kCheckerCell)));
        }
        painter.fillRect(rect(), m_spec.CreateBrush(QRectF(-0.5, -0.5, width(), height()), 0.0f));
    }
    PaintFrame(painter);
}

void CXColorSampleCtrl::PaintFrame(QPainter& painter)
{
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(Qt::NoBrush);
    // Shrunk by one pixel so that the right and bottom lines of the 1-pixel frame fall inside the
    // widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
