#pragma once

#include <QWidget>

class QLineEdit;
class QScrollBar;

// The bar along the right edge of the view: "リサイズ", the size of the
// selection relative to its size when it was selected, typed in percent or
// dragged on a vertical scroll bar (up enlarges).
class CPlexaViewBar2 : public QWidget
{
    Q_OBJECT

public:
    explicit CPlexaViewBar2(QWidget* parent = nullptr);

    bool HasSelection() const { return m_hasSelection; }
    float ResizeValue() const { return m_value; }   // hundredths of a percent
    // A new selection (or none): the value starts again at 100 %.
    void SetSelection(bool hasSelection);
    void SetState(bool hasSelection, float value);

    QLineEdit* ResizeEdit() const { return m_edit; }
    QScrollBar* ResizeBar() const { return m_bar; }

Q_SIGNALS:
    // The selection's size changes by `factor` (> 0); `last` ends the series
    // of steps.
    void scaleStepped(float factor, bool last);

private:
    void OnTyped(const QString& text);
    void OnBar(int position);
    void Refresh();
    void SendScale(float newValue, bool tracking);

    bool m_hasSelection = false;
    float m_value = 10000.0f;
    int m_internalUpdate = 0;
    bool m_tracking = false;
    QLineEdit* m_edit = nullptr;
    QScrollBar* m_bar = nullptr;
};
