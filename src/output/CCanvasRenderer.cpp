/*
 * Renders a drawing's canvas, or the bounds of its selection, into QImages. RenderRegion picks the
 * rectangle to render. RenderPremultiplied allocates the scaled image and calls PaintRows, which
 * sets up the transform and lets PaintContents fill the background and draw items in list order. A
 * band is culled to the items reaching its rows, and each item is drawn under its lock when
 * several threads paint. SelectionDrawing builds a separate drawing from duplicates of the
 * selected items. DrawCanvasFrame outlines the canvas and its handles.
 */
#include "CCanvasRenderer.h"

#include "items/CDrawResources.h"
#include "model/CCData.h"
#include "output/CItemDrawLocks.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// The surface item bounds are measured on: what text layout needs to measure
// fonts, at 100 %.
class CMeasuringSurface
{
public:
    // PaintContents builds one of these per call, so bands painted on several threads never share
    // a measuring painter.
    CMeasuringSurface() : m_image(100, 100, QImage::Format_RGB32), m_painter(&m_image)
    {
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
        m_painter.setRenderHint(QPainter::TextAntialiasing);
    }
    QPainter& Painter() { return m_painter; }

private:
    QImage m_image;
    QPainter m_painter;
};

// An item's Draw and paint bounds, holding its lock when bands of the drawing
// are painted on several threads (both may build the item's caches).
void DrawItem(const CCItem& item, QPainter& g, const CCDrawContext& ctx, const CItemDrawLocks* locks)
{
    // Without locks only one thread paints this drawing, so the item's caches need no guard.
    if (!locks) {
        item.Draw(g, ctx);
        item.DrawLabel(g, ctx);
        return;
    }
    // Draw and DrawLabel share one lock, so another band's thread cannot rebuild the item's caches
    // between them.
    const std::lock_guard lock(locks->For(&item));
    item.Draw(g, ctx);
    item.DrawLabel(g, ctx);
}

QRectF PaintBoundsOf(const CCItem& item, const CItemDrawLocks* locks)
{
    // This is the same union, widened by one pixel in PaintContents, that CBandPainter::PlanRuns
    // uses to hand items to runs.
    if (!locks)
        return item.GetPaintBounds().united(item.LabelBounds());
    const std::lock_guard lock(locks->For(&item));
    return item.GetPaintBounds().united(item.LabelBounds());
}

} // namespace

QRect CCanvasRenderer::RenderRegion(bool whole) const
{
    const CCData& data = m_drawing;
    // With no selection, a partial render still covers the whole canvas.
    if (whole || data.selection.empty())
        return QRect(0, 0, data.width, data.height);

    QRectF bounds;
    bool first = true;
    for (const std::shared_ptr<CCItem>& item : data.GetSelectedItems()) {
        const QRectF b = item->GetBounds();
        bounds = first ? b : bounds.united(b);
        first = false;
    }
    // Example: x 10.4 and width 20.3 give left 10 and right lround(30.7) = 31, so the width is 21.
    int left = static_cast<int>(std::lround(bounds.x()));
    int top = static_cast<int>(std::lround(bounds.y()));
    const int right = static_cast<int>(std::lround(bounds.x() + bounds.width()));
    const int bottom = static_cast<int>(std::lround(bounds.y() + bounds.height()));
    // Negative edges snap to 0, and right and bottom are clipped to the canvas. A selection wholly
    // outside gives a zero or negative size, which callers treat as nothing to render.
    if (left < 1)
        left = 0;
    if (top < 1)
        top = 0;
    return QRect(left, top, std::min(right, data.width) - left, std::min(bottom, data.height) - top);
}

std::shared_ptr<CCData> CCanvasRenderer::SelectionDrawing() const
{
    const QRect region = RenderRegion(false);
    // Answers null when nothing is selected or the selection lies outside the canvas.
    if (m_drawing.selection.empty() || region.isEmpty())
        return nullptr;
    auto copy = std::make_shared<CCData>();
    copy->width = region.width();
    copy->height = region.height();
    copy->background = m_drawing.background;
    std::vector<int> order;
    // Out-of-range indices are dropped, then the rest are sorted and deduplicated. Example:
    // selection {5, 2, 5, 9} with 6 items yields 2, 5.
    for (int index : m_drawing.selection) {
        if (index >= 0 && index < static_cast<int>(m_drawing.items.size()))
            order.push_back(index);
    }
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    for (int index : order) {
        // Duplicates keep the originals' selection state and position untouched. Each copy is
        // shifted so the region's corner becomes the new canvas origin.
        std::shared_ptr<CCItem> item = m_drawing.items[static_cast<size_t>(index)]->Duplicate();
        item->m_selected = false;
        item->ClearSubSelection();
        item->MoveBy(-region.left(), -region.top());
        copy->items.push_back(std::move(item));
    }
    return copy;
}

void CCanvasRenderer::PaintContents(QPainter& g, const QRectF& backgroundRect, bool drawBackground,
                                    bool onlySelected, const QRectF* onlyWithin, double scale,
                                    const CItemDrawLocks* locks) const
{
    const CCData& data = m_drawing;
    // The brush is laid out over the whole canvas rectangle, so a region smaller than the canvas
    // shows its own part of the background.
    if (drawBackground && !data.IsBackgroundTransparent())
        g.fillRect(backgroundRect, data.background.CreateBrush(data.GetCanvasRect(), 0.0f));

    CMeasuringSurface surface;
    CCDrawContext ctx;
    // The context takes zoom in percent, so scale 1.5 becomes 150.
    ctx.zoom = 100.0 * scale;
    ctx.fullQuality = true;   // exported pixels never come from previews or caches
    ctx.measuring = &surface.Painter();
    ctx.multipleSelected = data.selection.size() > 1;
    if (onlySelected) {
        // Selected items keep their z-order, whatever order they were picked in.
        std::vector<int> order;
        for (int index : data.selection) {
            if (index >= 0 && index < static_cast<int>(data.items.size()))
                order.push_back(index);
        }
        std::sort(order.begin(), order.end());
        order.erase(std::unique(order.begin(), order.end()), order.end());
        for (int index : order)
            DrawItem(*data.items[static_cast<size_t>(index)], g, ctx, locks);
    } else if (onlyWithin) {
        // The paint bounds cover everything an item paints; one more pixel
        // allows for antialiasing.
        for (const std::shared_ptr<CCItem>& item : data.items) {
            // This culls items for a band; an item is drawn when its widened bounds touch the
            // band's rows.
            if (PaintBoundsOf(*item, locks).adjusted(-1, -1, 1, 1).intersects(*onlyWithin))
                DrawItem(*item, g, ctx, locks);
        }
    } else {
        for (const std::shared_ptr<CCItem>& item : data.items)
            DrawItem(*item, g, ctx, locks);
    }
}

QImage CCanvasRenderer::RenderToBitmap(bool whole, bool opaque) const
{
    QImage image = RenderPremultiplied(whole, opaque);
    // Only transparent output is converted to straight alpha; opaque RGB32 images are returned as
    // painted.
    if (!opaque && !image.isNull())
        image.convertTo(QImage::Format_ARGB32);
    return image;
}

QSize CCanvasRenderer::ScaledSize(const QSize& region, double scale)
{
    if (region.width() <= 0 || region.height() <= 0)
        return QSize();
    // Each side is rounded and kept at least 1 pixel. Example: 100×50 at 1.5 gives 150×75, while 3
    // pixels at 0.1 round to 0 and become 1.
    const auto side = [scale](int pixels) {
        return static_cast<int>(std::max<qint64>(1, std::llround(pixels * scale)));
    };
    return QSize(side(region.width()), side(region.height()));
}

QImage CCanvasRenderer::RenderPremultiplied(bool whole, bool opaque, double scale) const
{
    const QRect region = RenderRegion(whole);
    if (region.width() <= 0 || region.height() <= 0)
        return QImage();

    QImage image(ScaledSize(region.size(), scale),
                 opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return QImage();   // too large to allocate
    PaintRows(image, region, 0, whole, opaque, scale);
    return image;
}

void CCanvasRenderer::PaintRows(QImage& target, const QRect& region, int firstRow, bool whole, bool opaque,
                                double scale, const CItemDrawLocks* locks) const
{
    // A not fully opaque background over opaque output shows over white; an
    // opaque background covers the white anyway.
    target.fill(opaque ? Qt::white : Qt::transparent);
    QPainter g(&target);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    g.setRenderHint(QPainter::TextAntialiasing);
    // Canvas pixel centres lie on integers, device pixel centres on halves:
    // the canvas corner (left - 0.5, top - 0.5) lands on the image's corner,
    // scaled, and the band starts firstRow image rows further down.
    g.translate(0, -firstRow);
    g.scale(scale, scale);
    g.translate(-region.left() + 0.5, -region.top() + 0.5);
    const QRectF regionRect(region.left() - 0.5, region.top() - 0.5, region.width(), region.height());
    // A partial render of a selection draws only the selected items. Its background is drawn only
    // for opaque output.
    const bool onlySelected = !whole && !m_drawing.selection.empty();
    // An image that starts at row 0 and has the full scaled height is whole, so every item is
    // drawn without culling.
    if (firstRow == 0 && target.height() == ScaledSize(region.size(), scale).height()) {
        PaintContents(g, regionRect, opaque || whole, onlySelected, nullptr, scale, locks);
        return;
    }
    // A band of the image: only the items that reach into its rows.
    const QRectF rows(region.left() - 0.5, region.top() - 0.5 + firstRow / scale, region.width(),
                      target.height() / scale);
    // Example: region left 10, top 20, scale 2 and firstRow 100 give a band that starts at canvas
    // y 20 − 0.5 + 100/2 = 69.5. The transform maps that y to (69.5 − 19.5)·2 − 100 = 0, the
    // band's first row.
    PaintContents(g, regionRect, opaque || whole, onlySelected, &rows, scale, locks);
}

void CCanvasRenderer::DrawCanvasFrame(QPainter& g, double zoom, bool suppress, const QRectF* canvasRect) const
{
    // No frame is drawn when anything is selected or the caller suppresses it.
    if (!m_drawing.selection.empty() || suppress)
        return;
    const CDrawResources& resources = CDrawResources::Get();
    const double scale = zoom / 100.0;
    const QRectF r = canvasRect ? *canvasRect : m_drawing.GetCanvasRect();
    // The frame is in canvas units times zoom/100, so zoom 200 doubles every coordinate.
    const QRectF frame(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);

    g.save();
    g.setBrush(Qt::NoBrush);
    g.setPen(resources.selectionBlackPen);
    g.drawRect(frame);
    g.setPen(resources.selectionWhitePen);
    // The white pen goes over the black one on the same rectangle.
    g.drawRect(frame);

    const double size = resources.handleSize;
    g.setPen(resources.handlePen);
    g.setBrush(resources.handleBrush);
    // The loop walks every handle from HandleLeft through HandleBottomLeft. Each is a square of
    // handleSize, centred on the scaled handle point, and its size is not scaled by zoom.
    for (int handle = CCData::HandleLeft; handle <= CCData::HandleBottomLeft; ++handle) {
        const QPointF p = CCData::HandlePointOn(r, handle) * scale;
        g.drawRect(QRectF(p.x() - size / 2.0, p.y() - size / 2.0, size, size));
    }
    // Restoring hands the caller back its own pen, brush and state.
    g.restore();
}
