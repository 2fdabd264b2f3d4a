/*
 * Makes the dash patterns and pens for the line styles. DashPattern holds the eight patterns in
 * multiples of the line width. HtmlDashArray scales a pattern to absolute lengths, while Make
 * passes it to QPen unscaled.
 */
#include "CCStylePen.h"

namespace CCStylePen {

const QVector<qreal>& DashPattern(int dash)
{
    static const QVector<qreal> patterns[8] = {
        {},
        {1, 1},
        {3, 1},
        {4, 3},
        {4, 3, 1, 3},
        {8, 3},
        {8, 3, 1, 3},
        {8, 3, 1, 3, 1, 3},
    };
    // An out-of-range style falls back to pattern 0, which is solid.
    if (dash < 0 || dash > 7)
        return patterns[0];
    return patterns[dash];
}

QVector<float> HtmlDashArray(int dash, float width)
{
    const QVector<qreal>& pattern = DashPattern(dash);
    QVector<float> lengths;
    lengths.reserve(pattern.size());
    // Style 4 at width 2 gives 8, 6, 2, 6.
    for (qreal step : pattern)
        lengths.append(static_cast<float>(step) * width);
    return lengths;
}

QPen Make(quint32 argb, float width, int dash, bool roundJoins)
{
    QPen pen(QBrush(QColor::fromRgba(argb)), width);
    pen.setCapStyle(Qt::FlatCap);
    const QVector<qreal>& pattern = DashPattern(dash);
    // The solid style leaves the pen's default solid line.
    if (!pattern.isEmpty())
        pen.setDashPattern(pattern);
    if (roundJoins) {
        pen.setJoinStyle(Qt::RoundJoin);
    } else {
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setMiterLimit(10.0 * width);
    }
    return pen;
}

} // namespace CCStylePen
