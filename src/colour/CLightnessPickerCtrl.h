#pragma once

#include <QImage>
#include <QWidget>

// The lightness bar: row r (0 at the top) shows lightness 240 − r of the
// current hue and saturation. A press and moves with the left button held
// emit `picked` with the lightness under the pointer, clamped to [0, 240];
// the release emits `released`. The marker points at row 240 − L from the
// right-hand side.
class CLightnessPickerCtrl : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 241;
    static constexpr int kRampWidth = 16;
    static constexpr int kMarkerWidth = 8;

    explicit CLightnessPickerCtrl(QWidget* parent = nullptr);

    // Rebuilds the ramp when hue or saturation changed.
    void SetHueSaturation(int hue, int saturation);
    void SetMarker(int lightness);
    int MarkerLightness() const { return m_lightness; }
    // The colour (RGB, alpha 0) the ramp shows in row `row`.
    QRgb RampColorAt(int row) const { return m_ramp.pixel(0, row) & 0xFFFFFFu; }

    static int LightnessAt(int y);

Q_SIGNALS:
    void picked(int lightness);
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
    void BuildRamp();
    void Pick(int y);

    QImage m_ramp;
    int m_hue = 0;
    int m_saturation = 0;
    int m_lightness = 0;
    bool m_tracking = false;
};
