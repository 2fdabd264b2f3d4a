#pragma once

#include "items/CCColorSpec.h"

#include <QWidget>
#include <memory>

class CCheckerBackground;

// A colour sample: fills itself with a colour record. When the colour record lets the
// background through (an alpha below 255 anywhere) the checker of the chosen
// background preset is painted first, so transparency shows as it will on
// the canvas. Repaints when the background preset changes.
class CXColorSampleCtrl : public QWidget
{
    Q_OBJECT

public:
    // Cell size of the checker behind transparent colours, in pixels.
    static constexpr int kCheckerCell = 6;

    explicit CXColorSampleCtrl(QWidget* parent = nullptr);

    const CCColorSpec& Spec() const { return m_spec; }
    void SetSpec(const CCColorSpec& spec);
    // An empty sample paints only its frame (an empty palette cell, an
    // undefined colour).
    bool IsEmpty() const { return m_empty; }
    void SetEmpty(bool empty);
    // The background presets; without them the built-in light checker is used.
    void SetCheckerBackground(std::shared_ptr<const CCheckerBackground> background);

    // Whether painting the colour record shows what lies behind it.
    static bool HasTransparency(const CCColorSpec& spec);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Drawn over the sample after the colour; the base draws a 1-pixel frame.
    virtual void PaintFrame(class QPainter& painter);

private:
    CCColorSpec m_spec;
    bool m_empty = false;
    std::shared_ptr<const CCheckerBackground> m_background;
};
