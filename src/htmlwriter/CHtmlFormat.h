#pragma once

#include <QString>
#include <QStringView>
#include <QVector>
#include <QtGlobal>

// One colour stop of a gradient on the page: its place along the gradient
// line (0..1) and its ARGB colour.
struct CHtmlColorStop
{
    float position = 0.0f;
    quint32 color = 0xFF000000u;
};
using CHtmlColorStops = QVector<CHtmlColorStop>;

// Text forms of values inside the generated page script. Every function is
// locale independent: the page must read the same whatever the user's locale.
namespace CHtmlFormat {

// A number with about six significant digits and no trailing zeros
// (12.5 -> "12.5", 3 -> "3", 100000.4 -> "100000", -0.0000004 -> "-0").
// NaN and the infinities become NaN, Infinity and -Infinity.
QString Number(double value);
// Appends Number(value) to `out` without a temporary string.
void AppendNumber(QString& out, double value);

// Canvas colour text of an ARGB value: "#fff", "#123456" or
// "rgba(255,0,0,0.501961)" when not opaque.
QString Color(quint32 argb);

// A double-quoted script string literal of `text`. Quotes and backslashes are
// escaped; so are "<" (no "</script" can close the page's script element),
// control characters, U+2028/U+2029 and unpaired surrogates, as \uXXXX.
// Everything else, Japanese text included, is copied unchanged.
QString ScriptString(QStringView text);

// A gradient stop list as a script array: [[0,"#f00"],[1,"rgba(0,0,255,0.501961)"]].
QString StopList(const CHtmlColorStops& stops);

// The id of the hidden image element of a picture file: canvas id + "_img_" +
// the file name with every "." replaced by "_".
QString ImageElementId(QStringView canvasId, QStringView fileName);

} // namespace CHtmlFormat
