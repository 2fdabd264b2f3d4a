#pragma once

#include <QImage>
#include <QWidget>

// The hue/saturation field: hue 0–239 from left to right, saturation from
// 240 at the top row to 0 at the bottom row, at middle lightness. A press and
// every move with the left button held emit `picked` with the hue and
// saturation under the pointer (clamped to the field, so a drag past an edge
// keeps the edge value); the release emits `released`. The field is
// exactly kWidth × kHeight pixels.
class CColorPickerCtrl : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 241;

    explicit CColorPickerCtrl(QWidget* parent = nullptr);

    // The marker's place; moves nothing else.
    void SetMarker(int hue, int saturation);
    int MarkerHue() const { return m_hue; }
    int MarkerSaturation() const { return m_saturation; }

    // H = x clamped to [0, 239], S = 240 − y clamped to [0, 240].
    static int HueAt(int x);
    static int SaturationAt(int y);

Q_SIGNALS:
    void picked(int hue, int saturation);
    void released();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // A drag the window system took away (hidden, window deactivated) ends
    // as if released, so the owner closes its undo step.
    void CancelTracking();
    void Pick(const QPoint& point);

    QImage m_field;
    int m_hue = 0;
    int m_saturation = 0;
    bool m_tracking = false;
};
