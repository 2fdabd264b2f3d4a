#pragma once

#include "items/CCGlyphTextSink.h"

#include <QPaintDevice>
#include <memory>

class CPdfTextMap;
class QPainter;

// The device the PDF export paints the drawing on: everything is passed on
// to a painter on the PDF writer, except fills with a gradient whose stops
// are not all opaque. PDF shadings carry no alpha, so Qt's writer would
// drop it; those fills are painted by the raster engine into a picture at
// kPixelsPerPoint and placed on the page instead, which gives the same
// pixels as the image export. Outlines, text and every other fill stay
// vectors. The text items tell the device which characters their glyphs
// stand for; it keeps that in a CPdfTextMap, which repairs the finished
// file's character maps.
class CPdfPaintDevice : public QPaintDevice, public CCGlyphTextSink
{
public:
    static constexpr double kPixelsPerPoint = 2.0;

    // `target` is active on the PDF writer and outlives this device; so
    // does `textMap` (may be null: no text is recorded).
    explicit CPdfPaintDevice(QPainter& target, CPdfTextMap* textMap = nullptr);
    ~CPdfPaintDevice() override;

    QPaintEngine* paintEngine() const override;
    void GlyphsDrawn(const QList<QGlyphRun>& runs, const QString& text) override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class CEngine;
    QPainter& m_target;
    CPdfTextMap* m_textMap = nullptr;
    std::unique_ptr<CEngine> m_engine;
};
