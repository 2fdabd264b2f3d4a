#pragma once

#include <QPen>
#include <QVector>

// Pens shared by the closed-shape and line styles.
namespace CCStylePen {

// Dash pattern of style 0-7 in multiples of the line width (dash, gap, ...);
// empty for the solid style 0 and for unknown values.
const QVector<qreal>& DashPattern(int dash);

// A pen of the colour and width in canvas units: custom dashes for styles
// 1-7, round joins or miter joins with the miter limit at 10 x the width,
// flat caps.
// The dash array of the page script: the pattern of `dash` times `width`.
QVector<float> HtmlDashArray(int dash, float width);

QPen Make(quint32 argb, float width, int dash, bool roundJoins);

} // namespace CCStylePen
