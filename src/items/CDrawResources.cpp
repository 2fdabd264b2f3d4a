/*
 * Holds the shared pens, brushes and status font for drawing selection marks, handles, control
 * points, carets and the status strip. The set is built once and read through Get.
 */
#include "CDrawResources.h"

namespace {

QPen SolidPen(quint32 argb, qreal width)
{
    QPen pen(QBrush(QColor::fromRgba(argb)), width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QPen DashedPen(quint32 argb, qreal width, qreal dash, qreal offset)
{
    QPen pen = SolidPen(argb, width);
    pen.setDashPattern({dash, dash});
    pen.setDashOffset(offset);
    return pen;
}

QBrush Solid(quint32 argb) { return QBrush(QColor::fromRgba(argb)); }

} // namespace

const CDrawResources& CDrawResources::Get()
{
    // A function-local static is built on the first call and shared by every later caller.
    static const CDrawResources resources;
    return resources;
}

// Each pair of dashed pens uses equal dash and gap lengths, with the second pen offset by one
// dash, so drawing both fills each pen's gaps with the other colour.
CDrawResources::CDrawResources()
    : selectionBlackPen(DashedPen(0xFF000000u, 1.0, 5.0, 0.0)),
      selectionWhitePen(DashedPen(0xFFFFFFFFu, 1.0, 5.0, 5.0)),
      handlePen(SolidPen(0xFF000000u, 1.0)),
      handleBrush(Solid(0xFFFFFFFFu)),
      controlPointPen(SolidPen(0xFF000000u, 1.0)),
      highlightedBrush(Solid(0xFFFF0000u)),
      secondaryControlPointBrush(Solid(0xFFFFFF00u)),
      textSelectionBrush(Solid(0x40000000u)),
      caretOnBrush(Solid(0x80000000u)),
      caretOffBrush(Solid(0x80FFFFFFu)),
      rubberBandBrush(Solid(0x40000000u)),
      selectedBrush(Solid(0xFF00FFFFu)),
      selectedSegmentCyanPen(DashedPen(0xFF00FFFFu, 2.0, 2.5, 0.0)),
      selectedSegmentBlackPen(DashedPen(0xFF000000u, 2.0, 2.5, 2.5)),
      statusStripBrush(Solid(0x800000FFu)),
      statusTextBrush(Solid(0xFFFFFFFFu))
{
    statusFont.setFamily(QStringLiteral("メイリオ"));
    // statusFontSize is cut to an integer pixel size.
    statusFont.setPixelSize(static_cast<int>(statusFontSize));
}
