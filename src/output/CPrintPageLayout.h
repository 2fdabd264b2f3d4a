#pragma once

#include <QMarginsF>
#include <QRect>
#include <QString>

class CCData;
class QPageLayout;
class QPainter;
struct CPrintPageSettings;

// The paper of the chosen printer as the page layout needs it, all in device
// pixels of the printer's resolution: the whole sheet, the strips along its
// edges that the printer cannot reach, and the pixels per millimetre.
struct CPrintDeviceMetrics
{
    int paperWidth = 0;
    int paperHeight = 0;
    int unprintableLeft = 0;
    int unprintableTop = 0;
    int unprintableRight = 0;
    int unprintableBottom = 0;
    double dpmmX = 0.0;
    double dpmmY = 0.0;

    // From a printer's page layout (paper size and orientation; its minimum
    // margins are the unprintable strips) at dpiX × dpiY device pixels per inch.
    static CPrintDeviceMetrics FromPageLayout(const QPageLayout& layout, int dpiX, int dpiY);

    bool operator==(const CPrintDeviceMetrics&) const = default;
};

// Where the drawing lands on paper: the printable rectangle left by the
// margins, the scale from canvas pixels to device pixels and the grid of
// pages the drawing is tiled over. Each page is a window of the printable
// rectangle's size onto one large picture of the drawing; pages run left to
// right, then top to bottom. A layout that cannot be printed (no canvas area,
// no printable area, no page, or absurdly many) has no pages.
class CPrintPageLayout
{
public:
    // More pages than this are refused: such a job (a scale typed by mistake)
    // would tie up a printer for days, and the page numbers stay far from
    // overflowing.
    static constexpr int kMaxPages = 9999;

    static CPrintPageLayout Compute(const CPrintDeviceMetrics& device, const CPrintPageSettings& settings,
                                    int canvasWidth, int canvasHeight);

    bool IsValid() const { return m_pagesX > 0 && m_pagesY > 0; }
    int PageCount() const { return m_pagesX * m_pagesY; }
    int PagesX() const { return m_pagesX; }
    int PagesY() const { return m_pagesY; }

    const CPrintDeviceMetrics& Device() const { return m_device; }
    // Device pixels per millimetre after the aspect rule: a printer whose two
    // resolutions differ by at most 1 % is treated as square at the smaller.
    double DpmmX() const { return m_dpmmX; }
    double DpmmY() const { return m_dpmmY; }
    double Aspect() const { return m_dpmmX / m_dpmmY; }
    // Device pixels, paper corner at (0, 0): the margins or the unprintable
    // strips, whichever is wider, cut from the sheet. Empty when they leave nothing.
    QRect Printable() const { return m_printable; }
    // Device pixels per canvas pixel.
    double ScaleX() const { return m_scaleX; }
    double ScaleY() const { return m_scaleY; }
    // Device position, inside the page grid, of the canvas point (0, 0) (the
    // centre of the first canvas pixel): the canvas' outer edge lies half a
    // scaled pixel before it, on the centring offset.
    double OffsetX() const { return m_offsetX; }
    double OffsetY() const { return m_offsetY; }

    // The unprintable strips in millimetres, as the margin boxes show their lower limits.
    QMarginsF UnprintableMm() const;

    // The page-count label: "/ pages  (across x down)", or "/ エラー".
    QString PageCountLabel() const;

    // Paints page `page` (1-based) of `drawing` on a painter whose device
    // pixel (0, 0) is the paper's corner: the background (unless fully
    // transparent) over the paper, then every item in z-order, clipped to the
    // printable rectangle and the canvas. Nothing for a page outside the grid.
    void DrawPrintPage(QPainter& g, const CCData& drawing, int page) const;

private:
    CPrintDeviceMetrics m_device;
    double m_dpmmX = 0.0;
    double m_dpmmY = 0.0;
    QRect m_printable;
    double m_scaleX = 0.0;
    double m_scaleY = 0.0;
    double m_offsetX = 0.0;
    double m_offsetY = 0.0;
    int m_pagesX = 0;
    int m_pagesY = 0;
    int m_canvasWidth = 0;
    int m_canvasHeight = 0;
};
