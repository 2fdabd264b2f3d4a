/*
 * Turns edit-box text into bounded numbers and numbers back into box text. ParseDecimal does the
 * scanning itself, copying only the accepted ASCII characters into a byte buffer for strtod.
 * DecimalOrZero and Limit sit between it and the Typed… functions, which clamp to the header's
 * constants. The canvas extent has its own integer scan. The slider pair maps 0 … 100 percent onto
 * an inverted position range and back.
 */
#include "CPanelNumbers.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace CPanelNumbers {

namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

// Scanning by hand decides exactly which characters strtod sees. For example, " -1.5e2px" copies
// "-1.5e2" and answers -150.
std::optional<double> ParseDecimal(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    // Only ASCII characters are copied, so strtod never sees anything it
    // would read differently by locale ("nan", "inf", hexadecimal).
    QByteArray ascii;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ascii.append(char(text[i++].unicode()));
    bool digits = false;
    while (i < n && IsDigit(text[i])) {
        ascii.append(char(text[i++].unicode()));
        digits = true;
    }
    if (i < n && text[i] == u'.') {
        ascii.append('.');
        ++i;
        while (i < n && IsDigit(text[i])) {
            ascii.append(char(text[i++].unicode()));
            digits = true;
        }
    }
    // A lone sign or point such as "-" or "." has no digit, so it yields empty rather than 0.
    if (!digits)
        return std::nullopt;
    // An 'e' without exponent digits is dropped: "3e" and "3e+" read as 3, because the exponent is
    // appended only when expDigits is set.
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        QByteArray exponent("e");
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            exponent.append(char(text[j++].unicode()));
        bool expDigits = false;
        while (j < n && IsDigit(text[j])) {
            exponent.append(char(text[j++].unicode()));
            expDigits = true;
        }
        if (expDigits)
            ascii.append(exponent);
    }
    // Overflow answers HUGE_VAL (infinity), underflow a value near 0.
    return std::strtod(ascii.constData(), nullptr);
}

double DecimalOrZero(QStringView text)
{
    return ParseDecimal(text).value_or(0.0);
}

// The explicit NaN test is needed because NaN fails both comparisons below and would otherwise
// come back unchanged. An infinity from overflow falls on lo or hi.
double Limit(double v, double lo, double hi)
{
    if (std::isnan(v))
        return lo;
    return v < lo ? lo : (v > hi ? hi : v);
}

float TypedWidth(QStringView text)
{
    return static_cast<float>(Limit(DecimalOrZero(text), 0.0, kMaxLineWidth));
}

float SpinWidth(QStringView text, int step)
{
    const std::optional<double> parsed = ParseDecimal(text);
    double v = parsed.value_or(0.0);
    // Zero, negative and unreadable text all take the fallback; "0" and "abc" both answer 2.
    if (!parsed || !(v > 0.0))
        return static_cast<float>(kSpinWidthFallback);
    v = std::min(v, kMaxLineWidth);
    // Steps beyond the range cannot leave it either way.
    const double next = std::round((v + kSpinWidthStep * Limit(step, -1000.0, 1000.0)) * 4.0) / 4.0;
    return static_cast<float>(Limit(next, kSpinWidthStep, kMaxLineWidth));
}

int TypedCanvasExtent(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // Counting saturates at a bound far above the limit, so a long row of
    // digits cannot overflow.
    qint64 value = 0;
    while (i < n && IsDigit(text[i])) {
        // The cap is 2^40, so value × 10 never leaves qint64. For "-5", the value becomes −5 and
        // is then limited to 8.
        value = std::min<qint64>(value * 10 + (text[i++].unicode() - u'0'), qint64(1) << 40);
    }
    if (negative)
        value = -value;
    return static_cast<int>(Limit(double(value), kMinCanvasExtent, kMaxCanvasExtent));
}

float TypedFontSize(QStringView text)
{
    // The limit is applied in pixels before scaling. "12.3" gives 1230 hundredths. "-3" is limited
    // to 0, so it takes the default of 2000. "5000" is limited to 1000 px, giving 100000.
    double hundredths = std::round(Limit(DecimalOrZero(text), 0.0, kMaxFontSize / 100.0) * 100.0);
    if (hundredths == 0.0)
        hundredths = kDefaultFontSize;
    return static_cast<float>(hundredths);
}

float TypedLineSpacing(QStringView text)
{
    return static_cast<float>(Limit(DecimalOrZero(text), kMinLineSpacing, kMaxLineSpacing));
}

float TypedOpacity(QStringView text)
{
    return static_cast<float>(Limit(DecimalOrZero(text), 0.0, 100.0));
}

QString Format2(double v)
{
    return QString::asprintf("%.2f", v);
}

QString Format0(double v)
{
    return QString::asprintf("%.0f", v);
}

int SliderPositionForText(QStringView text)
{
    const double v = Limit(DecimalOrZero(text), 0.0, 100.0);
    // The position is inverted. 100 % gives 0, 0 % gives 10000, and 25 % gives 10000 − 2500 =
    // 7500.
    return kSliderRange - static_cast<int>(std::lround(v / 100.0 * kSliderRange));
}

QString TextForSliderPosition(int position)
{
    // This is the inverse of SliderPositionForText: 7500 gives (10000 − 7500) / 10000 × 100 =
    // "25.00". Out-of-range positions are first clamped to 0 … 10000.
    const double p = Limit(position, 0, kSliderRange);
    return Format2((kSliderRange - p) / kSliderRange * 100.0);
}

} // namespace CPanelNumbers
