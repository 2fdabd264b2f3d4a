/*
 * Checks the formatters the HTML writer uses to put values into page script: numbers with about
 * six significant digits, ARGB colours as short hex or rgba, string literals that cannot end the
 * script element, gradient stop arrays and image element ids. Each test feeds fixed inputs and
 * compares the exact text produced.
 */
#include "htmlwriter/CHtmlFormat.h"

#include "HtmlTestSupport.h"

#include <gtest/gtest.h>
#include <clocale>
#include <limits>

namespace {

// One input value and the exact text Number must give for it.
struct NumberCase { double value; const char* text; };

TEST(HtmlFormat, NumberKeepsAboutSixDigitsWithoutTrailingZeros)
{
    // Values round to six significant digits and drop trailing zeros: 123456.7 gives 123457 and
    // 12345.67 gives 12345.7. Tiny values collapse to 0 but keep their sign (-0). 1e10 is written
    // in full, not in exponent form. NaN and the infinities use their JavaScript spellings.
    const NumberCase cases[] = {
        {12.5, "12.5"}, {3, "3"}, {0.1, "0.1"}, {100000.4, "100000"}, {0.0000004, "0"},
        {-0.0000004, "-0"}, {-2.25, "-2.25"}, {123456.7, "123457"}, {12345.67, "12345.7"},
        {1234.567, "1234.57"}, {123.4567, "123.457"}, {12.345678, "12.3457"},
        {1.2345678, "1.23457"}, {0.12345678, "0.123457"}, {10, "10"}, {100, "100"},
        {0.5f, "0.5"}, {1e10, "10000000000"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(CHtmlFormat::Number(c.value), QLatin1String(c.text)) << c.value;
}

TEST(HtmlFormat, NumberIgnoresTheProcessLocale)
{
    // A German locale would make printf write "12,5"; the page must not change.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale may answer null, so fall back to "C" and keep a valid name for the restore below.
    const std::string saved = old ? old : "C";
    // If the German locale is not installed, the test still runs under C.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        std::setlocale(LC_NUMERIC, "C");
    const QString text = CHtmlFormat::Number(12.5);
    // Restore before asserting, so that a failed check does not leave later tests under another
    // locale.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(text, u"12.5");
}

TEST(HtmlFormat, ColorUsesShortFormsAndRgbaBelowFullAlpha)
{
    // Input is 0xAARRGGBB. At full alpha, a colour whose channels each repeat their nibble
    // shortens: 0xFFAABBCC gives #abc, but 0xFFAABBCD keeps six digits. Below full alpha,
    // alpha/255 is written as a number: 0x80 is 128/255 = 0.501961.
    const struct { quint32 argb; const char* text; } cases[] = {
        {0xFFFFFFFFu, "#fff"}, {0xFF000000u, "#000"}, {0xFF123456u, "#123456"},
        {0xFFAABBCCu, "#abc"}, {0xFFAABBCDu, "#aabbcd"}, {0x00000000u, "rgba(0,0,0,0)"},
        {0x80FF0000u, "rgba(255,0,0,0.501961)"}, {0xFE0A0B0Cu, "rgba(10,11,12,0.996078)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CHtmlFormat::Color(c.argb), QLatin1String(c.text)) << std::hex << c.argb;
}

TEST(HtmlFormat, ScriptStringEscapesWhatCouldBreakThePage)
{
    const struct { QString text; QString literal; } cases[] = {
        {QStringLiteral("a\"b\\c"), QStringLiteral("\"a\\\"b\\\\c\"")},
        {QStringLiteral("日本語のテキスト 'ok'"), QStringLiteral("\"日本語のテキスト 'ok'\"")},
        {QStringLiteral("</script><b>"), QStringLiteral("\"\\u003c/script>\\u003cb>\"")},
        {QStringLiteral("<!--"), QStringLiteral("\"\\u003c!--\"")},
        {QStringLiteral("1\n2\r3\t4"), QStringLiteral("\"1\\u000a2\\u000d3\\u00094\"")},
        {QString(QChar(0x2028)) + QChar(0x2029), QStringLiteral("\"\\u2028\\u2029\"")},
        {QString(QChar(0)) + QChar(0x1F), QStringLiteral("\"\\u0000\\u001f\"")},
        {QString::fromUcs4(U"😀"), QString::fromUcs4(U"\"😀\"")},
        {QString(QChar(0xD800)) + u'x', QStringLiteral("\"\\ud800x\"")},
        {QString(), QStringLiteral("\"\"")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CHtmlFormat::ScriptString(c.text), c.literal) << c.text.toStdString();
}

TEST(HtmlFormat, StopListPairsPositionsWithQuotedColours)
{
    // Each stop is a position and an ARGB colour. Each pair becomes [position,"colour"], with the
    // colour formatted as Color does.
    const CHtmlColorStops stops = {{0.0f, 0xFFFF0000u}, {1.0f, 0x800000FFu}};
    EXPECT_EQ(CHtmlFormat::StopList(stops), u"[[0,\"#f00\"],[1,\"rgba(0,0,255,0.501961)\"]]");
    EXPECT_EQ(CHtmlFormat::StopList({}), u"[]");
}

TEST(HtmlFormat, ImageElementIdReplacesDots)
{
    // The id is the page name, then _img_, then the file name with each dot replaced by an
    // underscore. The space in the page name is kept.
    EXPECT_EQ(CHtmlFormat::ImageElementId(u"my page", u"photo.v2.png"), u"my page_img_photo_v2_png");
}

} // namespace
