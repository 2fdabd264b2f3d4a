#pragma once

#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <functional>

class QLineEdit;
class QSlider;
class QTimer;

// A pop-up vertical slider for a percentage typed in an edit box: the top
// means 100. Moving the thumb writes the value into the box (which makes the
// panel send its normal update); the panel that owns the box hears the start
// and the end of a drag, so that one drag becomes one undo step.
class CFloatingSliderDialog : public QWidget
{
    Q_OBJECT

public:
    // Told when a drag of the thumb starts (false) and ends (true).
    using TrackingHandler = std::function<void(bool ends)>;

    static constexpr int kCloseTimerId = 100;
    static constexpr int kCloseIntervalMs = 100;

    // `edit` is the box the slider writes into; `tracking` hears the drags.
    CFloatingSliderDialog(QLineEdit* edit, TrackingHandler tracking, QWidget* parent = nullptr);
    ~CFloatingSliderDialog() override;

    QSlider* Slider() const { return m_slider; }
    bool IsDragging() const { return m_dragging; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnMoved(int position);
    void EndDrag();
    void OnCloseTimer();

    QPointer<QLineEdit> m_edit;
    TrackingHandler m_tracking;
    QSlider* m_slider = nullptr;
    QTimer* m_closeTimer = nullptr;
    bool m_dragging = false;
};

// The square "▼" button right of an edit box that opens the slider.
class CFloatingSliderTriggerCtrl : public QToolButton
{
    Q_OBJECT

public:
    static constexpr int kId = 5000;

    CFloatingSliderTriggerCtrl(QLineEdit* edit, CFloatingSliderDialog::TrackingHandler tracking,
                               QWidget* parent = nullptr);

    // The open slider, or null.
    CFloatingSliderDialog* OpenSlider() const { return m_slider; }
    // Opens the slider at the button (what a press does).
    CFloatingSliderDialog* ShowSlider();

private:
    QPointer<QLineEdit> m_edit;
    CFloatingSliderDialog::TrackingHandler m_tracking;
    QPointer<CFloatingSliderDialog> m_slider;
};
