/*
 * Keeps the three off-screen layers sized for the window and matched to the screen's ratio. It
 * maps window rectangles to device pixels and back, and copies or shifts pixel rows directly.
 * Ensure and SetRatio build all three new images first and swap them in only when every allocation
 * succeeded, so a failure leaves the old layers in place. Both row helpers work on raw scan lines
 * at 4 bytes per pixel.
 */
#include "CCanvasLayers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;
// No screen is wider than this; a larger request is a bad size, not a screen.
constexpr int kMaxSide = 16384;
// Device pixel ratios screens report; anything else is a bad value.
constexpr double kMinRatio = 0.5;
constexpr double kMaxRatio = 4.0;

QImage Grown(const QImage& old, int side, double ratio, bool keep)
{
    // Side 100 at ratio 1.5 gives 150 × 150 device pixels; ceil rounds a fractional size up.
    const int pixels = static_cast<int>(std::ceil(side * ratio));
    QImage grown(pixels, pixels, kFormat);
    if (grown.isNull())
        return grown;
    grown.setDevicePixelRatio(ratio);
    grown.fill(Qt::transparent);
    // CopyRect clips to both images, so a smaller old picture lands at (0, 0) of the larger one.
    if (keep && !old.isNull())
        CCanvasLayers::CopyRect(old, grown, old.rect());
    return grown;
}

} // namespace

bool CCanvasLayers::Ensure(int n, bool keepCache)
{
    // The side never shrinks: a smaller n keeps m_side, and n is held to the range 1 … kMaxSide.
    const int side = std::max(m_side, std::clamp(n, 1, kMaxSide));
    if (side == m_side && !compose.isNull())
        return true;
    QImage newCompose = Grown(compose, side, m_ratio, true);
    QImage newItems = Grown(items, side, m_ratio, true);
    QImage newCache = Grown(cache, side, m_ratio, keepCache);
    if (newCompose.isNull() || newItems.isNull() || newCache.isNull())
        return false;
    compose = std::move(newCompose);
    items = std::move(newItems);
    cache = std::move(newCache);
    m_side = side;
    return true;
}

bool CCanvasLayers::SetRatio(double ratio)
{
    // An out-of-range ratio answers false; the current ratio answers true with nothing
    // reallocated.
    if (!(ratio >= kMinRatio && ratio <= kMaxRatio) || ratio == m_ratio)
        return ratio == m_ratio;
    // Layers of the old ratio hold nothing the new one can use.
    QImage newCompose = Grown(QImage(), m_side, ratio, false);
    QImage newItems = Grown(QImage(), m_side, ratio, false);
    QImage newCache = Grown(QImage(), m_side, ratio, false);
    // With side 0 no layer exists yet, so the null images are accepted and only the ratio is
    // stored.
    if (m_side > 0 && (newCompose.isNull() || newItems.isNull() || newCache.isNull()))
        return false;
    compose = std::move(newCompose);
    items = std::move(newItems);
    cache = std::move(newCache);
    m_ratio = ratio;
    return true;
}

QRect CCanvasLayers::ToDevice(const QRect& r) const
{
    if (r.isEmpty())
        return QRect();
    const QPoint o = Origin();
    // Example at ratio 1.5 with origin (0, 96): r = (10, 20, 5 × 5) gives left 15, top 174, right
    // 23 and bottom 182, so the device rect is (15, 174)–(22, 181).
    const int left = static_cast<int>(std::floor((r.left() + o.x()) * m_ratio));
    const int top = static_cast<int>(std::floor((r.top() + o.y()) * m_ratio));
    const int right = static_cast<int>(std::ceil((r.left() + r.width() + o.x()) * m_ratio));
    const int bottom = static_cast<int>(std::ceil((r.top() + r.height() + o.y()) * m_ratio));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QRectF CCanvasLayers::ToWindow(const QRect& device) const
{
    const QPointF o = Origin();
    return QRectF(device.left() / m_ratio - o.x(), device.top() / m_ratio - o.y(), device.width() / m_ratio,
                  device.height() / m_ratio);
}

bool CCanvasLayers::ShiftsWhole(int dx, int dy) const
{
    const double x = dx * m_ratio;
    const double y = dy * m_ratio;
    // At ratio 1.5 a shift of 2 is 3 device pixels and whole; a shift of 3 is 4.5 and is not.
    return x == std::round(x) && y == std::round(y);
}

qint64 CCanvasLayers::MemoryBytes() const
{
    return compose.sizeInBytes() + items.sizeInBytes() + cache.sizeInBytes();
}

void CCanvasLayers::CopyRect(const QImage& from, QImage& to, const QRect& rect)
{
    const QRect r = rect & from.rect() & to.rect();
    if (r.isEmpty() || from.format() != to.format())
        return;
    const int bytes = r.width() * 4;
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(to.scanLine(y) + r.left() * 4, from.constScanLine(y) + r.left() * 4, size_t(bytes));
}

void CCanvasLayers::Shift(QImage& image, const QRect& areaIn, int dx, int dy)
{
    const QRect area = areaIn & image.rect();
    // A shift as large as the area leaves nothing of the picture inside it, so nothing is moved.
    if ((dx == 0 && dy == 0) || std::abs(dx) >= area.width() || std::abs(dy) >= area.height())
        return;
    const int width = area.width() - std::abs(dx);
    const int fromX = area.left() + (dx >= 0 ? 0 : -dx);
    const int toX = area.left() + (dx >= 0 ? dx : 0);
    const auto moveRow = [&](int y) {
        std::memmove(image.scanLine(y + dy) + toX * 4, image.constScanLine(y) + fromX * 4, size_t(width) * 4);
    };
    // Rows are moved away from the side they move to, so none is read after
    // it was overwritten.
    if (dy > 0) {
        for (int y = area.bottom() - dy; y >= area.top(); --y)
            moveRow(y);
    } else {
        for (int y = area.top() - dy; y <= area.bottom(); ++y)
            moveRow(y);
    }
}
