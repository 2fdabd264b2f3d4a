#pragma once

#include <QPaintDevice>
#include <memory>

class QPainter;

// The device the PDF export paints the drawing on: everything is passed on
// to a painter on the PDF writer, except fills with a gradient whose stops
// are not all opaque. PDF shadings carry no alpha, so Qt's writer would
// drop it; those fills are painted by the raster engine into a picture at
// kPixelsPerPoint and placed on the page instead, which gives the same
// pixels as the image export. Outlines, text and every other fill stay
// vectors.
class CPdfPaintDevice : public QPaintDevice
{
public:
    static constexpr double kPixelsPerPoint = 2.0;

    // `target` is active on the PDF writer and outlives this device.
    explicit CPdfPaintDevice(QPainter& target);
    ~CPdfPaintDevice() override;

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class CEngine;
    QPainter& m_target;
    std::unique_ptr<CEngine> m_engine;
};
