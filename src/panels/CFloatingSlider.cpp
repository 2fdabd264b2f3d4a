/*
 * A pop-up vertical slider that writes a percentage into its edit box, mapped both ways by
 * CPanelNumbers. Pressing the thumb reports tracking(false) once. Release, close or destruction
 * reports tracking(true) once, guarded by m_dragging. A timer closes the pop-up once the pointer
 * is outside it and no drag is running. The trigger button keeps at most one pop-up open and
 * reuses it.
 */
#include "CFloatingSlider.h"

#include "panels/CPanelNumbers.h"

#include <QCloseEvent>
#include <QCursor>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

CFloatingSliderDialog::CFloatingSliderDialog(QLineEdit* edit, TrackingHandler tracking, QWidget* parent)
    : QWidget(parent, Qt::Popup), m_edit(edit), m_tracking(std::move(tracking))
{
    // Closing deletes the pop-up, which nulls the trigger's QPointer, so the next press builds a
    // new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("324"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    m_slider = new QSlider(Qt::Vertical, this);
    m_slider->setObjectName(QStringLiteral("1010"));
    m_slider->setRange(0, CPanelNumbers::kSliderRange);
    // The slider's own top is its maximum; ours is position 0 (100 %).
    m_slider->setInvertedAppearance(true);
    m_slider->setFixedHeight(160);
    // The value is set before valueChanged is connected, so the starting position never writes
    // back into the box. A null edit box is read as empty text.
    m_slider->setValue(CPanelNumbers::SliderPositionForText(edit ? edit->text() : QString()));
    column->addWidget(m_slider);

    connect(m_slider, &QSlider::valueChanged, this, &CFloatingSliderDialog::OnMoved);
    connect(m_slider, &QSlider::sliderPressed, this, [this] {
        // Guarded so that a drag reports its start only once.
        if (!m_dragging) {
            m_dragging = true;
            if (m_tracking)
                m_tracking(false);
        }
    });
    connect(m_slider, &QSlider::sliderReleased, this, &CFloatingSliderDialog::EndDrag);

    // The slider goes away as soon as the pointer leaves it.
    m_closeTimer = new QTimer(this);
    m_closeTimer->setInterval(kCloseIntervalMs);
    connect(m_closeTimer, &QTimer::timeout, this, &CFloatingSliderDialog::OnCloseTimer);
    m_closeTimer->start();
}

CFloatingSliderDialog::~CFloatingSliderDialog()
{
    // A pop-up deleted in the middle of a drag still reports the end; otherwise this call does
    // nothing.
    EndDrag();
}

void CFloatingSliderDialog::OnMoved(int position)
{
    if (!m_edit)
        return;
    const QString text = CPanelNumbers::TextForSliderPosition(position);
    // Only a different text is written, so a position that maps to the text already shown causes
    // no update.
    if (m_edit->text() != text)
        m_edit->setText(text);
}

void CFloatingSliderDialog::EndDrag()
{
    // Because of this flag, release, close and the destructor can all call EndDrag, and each drag
    // still reports its end exactly once.
    if (!m_dragging)
        return;
    m_dragging = false;
    if (m_tracking)
        m_tracking(true);
}

void CFloatingSliderDialog::closeEvent(QCloseEvent* event)
{
    // Closing in the middle of a drag ends it, so the undo step closes.
    EndDrag();
    QWidget::closeEvent(event);
}

void CFloatingSliderDialog::OnCloseTimer()
{
    // If the pointer leaves during a drag, nothing closes until the thumb is released. The next
    // tick after that closes the pop-up if the pointer is still outside.
    if (!m_dragging && !frameGeometry().contains(QCursor::pos()))
        close();
}

CFloatingSliderTriggerCtrl::CFloatingSliderTriggerCtrl(QLineEdit* edit,
                                                       CFloatingSliderDialog::TrackingHandler tracking,
                                                       QWidget* parent)
    : QToolButton(parent), m_edit(edit), m_tracking(std::move(tracking))
{
    setObjectName(QString::number(kId));
    setText(QStringLiteral("▼"));
    setAutoRaise(true);
    // The button is made square, with sides as long as the edit box is tall.
    if (edit)
        setFixedSize(edit->sizeHint().height(), edit->sizeHint().height());
    connect(this, &QToolButton::pressed, this, &CFloatingSliderTriggerCtrl::ShowSlider);
}

CFloatingSliderDialog* CFloatingSliderTriggerCtrl::ShowSlider()
{
    // A second press while the pop-up is open answers the same pop-up.
    if (m_slider)
        return m_slider;
    m_slider = new CFloatingSliderDialog(m_edit, m_tracking, this);
    m_slider->adjustSize();
    // The pop-up's top-left corner is placed on the button's top-left corner, in screen
    // coordinates.
    m_slider->move(mapToGlobal(QPoint(0, 0)));
    m_slider->show();
    return m_slider;
}
