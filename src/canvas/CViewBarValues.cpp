/*
 * Converts between the view bars' text, scroll positions and values. All text goes through
 * ParseNumber, so each reader takes only a leading number and then limits it.
 */
#include "CViewBarValues.h"

#include "canvas/CCanvasViewTransform.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace CViewBarValues {

double ParseNumber(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?))"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0.0;
    // A match too large for a double, such as 1e999, becomes infinity and reads as 0.
    const double value = match.captured(1).toDouble();
    return std::isfinite(value) ? value : 0.0;
}

double ZoomFromText(const QString& text)
{
    return std::clamp(ParseNumber(text), CCanvasViewTransform::kZoomMin, CCanvasViewTransform::kZoomMax);
}

double ZoomAfterSpin(double zoom, int d)
{
    return CCanvasViewTransform::LimitZoom(zoom * std::pow(1.1, d));
}

QString ZoomText(double zoom)
{
    return QString::asprintf("%f", zoom);
}

float RotationFromText(const QString& text)
{
    // Folds the angle into half a turn either way: 190 degrees gives 19000, which is above 18000,
    // so the result is -17000.
    double a = std::fmod(ParseNumber(text) * 100.0, 36000.0);
    if (a > 18000.0)
        a -= 36000.0;
    else if (a < -18000.0)
        a += 36000.0;
    return static_cast<float>(std::round(a));
}

QString RotationText(float hundredths)
{
    return QString::asprintf("%.2f", hundredths / 100.0);
}

int RotationToPosition(float hundredths)
{
    // An angle of -18000 maps to position 0, and 18000 maps to 36000.
    return std::clamp(static_cast<int>(std::lround(hundredths)) + kRotationOffset, 0, kRotationRange);
}

float RotationFromPosition(int position)
{
    return static_cast<float>(position - kRotationOffset);
}

float ResizeFromText(const QString& text)
{
    return static_cast<float>(std::clamp(ParseNumber(text) * 100.0, double(kResizeMin), double(kResizeMax)));
}

QString ResizeText(float hundredths)
{
    return QString::asprintf("%.2f", hundredths / 100.0);
}

int ResizeToPosition(float hundredths)
{
    // The bar runs inverted: 80000 sits at position 0 (the top), 10000 at 70000, and 1250 at
    // 78750.
    return std::clamp(static_cast<int>(std::lround(kResizeMax - hundredths)), 0, kResizeRange);
}

float ResizeFromPosition(int position)
{
    return kResizeMax - static_cast<float>(position);
}

} // namespace CViewBarValues
