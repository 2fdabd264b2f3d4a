/*
 * Holds the view state as plain values and maps through one affine rule, window = canvas × s +
 * Origin − scrollPos, which the point, rectangle, painter and centring helpers all share.
 * UpdateScrollRange must run after the zoom, client or canvas size changes, since ScrollRequest
 * and WheelScrollTarget read the scrollMax it stores. The static zoom helpers clamp and snap
 * values before they become `zoom`.
 */
#include "CCanvasViewTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Window coordinates beyond this are as good as infinitely far: a rectangle
// reaching there is cut so integer conversions never overflow.
constexpr double kFar = 1 << 24;

int ClampToInt(double v)
{
    return static_cast<int>(std::clamp(v, -kFar, kFar));
}

} // namespace

QPointF CCanvasViewTransform::Origin() const
{
    const double s = Scale();
    // At 200 % with margin 16 the origin is 16.5: canvas pixel 0 covers window pixels 16 and 17,
    // and its centre falls between them. At 100 % the origin is the margin itself.
    return QPointF(canvasMargin.x() - 0.5 + s * 0.5, canvasMargin.y() - 0.5 + s * 0.5);
}

QPointF CCanvasViewTransform::CanvasToWindow(const QPointF& c) const
{
    const double s = Scale();
    const QPointF o = Origin();
    return QPointF(c.x() * s + o.x() - scrollPos.x(), c.y() * s + o.y() - scrollPos.y());
}

QPointF CCanvasViewTransform::WindowToCanvas(const QPointF& w) const
{
    const double s = Scale();
    const QPointF o = Origin();
    return QPointF((scrollPos.x() + w.x() - o.x()) / s, (scrollPos.y() + w.y() - o.y()) / s);
}

QRect CCanvasViewTransform::CanvasRectToWindow(const QRectF& r) const
{
    const double s = Scale();
    const double ox = Origin().x() - scrollPos.x();
    const double oy = Origin().y() - scrollPos.y();
    // Floor and ceil take in every pixel the edges partly cut: x from 2.3 to 5.6 at 100 % with
    // offset 16 gives edges 18 and 22.
    const double left = std::floor(r.x() * s + ox);
    const double top = std::floor(r.y() * s + oy);
    const double right = std::ceil((r.x() + r.width()) * s + ox);
    const double bottom = std::ceil((r.y() + r.height()) * s + oy);
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom))
        return QRect();
    const int l = ClampToInt(left);
    const int t = ClampToInt(top);
    const int rr = ClampToInt(right);
    const int b = ClampToInt(bottom);
    if (rr <= l || b <= t)
        return QRect();
    // QRect's two-point form is inclusive, so the exclusive far edges lose one: edges 18 and 22
    // give pixels 18 to 21.
    return QRect(QPoint(l, t), QPoint(rr - 1, b - 1));
}

QRectF CCanvasViewTransform::WindowRectToCanvas(const QRect& r) const
{
    const QPointF topLeft = WindowToCanvas(QPointF(r.left(), r.top()));
    const QPointF bottomRight = WindowToCanvas(QPointF(r.left() + r.width(), r.top() + r.height()));
    return QRectF(topLeft, bottomRight);
}

QPointF CCanvasViewTransform::PainterOffset() const
{
    // Canvas pixel centres sit on integers, Qt's device pixel centres on
    // halves: half a pixel more than the mapping above.
    const QPointF o = Origin();
    return QPointF(o.x() - scrollPos.x() + 0.5, o.y() - scrollPos.y() + 0.5);
}

double CCanvasViewTransform::FitZoom(const QSizeF& size) const
{
    const double w = clientSize.width() - 2.0 * canvasMargin.x();
    const double h = clientSize.height() - 2.0 * canvasMargin.y();
    if (!(size.width() > 0.0) || !(size.height() > 0.0) || w <= 0.0 || h <= 0.0)
        return zoom;
    // A 400 × 300 size in an 840 × 532 client with margins of 16 has 808 × 500 of room; the
    // smaller ratio, 500 / 300, gives 166.7 %.
    const double fit = 100.0 * std::min(w / size.width(), h / size.height());
    if (!std::isfinite(fit))
        return zoom;
    return std::clamp(fit, kZoomMin, kZoomMax);
}

QPoint CCanvasViewTransform::ScrollCentring(const QPointF& c) const
{
    const double s = Scale();
    const QPointF o = Origin();
    return QPoint(ClampToInt(std::round(c.x() * s + o.x() - clientSize.width() / 2.0)),
                  ClampToInt(std::round(c.y() * s + o.y() - clientSize.height() / 2.0)));
}

void CCanvasViewTransform::UpdateScrollRange(const QSize& canvas)
{
    const double s = Scale();
    const auto extent = [&](int size, int margin, int client) {
        const double wanted = std::ceil(std::max(size, 0) * s + 2.0 * margin);
        // The scaled canvas plus both margins, kept at least one pixel above the client so that
        // scrollMax is never 0. For example, 1000 pixels at 150 % give 1532, and an 800 client
        // then has a scrollMax of 732.
        return static_cast<int>(std::clamp(wanted, double(client + 1), kFar));
    };
    scrollExtent = QSize(extent(canvas.width(), canvasMargin.x(), clientSize.width()),
                         extent(canvas.height(), canvasMargin.y(), clientSize.height()));
    scrollMax = QPoint(std::max(0, scrollExtent.width() - clientSize.width()),
                       std::max(0, scrollExtent.height() - clientSize.height()));
    scrollPos = QPoint(std::clamp(scrollPos.x(), 0, scrollMax.x()), std::clamp(scrollPos.y(), 0, scrollMax.y()));
}

int CCanvasViewTransform::ScrollRequest(Qt::Orientation axis, ScrollCode code, int thumb) const
{
    const bool h = axis == Qt::Horizontal;
    const int pos = h ? scrollPos.x() : scrollPos.y();
    const int step = h ? lineStep.x() : lineStep.y();
    const int over = h ? overscroll.x() : overscroll.y();
    const int max = h ? scrollMax.x() : scrollMax.y();
    const int page = h ? clientSize.width() : clientSize.height();
    switch (code) {
    // Line steps may pass either end by `overscroll`. Page steps, Top and Bottom stay within 0 …
    // max, and thumb positions pass through as given.
    case ScrollCode::LineUp: return std::max(pos - step, -over);
    case ScrollCode::LineDown: return std::min(pos + step, max + over);
    case ScrollCode::PageUp: return std::max(pos - page, 0);
    case ScrollCode::PageDown: return std::min(pos + page, max);
    case ScrollCode::ThumbPosition:
    case ScrollCode::ThumbTrack: return thumb;
    case ScrollCode::Top: return 0;
    case ScrollCode::Bottom: return max;
    }
    return pos;
}

int CCanvasViewTransform::WheelScrollTarget(int delta) const
{
    // One notch moves three line steps: delta 120 with line step 8 scrolls up 24 pixels. The
    // integer division truncates smaller deltas.
    const int target = scrollPos.y() - delta * lineStep.y() * 3 / 120;
    return std::clamp(target, 0, scrollMax.y());
}

QPoint CCanvasViewTransform::ScrollForZoomAt(double newZoom, const QPointF& p) const
{
    const QPointF c = WindowToCanvas(p);
    const double s = newZoom / 100.0;
    const auto axis = [&](int margin, double cv, double pv) {
        // Origin's formula at the new scale, less p, rounded to whole pixels; the result is not
        // clamped to the scroll range.
        const double pos = std::round(margin - 0.5 + s / 2.0 + cv * s) - pv;
        return std::isfinite(pos) ? ClampToInt(pos) : 0;
    };
    return QPoint(axis(canvasMargin.x(), c.x(), p.x()), axis(canvasMargin.y(), c.y(), p.y()));
}

double CCanvasViewTransform::SnapZoom(double zoom)
{
    return zoom >= 99.5 && zoom < 100.5 ? 100.0 : zoom;
}

double CCanvasViewTransform::LimitZoom(double zoom)
{
    // std::clamp would return NaN unchanged, so NaN is caught first.
    if (std::isnan(zoom))
        return kZoomMin;
    return SnapZoom(std::clamp(zoom, kZoomMin, kZoomMax));
}

double CCanvasViewTransform::WheelZoom(double zoom, int delta)
{
    // Each notch multiplies by 1.1: two notches down from 110 % give 90.9 %.
    return LimitZoom(zoom * std::pow(1.1, delta / 120.0));
}
