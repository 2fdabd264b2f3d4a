/*
 * Converts between the dialog's edit texts and numbers. A lenient decimal reader feeds the clamped
 * integer edits and the direction edit, a hex reader and writer handle ARGB text, and the
 * direction is mapped between hundredths of a degree and scroll bar positions. None of the
 * functions keep state.
 */
#include "CColorValues.h"

#include <algorithm>
#include <cmath>

namespace CColorValues {

namespace {

int HexDigit(QChar c)
{
    // Only ASCII digits and letters count; any other character ends the hex run.
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// The leading decimal number of text (blanks first are skipped); 0 when none.
double ParseNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == u'-' || trimmed[end] == u'+'))
        ++end;
    bool digits = false;
    while (end < trimmed.size() && trimmed[end].isDigit() && trimmed[end].unicode() < 128) {
        ++end;
        digits = true;
    }
    if (end < trimmed.size() && trimmed[end] == u'.') {
        ++end;
        while (end < trimmed.size() && trimmed[end].isDigit() && trimmed[end].unicode() < 128) {
            ++end;
            digits = true;
        }
    }
    // A lone sign or dot with no digit reads as 0.
    if (!digits)
        return 0.0;
    bool ok = false;
    const double value = trimmed.left(end).toDouble(&ok);
    // A value too large for a double reads as 0 instead of infinity.
    return ok && std::isfinite(value) ? value : 0.0;
}

} // namespace

int ParseClamped(const QString& text, int low, int high)
{
    // Truncates toward zero before clamping: "-3.9" gives −3 and "  12abc" gives 12, then both are
    // clamped to [low, high].
    const double value = std::trunc(ParseNumber(text));
    return int(std::clamp(value, double(low), double(high)));
}

std::optional<quint32> ParseHex(const QString& text)
{
    QString rest = text.trimmed();
    if (rest.startsWith(u'#'))
        rest.remove(0, 1);
    quint64 value = 0;
    int digits = 0;
    for (const QChar c : rest) {
        const int digit = HexDigit(c);
        if (digit < 0)
            break;
        // A ninth digit rejects the text instead of dropping digits, so at most 32 bits collect in
        // the 64-bit value.
        if (++digits > 8)
            return std::nullopt;
        value = (value << 4) | quint64(digit);
    }
    if (digits == 0)
        return std::nullopt;
    // Six or fewer digits get alpha 255; e.g. "#80FF" gives 0xFF0080FF, while seven digits such as
    // "1234567" give 0x01234567.
    if (digits < 7)
        return 0xFF000000u | quint32(value & 0xFFFFFFu);
    return quint32(value);
}

QString FormatHex(quint32 argb, bool showAlpha)
{
    const quint32 alpha = argb >> 24;
    if (showAlpha && alpha != 255)
        return QStringLiteral("#%1").arg(argb, 8, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("#%1").arg(argb & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

float DirectionFromText(const QString& text)
{
    // fmod keeps the sign: "370" gives 37000 → 1000, and "-200" gives −20000, folded to 16000.
    double angle = std::fmod(ParseNumber(text) * 100.0, 36000.0);
    if (angle > 18000.0)
        angle -= 36000.0;
    else if (angle < -18000.0)
        angle += 36000.0;
    return float(angle);
}

QString DirectionText(float hundredths)
{
    return QString::asprintf("%.2f", double(hundredths) / 100.0);
}

int DirectionToPosition(float hundredths)
{
    // Rounded to whole hundredths, then shifted: −18000 → 0, 0 → 18000, 18000 → 36000; values
    // outside the fold are clamped to the ends.
    return std::clamp(int(std::lround(hundredths)) + kDirectionOffset, 0, kDirectionRange);
}

float DirectionFromPosition(int position)
{
    return float(std::clamp(position, 0, kDirectionRange) - kDirectionOffset);
}

} // namespace CColorValues
