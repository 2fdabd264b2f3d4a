#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>

// The canvas window's three off-screen pictures: the composed frame, the
// items, and the cache of the items below the lowest selected one. All three
// are squares of one side that only grows, so resizing the window seldom
// allocates.
//
// Window pixel (x, y) lies at layer position ((x, y) + Origin()) × Ratio() in
// every layer: the layers hold device pixels (Ratio() per window pixel, the
// screen's device pixel ratio) and carry that ratio, so painters on them work
// in window pixels while drawing at the screen's resolution.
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

    int Side() const { return m_side; }   // window pixels
    double Ratio() const { return m_ratio; }
    // Makes each layer a square of max(side, n) window pixels, keeping the
    // old pictures at (0, 0); the cache's only while keepCache. False when
    // memory ran out (the old layers stay).
    bool Ensure(int n, bool keepCache);
    // Makes the layers hold `ratio` device pixels per window pixel; the
    // pictures are dropped when the ratio changes. False when memory ran out
    // (the old layers stay).
    bool SetRatio(double ratio);

    // The device pixels of the layers that cover window rectangle `r`
    // (rounded outwards).
    QRect ToDevice(const QRect& r) const;
    // Window coordinates of a device rectangle: a clip that touches exactly
    // those device pixels.
    QRectF ToWindow(const QRect& device) const;
    // Whether a window-pixel shift is a whole number of device pixels.
    bool ShiftsWhole(int dx, int dy) const;
    // Bytes held by the three layers.
    qint64 MemoryBytes() const;

    // Copies rect of `from` into `to` (same format and side).
    static void CopyRect(const QImage& from, QImage& to, const QRect& rect);
    // Moves the part of the picture inside `area` by (dx, dy), within that
    // area; what moves in is left as it was.
    static void Shift(QImage& image, const QRect& area, int dx, int dy);

private:
    int m_side = 0;
    double m_ratio = 1.0;
};
