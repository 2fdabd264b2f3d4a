#pragma once

#include "colour/CXColorSampleCtrl.h"

// A colour sample the user clicks to open the colour dialog for it: a left
// press and release inside the sample emits `clicked` with the sample's
// command id. The frame thickens while the pointer is over it.
class CClickableColorSampleCtrl : public CXColorSampleCtrl
{
    Q_OBJECT

public:
    explicit CClickableColorSampleCtrl(int commandId, QWidget* parent = nullptr);

    int CommandId() const { return m_commandId; }
    bool IsHovered() const { return m_hovered; }

Q_SIGNALS:
    void clicked(int commandId);

protected:
    void mousePressEvent(class QMouseEvent* event) override;
    void mouseReleaseEvent(class QMouseEvent* event) override;
    void enterEvent(class QEnterEvent* event) override;
    void leaveEvent(class QEvent* event) override;
    void PaintFrame(class QPainter& painter) override;

private:
    int m_commandId;
    bool m_pressed = false;
    bool m_hovered = false;
};
