#include "CCanvasLayers.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;
// No screen is wider than this; a larger request is a bad size, not a screen.
constexpr int kMaxSide = 16384;

QImage Grown(const QImage& old, int side, bool keep)
{
    QImage grown(side, side, kFormat);
    if (grown.isNull())
        return grown;
    grown.fill(Qt::transparent);
    if (keep && !old.isNull())
        CCanvasLayers::CopyRect(old, grown, old.rect());
    return grown;
}

} // namespace

bool CCanvasLayers::Ensure(int n, bool keepCache)
{
    const int side = std::max(m_side, std::clamp(n, 1, kMaxSide));
    if (side == m_side && !compose.isNull())
        return true;
    QImage newCompose = Grown(compose, side, true);
    QImage newItems = Grown(items, side, true);
    QImage newCache = Grown(cache, side, keepCache);
    if (newCompose.isNull() || newItems.isNull() || newCache.isNull())
        return false;
    compose = std::move(newCompose);
    items = std::move(newItems);
    cache = std::move(newCache);
    m_side = side;
    return true;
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
