#pragma once

#include <QAbstractSpinBox>
#include <QWidget>
#include <functional>
#include <memory>

class CCheckerBackground;
class QComboBox;
class QLineEdit;
class QScrollBar;
class QToolButton;

// Arrows without a number: each click multiplies the zoom by 1.1.
class CZoomSpin : public QAbstractSpinBox
{
    Q_OBJECT

public:
    explicit CZoomSpin(QWidget* parent = nullptr);
    void stepBy(int steps) override;

Q_SIGNALS:
    void stepped(int steps);

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

// The bar along the top of the view: zoom "表示" (typed, chosen or stepped),
// the background preset "背景", and the rotation "回転" of the selection as
// a number and a scroll bar.
class CPlexaViewBar : public QWidget
{
    Q_OBJECT

public:
    CPlexaViewBar(std::shared_ptr<CCheckerBackground> background, QWidget* parent = nullptr);

    double ZoomValue() const { return m_zoom; }
    // Shows a zoom the canvas chose (wheel, restored state).
    void SetZoomValue(double zoom);
    bool HasSelection() const { return m_hasSelection; }
    float RotationValue() const { return m_rotation; }
    // The selection's state: whether there is one and its common rotation.
    void SetSelection(bool hasSelection, float rotation);
    void RefillBackgrounds();

    QComboBox* ZoomCombo() const { return m_zoomCombo; }
    CZoomSpin* ZoomSpin() const { return m_zoomSpin; }
    QComboBox* BackgroundCombo() const { return m_backgroundCombo; }
    QLineEdit* RotationEdit() const { return m_rotationEdit; }
    QScrollBar* RotationBar() const { return m_rotationBar; }

Q_SIGNALS:
    // The user chose a zoom (percent, within the limits).
    void zoomChosen(double zoom);
    // The user chose another background preset.
    void backgroundChosen();
    // The rotation of the selection moves by `step` (hundredths of a
    // degree); `last` ends the series of steps.
    void rotationStepped(float step, bool last);
    // A zoom button was clicked: the command id it stands for.
    void zoomCommand(int id);

protected:
    bool event(QEvent* event) override;

private:
    void ApplyZoom(double zoom);
    void OnZoomTyped(const QString& text);
    void OnRotationTyped(const QString& text);
    void OnRotationBar(int position);
    void Refresh();
    void SendRotation(float newValue, bool tracking);

    std::shared_ptr<CCheckerBackground> m_background;
    double m_zoom = 100.0;
    bool m_hasSelection = false;
    float m_rotation = 0.0f;
    int m_internalUpdate = 0;
    bool m_tracking = false;

    QComboBox* m_zoomCombo = nullptr;
    CZoomSpin* m_zoomSpin = nullptr;
    QComboBox* m_backgroundCombo = nullptr;
    QLineEdit* m_rotationEdit = nullptr;
    QScrollBar* m_rotationBar = nullptr;
    QToolButton* m_fitSelectionButton = nullptr;
};
