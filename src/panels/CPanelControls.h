#pragma once

#include "items/CCColorSpec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QWidget>
#include <functional>

class QToolButton;
struct CCheckerPreset;

// The small controls the property panels share.

// A check box that shows the indeterminate state for mixed values and that a
// click makes checked unless it was checked, never indeterminate.
class CTriStateCheck : public QCheckBox
{
    Q_OBJECT

public:
    explicit CTriStateCheck(const QString& text, QWidget* parent = nullptr);

protected:
    void nextCheckState() override;
};

// An up-down control beside an edit box. Only the direction and size of a
// step matter: every click (or auto-repeat) reports one step of +1 or −1.
class CPanelSpin : public QWidget
{
    Q_OBJECT

public:
    explicit CPanelSpin(QWidget* parent = nullptr);

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

Q_SIGNALS:
    void stepped(int delta);

private:
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
};

// The eight dash styles, each entry drawn as a sample of its pattern.
class CDashStyleCombo : public QComboBox
{
    Q_OBJECT

public:
    static constexpr int kStyleCount = 8;
    explicit CDashStyleCombo(QWidget* parent = nullptr);
};

// A colour shown over the canvas background's checker so that transparency
// shows; a gradient is shown left to right.
class CColorSample : public QWidget
{
    Q_OBJECT

public:
    // `checker` answers the preset to draw over (the canvas's current one).
    CColorSample(std::function<CCheckerPreset()> checker, QWidget* parent = nullptr);

    // Nothing is shown for a mixed value.
    void SetColor(const CCColorSpec& color, bool valid);
    const CCColorSpec& Color() const { return m_color; }
    bool HasColor() const { return m_valid; }

    QSize sizeHint() const override { return QSize(40, 18); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<CCheckerPreset()> m_checker;
    CCColorSpec m_color;
    bool m_valid = false;
};
