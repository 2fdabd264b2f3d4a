#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

// The arithmetic of the canvas window's view: zoom, scrolling and the mapping
// between window pixels and canvas coordinates. Window pixels are the canvas
// window's client pixels; canvas coordinates have pixel centres on integers.
// No widget is needed, so every rule is tested on its own.
class CCanvasViewTransform
{
public:
    static constexpr double kZoomMin = 12.5;
    static constexpr double kZoomMax = 800.0;
    static constexpr int kMargin = 16;
    static constexpr int kLineStep = 8;
    static constexpr int kOverscroll = 4096;

    // Scroll bar requests, one axis at a time.
    enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Top, Bottom };

    double zoom = 100.0;                          // percent
    QPoint scrollPos{0, 0};                       // window pixels
    QSize scrollExtent{100, 100};                 // window pixels
    QPoint scrollMax{0, 0};                       // max(0, extent - client)
    QSize clientSize{0, 0};
    QPoint canvasMargin{kMargin, kMargin};
    QPoint lineStep{kLineStep, kLineStep};
    QPoint overscroll{kOverscroll, kOverscroll};

    double Scale() const { return zoom / 100.0; }
    // Window position of canvas coordinate 0 before scrolling is taken off:
    // margin - 0.5 + s / 2 per axis.
    QPointF Origin() const;

    QPointF CanvasToWindow(const QPointF& c) const;
    QPointF WindowToCanvas(const QPointF& w) const;
    // The window pixels a canvas rectangle touches (floor of the near edges,
    // ceil of the far ones), for partial repaints. Empty for rectangles that
    // are not finite, and limited to a band around the client area so huge
    // coordinates cannot overflow.
    QRect CanvasRectToWindow(const QRectF& r) const;
    // The canvas rectangle a window rectangle shows (for clipping items).
    QRectF WindowRectToCanvas(const QRect& r) const;
    // Translation of a painter whose pixel centres lie on halves (Qt's
    // raster convention) so that canvas pixel (x, y), scaled, fills window
    // pixel CanvasToWindow(x, y).
    QPointF PainterOffset() const;

    // Extent, scrollMax and a clamped scrollPos for a canvas of `canvas`
    // pixels (100 x 100 when there is no drawing) in the current client.
    void UpdateScrollRange(const QSize& canvas);
    // New position of one axis for a scroll request; `thumb` is the bar's
    // position for the thumb requests.
    int ScrollRequest(Qt::Orientation axis, ScrollCode code, int thumb = 0) const;
    // Vertical position after a plain wheel step of `delta` (120 = one notch).
    int WheelScrollTarget(int delta) const;
    // The scroll position that keeps the canvas point under window point p
    // in place when the zoom becomes `newZoom`.
    QPoint ScrollForZoomAt(double newZoom, const QPointF& p) const;

    // The zoom at which `size` (canvas units) fits into the client area less
    // the margins on every side, limited to 12.5 … 800; the current zoom
    // when there is nothing to fit or no room.
    double FitZoom(const QSizeF& size) const;
    // The scroll position that puts canvas point c at the centre of the
    // client area at the current zoom (it may lie outside the range).
    QPoint ScrollCentring(const QPointF& c) const;

    // zoom × 1.1^(delta / 120) limited to 12.5 … 800, snapped to 100 within
    // [99.5, 100.5).
    static double WheelZoom(double zoom, int delta);
    // Limits to 12.5 … 800 and snaps to 100 within [99.5, 100.5); NaN reads 12.5.
    static double LimitZoom(double zoom);
    static double SnapZoom(double zoom);
};
