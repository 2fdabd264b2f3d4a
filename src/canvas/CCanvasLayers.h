#pragma once

#include <QImage>
#include <QRect>

// The canvas window's three off-screen pictures: the composed frame, the
// items, and the cache of the items below the lowest selected one. All three
// are squares of one side that only grows, so resizing the window seldom
// allocates.
//
// Window pixel (x, y) lies at layer pixel (x, y) + Origin() in every layer.
// Above and below the client area the items layer keeps kDrawAhead rows of
// the drawing (drawn ahead while the window is idle, or left there by the
// last scroll) so that a wheel step only shifts pixels that are drawn
// already.
class CCanvasLayers
{
public:
    // Three wheel notches of three lines of 8 pixels, plus a fourth.
    static constexpr int kDrawAhead = 96;   // window pixels

    static QPoint Origin() { return QPoint(0, kDrawAhead); }
    // The side a client area of w x h pixels needs: the client and the rows
    // drawn ahead above and below it.
    static int SideFor(int w, int h) { return w > h + 2 * kDrawAhead ? w : h + 2 * kDrawAhead; }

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
