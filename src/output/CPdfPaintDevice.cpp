/*
 * Forwards every paint call made on this device to a QPainter that paints on the PDF writer, so
 * that code painting here lands on the writer's pages. CEngine copies each state change onto that
 * painter in updateState and replays each drawing call. A path or polygon filled with a gradient
 * that has a translucent stop is the exception: its fill is painted into a premultiplied image
 * placed on the page, and its outline is then stroked as vectors. The device reports the writer's
 * metrics and its engine the writer's features, so fonts and layout match painting on the writer
 * directly. The target painter is held by reference, so it must outlive the device.
 */
#include "CPdfPaintDevice.h"

#include "output/CPdfTextMap.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// A picture of a fill larger than this many pixels is painted at a lower
// resolution: memory stays bounded whatever the drawing holds.
constexpr double kMaxFillPixels = 16.0 * 1024 * 1024;

// True only for a gradient brush with a stop whose alpha is below 255; a solid brush, even a
// translucent one, goes straight through as vectors.
bool HasTranslucentStops(const QBrush& brush)
{
    const QGradient* gradient = brush.gradient();
    if (!gradient)
        return false;
    const QGradientStops stops = gradient->stops();
    return std::any_of(stops.begin(), stops.end(), [](const QGradientStop& s) { return s.second.alpha() < 255; });
}

// The features of the PDF writer's own engine, so that the painter treats
// this device exactly as it treats the writer.
QPaintEngine::PaintEngineFeatures FeaturesOf(const QPaintEngine* engine)
{
    QPaintEngine::PaintEngineFeatures features;
    // Tries each of the 32 bits once: shifting past the top bit gives 0, which ends the loop. A
    // null engine yields no features.
    for (quint32 bit = 1; bit != 0; bit <<= 1) {
        const auto feature = QPaintEngine::PaintEngineFeature(bit);
        if (engine && engine->hasFeature(feature))
            features |= feature;
    }
    return features;
}

} // namespace

class CPdfPaintDevice::CEngine : public QPaintEngine
{
public:
    // The features are read from the target's engine once, when the device is built.
    explicit CEngine(QPainter& target) : QPaintEngine(FeaturesOf(target.paintEngine())), m_out(target) {}

    // Painting on this device can start only while the target painter is active; end has nothing
    // to close, since that painter's begin and end belong to its owner.
    bool begin(QPaintDevice*) override { return m_out.isActive(); }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        const DirtyFlags dirty = state.state();
        // The transform first: a clip is given in the coordinates current
        // when it was set, which the target maps with its own transform.
        if (dirty & (DirtyTransform | DirtyClipPath | DirtyClipRegion))
            m_out.setTransform(state.transform());
        if (dirty & DirtyPen)
            m_out.setPen(state.pen());
        if (dirty & DirtyBrush) {
            // Kept because drawPath and FillAsPicture read the brush later to choose and paint the
            // picture fill.
            m_brush = state.brush();
            m_out.setBrush(m_brush);
        }
        if (dirty & DirtyBrushOrigin)
            m_out.setBrushOrigin(state.brushOrigin());
        if (dirty & DirtyFont)
            m_out.setFont(state.font());
        if (dirty & DirtyBackground)
            m_out.setBackground(state.backgroundBrush());
        if (dirty & DirtyBackgroundMode)
            m_out.setBackgroundMode(state.backgroundMode());
        if (dirty & DirtyHints)
            m_out.setRenderHints(state.renderHints());
        if (dirty & DirtyCompositionMode)
            m_out.setCompositionMode(state.compositionMode());
        if (dirty & DirtyOpacity)
            m_out.setOpacity(state.opacity());
        if (dirty & DirtyClipPath)
            m_out.setClipPath(state.clipPath(), state.clipOperation());
        if (dirty & DirtyClipRegion)
            m_out.setClipRegion(state.clipRegion(), state.clipOperation());
        if (dirty & DirtyClipEnabled)
            m_out.setClipping(state.isClipEnabled());
    }

    void drawPath(const QPainterPath& path) override
    {
        // Opaque gradients and every other brush are drawn as plain vectors.
        if (!HasTranslucentStops(m_brush)) {
            m_out.drawPath(path);
            return;
        }
        FillAsPicture(path);
        // Stroked after the fill with the target's current pen, so the outline stays vector and
        // lies above the picture.
        if (m_out.pen().style() != Qt::NoPen)
            m_out.strokePath(path, m_out.pen());
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        // A polyline has no fill, so it never needs the picture path.
        const QPolygonF polygon(QList<QPointF>(points, points + count));
        if (mode == PolylineMode) {
            m_out.drawPolyline(polygon);
            return;
        }
        if (!HasTranslucentStops(m_brush)) {
            m_out.drawPolygon(polygon, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
            return;
        }
        // Rebuilt as a closed path with the same fill rule, so it goes through drawPath's picture
        // fill and stroke.
        QPainterPath path;
        path.addPolygon(polygon);
        path.closeSubpath();
        path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        drawPath(path);
    }

    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& source) override
    {
        m_out.drawPixmap(r, pixmap, source);
    }

    void drawImage(const QRectF& r, const QImage& image, const QRectF& source, Qt::ImageConversionFlags flags) override
    {
        m_out.drawImage(r, image, source, flags);
    }

    void drawTiledPixmap(const QRectF& r, const QPixmap& pixmap, const QPointF& offset) override
    {
        m_out.drawTiledPixmap(r, pixmap, offset);
    }

    void drawTextItem(const QPointF& p, const QTextItem& item) override { m_out.drawTextItem(p, item); }

private:
    // Paints the fill of `path` with the current brush into a picture of its
    // bounds on the page and places the picture there.
    void FillAsPicture(const QPainterPath& path)
    {
        const QTransform toPage = m_out.transform();
        const QRectF bounds = toPage.map(path).boundingRect();
        const QRect page = bounds.toAlignedRect();
        if (page.isEmpty())
            return;
        double scale = kPixelsPerPoint;
        const double pixels = double(page.width()) * page.height() * scale * scale;
        if (pixels > kMaxFillPixels)
            scale = std::max(1.0, std::sqrt(kMaxFillPixels / (double(page.width()) * page.height())));
        QImage picture(qCeil(page.width() * scale), qCeil(page.height() * scale), QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull())
            return;
        picture.fill(Qt::transparent);
        {
            // The picture painter maps path coordinates to the page, shifts the bounds' top-left
            // to the origin, then scales to the picture's resolution.
            QPainter g(&picture);
            g.setRenderHints(m_out.renderHints());
            g.scale(scale, scale);
            g.translate(-page.topLeft());
            g.setTransform(toPage, true);
            // The same brush origin keeps the gradient where the vector fill would have put it.
            g.setBrushOrigin(m_out.brushOrigin());
            g.fillPath(path, m_brush);
        }
        // Save and restore keep the target's transform; it is reset because `page` is already in
        // page coordinates.
        m_out.save();
        m_out.resetTransform();
        m_out.drawImage(QRectF(page), picture);
        m_out.restore();
    }

    QPainter& m_out;
    QBrush m_brush;
};

CPdfPaintDevice::CPdfPaintDevice(QPainter& target, CPdfTextMap* textMap)
    : m_target(target), m_textMap(textMap), m_engine(std::make_unique<CEngine>(target))
{
}

void CPdfPaintDevice::GlyphsDrawn(const QList<QGlyphRun>& runs, const QString& text)
{
    // Without a text map the runs are dropped.
    if (m_textMap)
        m_textMap->Add(runs, text);
}

CPdfPaintDevice::~CPdfPaintDevice() = default;

QPaintEngine* CPdfPaintDevice::paintEngine() const
{
    return m_engine.get();
}

int CPdfPaintDevice::metric(PaintDeviceMetric metric) const
{
    // The writer's own measures, so that fonts and sizes come out as on it.
    const QPaintDevice& writer = *m_target.device();
    // Values are taken from the writer's device, not from the painter.
    switch (metric) {
    case PdmWidth: return writer.width();
    case PdmHeight: return writer.height();
    case PdmWidthMM: return writer.widthMM();
    case PdmHeightMM: return writer.heightMM();
    case PdmNumColors: return writer.colorCount();
    case PdmDepth: return writer.depth();
    case PdmDpiX: return writer.logicalDpiX();
    case PdmDpiY: return writer.logicalDpiY();
    case PdmPhysicalDpiX: return writer.physicalDpiX();
    case PdmPhysicalDpiY: return writer.physicalDpiY();
    // Rounded because a metric is an integer, so a fractional ratio is lost.
    case PdmDevicePixelRatio: return qRound(writer.devicePixelRatio());
    case PdmDevicePixelRatioScaled: return qRound(writer.devicePixelRatio() * devicePixelRatioFScale());
    }
    // Any metric not listed falls back to the base class.
    return QPaintDevice::metric(metric);
}
