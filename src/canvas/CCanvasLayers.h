#pragma once

#include <QImage>
#include <QRect>

// The canvas window's three off-screen pictures: the composed frame, the
// items, and the cache of the items below the lowest selected one. All three
// are squares of one side that only grows, so resizing the window seldom
// allocates.
class CCanvasLayers
{
public:
    QImage compose;
    QImage items;
    QImage cache;

    int Side() const { return m_side; }
    // Makes each layer a square of max(side, n), keeping the old pictures at
    // (0, 0); the cache's only while keepCache. False when memory ran out
    // (the old layers stay).
    bool Ensure(int n, bool keepCache);
    // Bytes held by the three layers.
    qint64 MemoryBytes() const;

    // Copies rect of `from` into `to` (same format and side).
    static void CopyRect(const QImage& from, QImage& to, const QRect& rect);
    // Moves the part of the picture inside `area` by (dx, dy), within that
    // area; what moves in is left as it was.
    static void Shift(QImage& image, const QRect& area, int dx, int dy);

private:
    int m_side = 0;
};
