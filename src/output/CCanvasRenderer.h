#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <memory>

class CCData;
class CItemDrawLocks;
class QPainter;

// Paints a drawing: its canvas or its selection as an image (export, the
// clipboard, dragging out), rows of that image as bands (CBandPainter), its
// contents onto any painter (pages, vector output), and the canvas outline
// with its resize handles for the canvas window. The drawing stays a record;
// this reads it and never changes it (items build their caches while they
// draw). The renderer refers to the drawing: it must not outlive it.
class CCanvasRenderer
{
public:
    explicit CCanvasRenderer(const CCData& drawing) : m_drawing(drawing) {}

    // The whole canvas, or (when whole is false and something is selected)
    // the selected items cut to the canvas, as a 32-bit image: ARGB32 with
    // alpha, or opaque RGB32. A null image when the region has no area or
    // cannot be allocated.
    QImage RenderToBitmap(bool whole, bool opaque) const;
    // The same painting kept in the painter's own format: RGB32 when opaque,
    // else ARGB32_Premultiplied (no conversion pass over a large image).
    // With `scale` every canvas pixel becomes scale × scale image pixels,
    // painted at that size (never resampled); see ScaledSize.
    QImage RenderPremultiplied(bool whole, bool opaque, double scale = 1.0) const;
    // Paints rows firstRow .. firstRow + target.height() - 1 of that image
    // into `target` (RGB32 or ARGB32_Premultiplied, the scaled region's
    // width), the same pixels RenderPremultiplied gives those rows. `region`
    // is RenderRegion(whole); firstRow counts image rows. Threads painting
    // bands of one drawing at once pass the same `locks`.
    void PaintRows(QImage& target, const QRect& region, int firstRow, bool whole, bool opaque,
                   double scale = 1.0, const CItemDrawLocks* locks = nullptr) const;
    // The image size of `region` painted at `scale`: each side rounded, at
    // least one pixel (empty for an empty region).
    static QSize ScaledSize(const QSize& region, double scale);
    // The pixel region RenderToBitmap covers, in canvas pixels (may be empty).
    QRect RenderRegion(bool whole) const;
    // A drawing of the selection alone: its canvas is the selection's region
    // (RenderRegion(false)), the background the drawing's, and copies of the
    // selected items in z-order moved so that the region's corner is the
    // canvas origin; nothing is selected. Null when the region is empty.
    std::shared_ptr<CCData> SelectionDrawing() const;
    // Paints background and items as the image renderer does, onto a painter
    // whose transform maps canvas pixel centres to device pixel centres.
    // With `onlyWithin` (canvas coordinates) items whose redraw rectangle
    // misses it are skipped: a band of a larger image need not stroke them.
    // `scale` is how many device pixels one canvas pixel covers, so that
    // items choose the detail they draw with (pictures, previews) for it.
    // With `locks` each item draws holding its lock (see CItemDrawLocks).
    void PaintContents(QPainter& g, const QRectF& backgroundRect, bool drawBackground,
                       bool onlySelected, const QRectF* onlyWithin = nullptr, double scale = 1.0,
                       const CItemDrawLocks* locks = nullptr) const;

    // Black-and-white dashed canvas outline and its eight handles, in window
    // pixels (the canvas scaled by zoom/100), around `canvasRect` (canvas
    // units; a running resize drag's proposal) or else the drawing's canvas.
    // Nothing when items are selected or the caller suppresses it.
    void DrawCanvasFrame(QPainter& g, double zoom, bool suppress, const QRectF* canvasRect = nullptr) const;

private:
    const CCData& m_drawing;
};
