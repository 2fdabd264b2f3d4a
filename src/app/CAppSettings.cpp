/*
 * Reads the application's settings from the profile's "Settings" section and turns loose text into
 * bounded values. Numbers are read like the C library's atof, from their leading part.
 * Checker-pattern overrides are read as two fixed-width hex colours followed by a name, and an
 * out-of-range pattern index falls back to the default. Load writes back only the measured
 * real-time pixel count, so later loads reuse it instead of measuring again.
 */
#include "CAppSettings.h"

#include "platform/CProfile.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace {

const QString kSection = QStringLiteral("Settings");

// The leading decimal number of `text` as the C library's atof would read it:
// leading blanks skipped, anything after the number ignored.
QString LeadingNumber(const QString& text, bool allowFraction)
{
    // With fractions allowed, " 1.5abc" gives "1.5", and "12." and ".5" are accepted; in integer
    // mode " -42x" gives "-42"; text with no leading number gives an empty string.
    static const QRegularExpression real(QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    static const QRegularExpression integer(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch match = (allowFraction ? real : integer).match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

quint32 LeadingHex(QStringView text)
{
    quint32 value = 0;
    for (const QChar c : text) {
        // Digits are matched case-insensitively and reading stops at the first non-hex character:
        // "1aZ9" gives 0x1A, and an empty view gives 0.
        const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        if (digit < 0)
            break;
        value = value * 16 + quint32(digit);
    }
    return value;
}

} // namespace

QVector<CCheckerPatternColors> CAppSettings::BuiltInCheckerPatterns()
{
    return {
        {QStringLiteral("明"), 0xF5F5F5, 0xEBEBEB},
        {QStringLiteral("中"), 0x808080, 0x767676},
        {QStringLiteral("暗"), 0x404040, 0x363636},
        {QStringLiteral("赤"), 0x5E62B7, 0x595DB2},
        {QStringLiteral("緑"), 0x529B42, 0x4D963D},
        {QStringLiteral("青"), 0xB98C5B, 0xB48756},
    };
}

std::optional<CCheckerPatternColors> CAppSettings::ParseCheckerPatternOverride(const QString& value)
{
    // At least 16 characters are needed: characters 0 to 7 are the first colour, 8 to 15 the
    // second, and the rest the name. For example "FF0000000000FF00Red" gives 0xFF000000,
    // 0x0000FF00 and "Red"; exactly 16 characters give an empty name.
    if (value.size() <= 15)
        return std::nullopt;
    CCheckerPatternColors pattern;
    // Each colour is read from at most 8 hex digits, so the value always fits in 32 bits.
    pattern.color1 = LeadingHex(QStringView(value).mid(0, 8));
    pattern.color2 = LeadingHex(QStringView(value).mid(8, 8));
    pattern.name = value.mid(16);
    return pattern;
}

int CAppSettings::EffectiveCheckerPattern(int stored, int patternCount)
{
    // An absent entry reads as -1 and falls back to the default, as does an index equal to or
    // above the count; for example 6 with six patterns.
    return stored >= 0 && stored < patternCount ? stored : kDefaultCheckerPattern;
}

double CAppSettings::ParseDecimal(const QString& text)
{
    return LeadingNumber(text, true).toDouble();   // nothing readable: 0
}

double CAppSettings::ParseZoomInit(const QString& value)
{
    // Only an absent or empty entry gives the default zoom; unreadable text reads as 0 and is then
    // clamped into [kZoomMin, kZoomMax].
    if (value.isEmpty())
        return kDefaultZoom;
    return std::clamp(ParseDecimal(value), kZoomMin, kZoomMax);
}

qint64 CAppSettings::ParseBitmapPasteMaxPixels(const QString& value)
{
    if (value.isEmpty())
        return kDefaultBitmapPasteMaxPixels;
    const QString number = LeadingNumber(value, false);
    // Text with no leading integer gives 0, not the default.
    if (number.isEmpty())
        return 0;
    bool ok = false;
    const qint64 parsed = number.toLongLong(&ok);
    if (ok)
        return parsed;
    // Too many digits: saturate in the number's direction.
    return number.startsWith(u'-') ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

void CAppSettings::Load(CProfile& profile, const std::function<qint64()>& measure)
{
    checkerPatterns = BuiltInCheckerPatterns();
    // Profile entries are numbered from 1, so "CheckerPatternColor1" overrides built-in pattern 0;
    // an entry that is too short keeps the built-in colours.
    for (int i = 0; i < checkerPatterns.size(); ++i) {
        const QString entry = QStringLiteral("CheckerPatternColor%1").arg(i + 1);
        if (const auto pattern = ParseCheckerPatternOverride(profile.GetString(kSection, entry)))
            checkerPatterns[i] = *pattern;
    }
    checkerPattern = EffectiveCheckerPattern(profile.GetInt(kSection, QStringLiteral("CheckerPattern"), -1),
                                             int(checkerPatterns.size()));
    zoomInit = ParseZoomInit(profile.GetString(kSection, QStringLiteral("ZoomInit")));
    openHtmlFile = profile.GetInt(kSection, QStringLiteral("OpenHTMLFile"), 1) != 0;

    // A stored value of 0 or more is used as is; -1, meaning absent, and any negative value cause
    // measure() to run.
    const int stored = profile.GetInt(kSection, QStringLiteral("PixelsRealTime2"), -1);
    if (stored >= 0) {
        pixelsRealTime = stored;
    } else {
        // The measured count is capped at the largest int, so the cast when it is written does not
        // wrap.
        pixelsRealTime = std::min<qint64>(measure(), std::numeric_limits<int>::max());
        profile.WriteInt(kSection, QStringLiteral("PixelsRealTime2"), int(pixelsRealTime));
    }
    bitmapPasteMaxPixels =
        ParseBitmapPasteMaxPixels(profile.GetString(kSection, QStringLiteral("BitmapPasteMaxPixels")));
}
