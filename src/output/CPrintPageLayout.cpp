#include "CPrintPageLayout.h"

#include "model/CCData.h"
#include "output/CCanvasRenderer.h"
#include "output/CPrintPageSettings.h"

#include <QPageLayout>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;

int PointsToPixels(double points, int dpi)
{
    return static_cast<int>(std::lround(points / kPointsPerInch * dpi));
}

// Pages needed to hold `extent` page lengths. The quotients come from
// products and divisions that should cancel exactly (a drawing fitted to the
// printable width is exactly one page wide); a rounding error in the last
// bits must not add an empty page.
double PagesFor(double extent)
{
    return std::ceil(extent * (1.0 - 1e-9));
}

bool Finite(double v)
{
    return std::isfinite(v);
}

} // namespace

CPrintDeviceMetrics CPrintDeviceMetrics::FromPageLayout(const QPageLayout& layout, int dpiX, int dpiY)
{
    CPrintDeviceMetrics m;
    if (dpiX <= 0 || dpiY <= 0 || !layout.isValid())
        return m;
    // The sheet in whole points, as the printer's paint device measures it.
    const QRectF paper = layout.fullRect(QPageLayout::Point);   // oriented
    m.paperWidth = PointsToPixels(paper.width(), dpiX);
    m.paperHeight = PointsToPixels(paper.height(), dpiY);
    // The strips in the layout's own unit or in millimetres: a conversion
    // to points would round them to whole points.
    QMarginsF hardware = layout.minimumMargins();
    double unitsPerInch = kPointsPerInch;
    if (layout.units() != QPageLayout::Point) {
        QPageLayout mm = layout;
        mm.setUnits(QPageLayout::Millimeter);
        hardware = mm.minimumMargins();
        unitsPerInch = kMmPerInch;
    }
    const auto toPixels = [unitsPerInch](double length, int dpi) {
        return static_cast<int>(std::lround(length / unitsPerInch * dpi));
    };
    m.unprintableLeft = toPixels(hardware.left(), dpiX);
    m.unprintableTop = toPixels(hardware.top(), dpiY);
    m.unprintableRight = toPixels(hardware.right(), dpiX);
    m.unprintableBottom = toPixels(hardware.bottom(), dpiY);
    m.dpmmX = dpiX / kMmPerInch;
    m.dpmmY = dpiY / kMmPerInch;
    return m;
}

CPrintPageLayout CPrintPageLayout::Compute(const CPrintDeviceMetrics& device, const CPrintPageSettings& settings,
                                           int canvasWidth, int canvasHeight)
{
    CPrintPageLayout layout;
    layout.m_device = device;
    layout.m_canvasWidth = canvasWidth;
    layout.m_canvasHeight = canvasHeight;
    if (!(device.dpmmX > 0.0 && device.dpmmY > 0.0 && Finite(device.dpmmX) && Finite(device.dpmmY)))
        return layout;

    // A printer whose resolutions differ by at most 1 % prints square pixels
    // at the smaller one; otherwise vertical lengths are divided by the aspect.
    double dpmmX = device.dpmmX;
    double dpmmY = device.dpmmY;
    double aspect = dpmmX / dpmmY;
    if (aspect >= 0.99 && aspect <= 1.01) {
        dpmmX = dpmmY = std::min(dpmmX, dpmmY);
        aspect = 1.0;
    }
    layout.m_dpmmX = dpmmX;
    layout.m_dpmmY = dpmmY;

    // Everything below runs in doubles, so margins or scales of any size
    // read from the settings end in a refused layout, never an overflow.
    const double mL = std::round(double(settings.left) * dpmmX);
    const double mT = std::round(double(settings.top) * dpmmY);
    const double mR = std::round(double(settings.right) * dpmmX);
    const double mB = std::round(double(settings.bottom) * dpmmY);
    if (!(Finite(mL) && Finite(mT) && Finite(mR) && Finite(mB)))
        return layout;
    const double left = std::max<double>(device.unprintableLeft, mL);
    const double top = std::max<double>(device.unprintableTop, mT);
    const double c = device.paperWidth - std::max<double>(device.unprintableRight, mR) - left;
    const double d = device.paperHeight - std::max<double>(device.unprintableBottom, mB) - top;
    if (canvasWidth <= 0 || canvasHeight <= 0 || c <= 0.0 || d <= 0.0)
        return layout;
    layout.m_printable = QRect(int(left), int(top), int(c), int(d));

    const double W = canvasWidth;
    const double H = canvasHeight;
    double scale = 0.0;
    double across = 0.0;
    double down = 0.0;
    if (settings.fitToPages) {
        // The scale that fills the wanted pages across or down, whichever is
        // smaller; the other direction then needs only the pages it fills.
        across = settings.pagesX;
        down = settings.pagesY;
        if (across < 1.0 || down < 1.0)
            return layout;
        const double sv = down * d * aspect / H;
        const double sh = across * c / W;
        if (sv >= sh) {
            scale = sh;
            down = PagesFor(H * scale / aspect / d);
        } else {
            across = PagesFor(W * sv / c);
            scale = sv;
        }
    } else {
        // 100 % prints a canvas pixel as 1/96 inch.
        scale = double(settings.scale) * (dpmmX * kMmPerInch / 96.0) / 100.0;
        if (!(scale > 0.0) || !Finite(scale))
            return layout;
        across = PagesFor(W * scale / c);
        down = PagesFor(H * scale / aspect / d);
        // Only a drawing that needs more than one page is shrunk; one that
        // fits keeps its scale.
        if (settings.onePage && (across > 1.0 || down > 1.0)) {
            across = down = 1.0;
            scale = std::min(c / W, d * aspect / H);
        }
    }
    if (!(scale > 0.0) || !Finite(scale) || across < 1.0 || down < 1.0 || across > kMaxPages
        || down > kMaxPages || across * down > kMaxPages)
        return layout;

    layout.m_scaleX = scale;
    layout.m_scaleY = scale / aspect;
    layout.m_pagesX = int(across);
    layout.m_pagesY = int(down);
    // Centring shares what the drawing leaves of the page grid (whole device
    // pixels); never negative, should the drawing overrun the grid by a rounding error.
    const double cx = settings.centerHorizontally ? std::max(0.0, std::floor((c * across - W * layout.m_scaleX) / 2)) : 0.0;
    const double cy = settings.centerVertically ? std::max(0.0, std::floor((d * down - H * layout.m_scaleY) / 2)) : 0.0;
    // Canvas pixel centres lie on integers, so the canvas edge (-0.5) lands on cx.
    layout.m_offsetX = cx + layout.m_scaleX / 2;
    layout.m_offsetY = cy + layout.m_scaleY / 2;
    return layout;
}

QMarginsF CPrintPageLayout::UnprintableMm() const
{
    if (!(m_dpmmX > 0.0 && m_dpmmY > 0.0))
        return QMarginsF();
    return QMarginsF(m_device.unprintableLeft / m_dpmmX, m_device.unprintableTop / m_dpmmY,
                     m_device.unprintableRight / m_dpmmX, m_device.unprintableBottom / m_dpmmY);
}

QString CPrintPageLayout::PageCountLabel() const
{
    if (!IsValid())
        return QStringLiteral("/ エラー");
    return QString::asprintf("/ %d  (%d x %d)", PageCount(), m_pagesX, m_pagesY);
}

void CPrintPageLayout::DrawPrintPage(QPainter& g, const CCData& drawing, int page) const
{
    if (!IsValid() || page < 1 || page > PageCount())
        return;
    const int column = (page - 1) % m_pagesX;
    const int row = (page - 1) / m_pagesX;
    g.save();
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    g.setRenderHint(QPainter::TextAntialiasing);
    g.setClipRect(m_printable, g.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    g.translate(m_offsetX - column * double(m_printable.width()) + m_printable.left(),
                m_offsetY - row * double(m_printable.height()) + m_printable.top());
    g.scale(m_scaleX, m_scaleY);
    const QRectF canvas(-0.5, -0.5, m_canvasWidth, m_canvasHeight);
    g.setClipRect(canvas, Qt::IntersectClip);
    CCanvasRenderer(drawing).PaintContents(g, canvas, true, false);
    g.restore();
}
