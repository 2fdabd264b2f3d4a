/*
 * Formats numbers, colours, strings, stop lists and image ids as page-script text. Numbers are
 * formatted with std::to_chars and the rest by hand, so nothing depends on the locale.
 * AppendNumber is the base that Color, StopList and CHtmlGenContext build on.
 */
#include "CHtmlFormat.h"

#include <charconv>
#include <cmath>

namespace CHtmlFormat {

void AppendNumber(QString& out, double value)
{
    if (std::isnan(value)) {
        out += u"NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? u"Infinity" : u"-Infinity";
        return;
    }
    // About six significant digits: fewer decimals as the magnitude grows.
    const double a = std::fabs(value);
    // Decimals shrink as the integer part grows. 1234.5 gets 2, prints "1234.50" and is trimmed to
    // "1234.5"; 0.25 gets 6, prints "0.250000" and is trimmed to "0.25".
    const int decimals = a >= 100000 ? 0 : a >= 10000 ? 1 : a >= 1000 ? 2 : a >= 100 ? 3
                       : a >= 10 ? 4 : a >= 1 ? 5 : 6;
    // The widest fixed output is the largest double with no decimals: 309 digits plus a sign,
    // which fits.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, decimals);
    char* end = result.ptr;
    // With decimals there is always a '.' to stop the zero trimming. Without decimals nothing is
    // trimmed, so 100000 stays "100000".
    if (decimals > 0) {
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
    }
    out += QLatin1StringView(buffer, end - buffer);
}

QString Number(double value)
{
    QString out;
    AppendNumber(out, value);
    return out;
}

QString Color(quint32 argb)
{
    static const char hex[] = "0123456789abcdef";
    const quint32 a = argb >> 24;
    const quint32 r = (argb >> 16) & 0xFF;
    const quint32 g = (argb >> 8) & 0xFF;
    const quint32 b = argb & 0xFF;
    // Opaque colours use hex, with the short form when every channel has two equal nibbles:
    // 0xFF112233 gives "#123", while 0xFF123456 gives "#123456".
    if (a == 255) {
        auto doubled = [](quint32 v) { return (v >> 4) == (v & 0xF); };
        QString out(1, u'#');
        if (doubled(r) && doubled(g) && doubled(b)) {
            out += QLatin1Char(hex[r & 0xF]);
            out += QLatin1Char(hex[g & 0xF]);
            out += QLatin1Char(hex[b & 0xF]);
        } else {
            for (quint32 v : {r, g, b}) {
                out += QLatin1Char(hex[v >> 4]);
                out += QLatin1Char(hex[v & 0xF]);
            }
        }
        return out;
    }
    QString out = u"rgba(" + QString::number(r) + u',' + QString::number(g) + u','
                + QString::number(b) + u',';
    // Alpha is written as a fraction from 0 to 1: 128 gives 0.501961.
    AppendNumber(out, a / 255.0);
    out += u')';
    return out;
}

QString ScriptString(QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    auto escapeUnit = [&out](char16_t c) {
        out += u"\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            out += QLatin1Char(hex[(c >> shift) & 0xF]);
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'"' || c == u'\\') {
            out += u'\\';
            out += QChar(c);
        } else if (c < 0x20 || c == u'<' || c == 0x2028 || c == 0x2029) {
            // Line breaks end a literal; "<" could start "</script" or "<!--"
            // and change how the page's script element is parsed.
            escapeUnit(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            // A valid pair is copied with both units, and i skips past the low half.
            out += QChar(c);
            out += text[++i];
        } else if (QChar::isSurrogate(c)) {
            // An unpaired half has no UTF-8 form; the escape keeps the code unit.
            escapeUnit(c);
        } else {
            out += QChar(c);
        }
    }
    out += u'"';
    return out;
}

QString StopList(const CHtmlColorStops& stops)
{
    QString out(1, u'[');
    for (qsizetype i = 0; i < stops.size(); ++i) {
        if (i > 0)
            out += u',';
        out += u'[';
        AppendNumber(out, stops[i].position);
        out += u",\"" + Color(stops[i].color) + u"\"]";
    }
    out += u']';
    return out;
}

QString ImageElementId(QStringView canvasId, QStringView fileName)
{
    QString name = fileName.toString();
    // "pic.1.png" under canvas id "c" gives "c_img_pic_1_png".
    name.replace(u'.', u'_');
    return canvasId + u"_img_" + name;
}

} // namespace CHtmlFormat
