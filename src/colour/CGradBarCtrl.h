#pragma once

#include "colour/CGradientEdit.h"
#include "items/CCColorSpec.h"

#include <QImage>
#include <QWidget>

// The gradient stop editor: the gradient drawn left to right over a checker,
// with a marker under the bar for every stop. It only reports; the dialog
// edits the gradient and shows the result with SetSpec.
//  - left press on a marker: stopPressed (that stop becomes current); once
//    the pointer has moved kDragThreshold pixels sideways, dragStarted and
//    then stopDragged for every move, with the Ctrl state (a copy instead of
//    a move) and the position in percent; the release ends it (dragEnded);
//  - left press on the bar away from the markers: barClicked with the
//    position and the colour under the pointer (a new stop there);
//  - right press on a marker: stopRemoveRequested;
//  - hovering: statusText with the position and colour under the pointer.
class CGradBarCtrl : public QWidget
{
    Q_OBJECT

public:
    enum class DragState { None, Pressed, Dragging };

    explicit CGradBarCtrl(QWidget* parent = nullptr);

    void SetSpec(const CCColorSpec& spec);
    const CCColorSpec& Spec() const { return m_spec; }
    void SetCurrentStop(int index);
    CGradBarGeometry Geometry() const { return CGradBarGeometry(width(), height()); }
    DragState State() const { return m_state; }
    bool IsCopying() const { return m_copy; }

    // The bar's colour in column x (ARGB), 0xFF000000 outside the bar.
    quint32 ColorAt(int x) const;

Q_SIGNALS:
    void stopPressed(int index);
    void dragStarted();
    void stopDragged(bool copy, double percent);
    void dragEnded();
    void barClicked(double percent, quint32 color);
    void stopRemoveRequested(int index);
    void statusText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void RenderBar();
    // A press or drag the window system took away (hidden, window
    // deactivated) ends as if released.
    void CancelDrag();
    void SetCopy(bool copy);
    void UpdateCursor(int x, int y);

    CCColorSpec m_spec;
    QImage m_bar;           // the gradient alone, straight ARGB, one bar row per pixel row
    int m_current = 0;
    int m_hot = -1;         // the stop under the pointer
    DragState m_state = DragState::None;
    int m_pressX = 0;
    bool m_copy = false;
};
