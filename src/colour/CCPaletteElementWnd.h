#pragma once

#include "colour/CXColorSampleCtrl.h"

// One cell of the colour dialog's palette: a sample that reports the mouse
// presses, releases and moves it sees to the dialog, which decides what a
// click means. Cell ids are 10000 + the cell's index.
class CCPaletteElementWnd : public CXColorSampleCtrl
{
    Q_OBJECT

public:
    static constexpr int kFirstId = 10000;
    enum Event : int { LeftDown, LeftUp, RightDown, RightUp, Move };

    CCPaletteElementWnd(int index, QWidget* parent = nullptr);

    int Index() const { return m_index; }
    int CellId() const { return kFirstId + m_index; }

Q_SIGNALS:
    void cellEvent(int cellId, int event);

protected:
    void mousePressEvent(class QMouseEvent* event) override;
    void mouseReleaseEvent(class QMouseEvent* event) override;
    void mouseMoveEvent(class QMouseEvent* event) override;

private:
    int m_index;
};
