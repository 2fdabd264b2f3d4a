/*
 * Keeps a line edit and a vertical scroll bar showing one resize value in hundredths of a percent.
 * Typing or moving the bar updates the other control, and SendScale reports the change as a
 * factor. m_internalUpdate counts writes made by the code itself, so valueChanged raised by those
 * writes is not taken for a user move.
 */
#include "CPlexaViewBar2.h"

#include "canvas/CViewBarValues.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

CPlexaViewBar2::CPlexaViewBar2(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CPlexaViewBar2"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 4, 2, 4);
    auto* caption = new QLabel(QStringLiteral("リサイズ"), this);
    caption->setWordWrap(true);
    layout->addWidget(caption);
    m_bar = new QScrollBar(Qt::Vertical, this);
    m_bar->setObjectName(QStringLiteral("resizeBar"));
    m_bar->setRange(0, CViewBarValues::kResizeRange);
    m_bar->setSingleStep(CViewBarValues::kResizeLineStep);
    m_bar->setPageStep(CViewBarValues::kResizePageStep);
    // The scroll bar stretches; the edit keeps its place at the bottom.
    layout->addWidget(m_bar, 1, Qt::AlignHCenter);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("resizeEdit"));
    m_edit->setMaximumWidth(64);
    layout->addWidget(m_edit);

    connect(m_edit, &QLineEdit::textEdited, this, &CPlexaViewBar2::OnTyped);
    connect(m_bar, &QScrollBar::valueChanged, this, &CPlexaViewBar2::OnBar);
    // Press and release bracket a drag: while the slider is held, bar moves are sent as steps that
    // do not end the series.
    connect(m_bar, &QScrollBar::sliderPressed, this, [this] { m_tracking = true; });
    connect(m_bar, &QScrollBar::sliderReleased, this, [this] { m_tracking = false; });
    Refresh();
}

void CPlexaViewBar2::SetSelection(bool hasSelection)
{
    SetState(hasSelection, CViewBarValues::kResizeNeutral);
}

void CPlexaViewBar2::SetState(bool hasSelection, float value)
{
    m_hasSelection = hasSelection;
    m_value = value;
    Refresh();
}

void CPlexaViewBar2::Refresh()
{
    // With no selection, the edit is blank and the bar rests at kResizeRest, both disabled.
    ++m_internalUpdate;
    m_edit->setText(m_hasSelection ? CViewBarValues::ResizeText(m_value) : QString());
    m_edit->setEnabled(m_hasSelection);
    m_bar->setValue(m_hasSelection ? CViewBarValues::ResizeToPosition(m_value) : CViewBarValues::kResizeRest);
    m_bar->setEnabled(m_hasSelection);
    --m_internalUpdate;
}

void CPlexaViewBar2::SendScale(float newValue, bool tracking)
{
    // The factor is relative to the last value sent, so steps multiply: 10000 to 15000 gives 1.5,
    // then 12000 gives 0.8.
    const float factor = newValue / m_value;
    m_value = newValue;
    Q_EMIT scaleStepped(factor, !tracking);
}

void CPlexaViewBar2::OnTyped(const QString& text)
{
    const float value = CViewBarValues::ResizeFromText(text);
    // textEdited fires only on user edits, so setText calls elsewhere never reach here; a typed
    // value always ends its series.
    if (value == m_value)
        return;
    ++m_internalUpdate;
    m_bar->setValue(CViewBarValues::ResizeToPosition(value));
    --m_internalUpdate;
    SendScale(value, false);
}

void CPlexaViewBar2::OnBar(int position)
{
    // Skips the valueChanged raised when Refresh or OnTyped set the bar.
    if (m_internalUpdate > 0)
        return;
    const float value = CViewBarValues::ResizeFromPosition(position);
    if (value == m_value)
        return;
    ++m_internalUpdate;
    m_edit->setText(CViewBarValues::ResizeText(value));
    --m_internalUpdate;
    SendScale(value, m_tracking);
}
