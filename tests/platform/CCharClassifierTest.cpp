/*
 * Tests the CCharClassifier functions: a parameterized table checks the class that Classify gives
 * one UTF-16 code unit, one test checks the per-unit flags for combining marks and surrogate
 * halves, and one checks that SanitizeText replaces units in place without changing the string's
 * length.
 */
#include "platform/CCharClassifier.h"

#include <gtest/gtest.h>

namespace {

using namespace CCharClassifier;

struct ClassCase
{
    const char16_t* text;
    int index;
    int expected;
};

// Each ClassCase in the Classes instantiation below runs as its own test instance.
class CharClassTest : public testing::TestWithParam<ClassCase> {};

TEST_P(CharClassTest, ClassOfCodeUnit)
{
    const ClassCase& c = GetParam();
    const CResult r = Classify(QString::fromUtf16(c.text));
    // Classify yields one class per UTF-16 code unit, so the two-unit ideograph case reads index
    // 1; this guard stops an out-of-range index before the lookup.
    ASSERT_LT(static_cast<size_t>(c.index), r.classes.size());
    EXPECT_EQ(r.classes[static_cast<size_t>(c.index)], c.expected)
        << QString::fromUtf16(c.text).toStdString() << " at " << c.index;
}

INSTANTIATE_TEST_SUITE_P(
    Classes, CharClassTest,
    testing::Values(ClassCase{u"a b", 1, WhiteSpace}, ClassCase{u"\u3000", 0, WhiteSpace},
                    ClassCase{u"\t", 0, WhiteSpace}, ClassCase{u"7", 0, Letter},
                    ClassCase{u"\uFF17", 0, FullWidthLetter}, ClassCase{u"x", 0, Letter},
                    ClassCase{u"\u00E9", 0, Letter}, ClassCase{u"\uFF41", 0, FullWidthLetter},
                    ClassCase{u"\u3042", 0, Hiragana}, ClassCase{u"\u30A2", 0, Katakana},
                    ClassCase{u"\uFF71", 0, HalfWidthKatakana}, ClassCase{u"\uFF61", 0, HalfWidthKatakana},
                    ClassCase{u"\u6F22", 0, Ideograph}, ClassCase{u"#", 0, Symbol},
                    ClassCase{u"\u3002", 0, FullWidthSymbol}, ClassCase{u"\uFF01", 0, FullWidthSymbol},
                    // prolonged sound mark: takes the class of the kana before it
                    ClassCase{u"\u3042\u30FC", 1, Hiragana}, ClassCase{u"\u30A2\u30FC", 1, Katakana},
                    ClassCase{u"\u3042\u30FC\u30FC", 2, Hiragana},
                    ClassCase{u"\u30FC", 0, Katakana}, ClassCase{u"\uFF71\uFF70", 1, HalfWidthKatakana},
                    // an ideograph outside the basic plane keeps its class on both halves
                    ClassCase{u"\U00020000", 0, Ideograph}, ClassCase{u"\U00020000", 1, Ideograph}));

TEST(CharClassifierTest, FlagsMarkSurrogatesAndCombiningMarksAfterVisibleUnits)
{
    // e + combining acute; a pair; a combining mark after a space stands alone.
    const QString text = QString::fromUtf16(u"e\u0301\U0001F600 \u0301");
    const CResult r = Classify(text);
    // Six entries, one per code unit: e, the mark, the two surrogate halves, the space and the
    // trailing mark.
    ASSERT_EQ(r.flags.size(), 6u);
    EXPECT_EQ(r.flags[0], 0);
    EXPECT_EQ(r.flags[1], Combining);
    EXPECT_EQ(r.flags[2], HighSurrogate);
    EXPECT_EQ(r.flags[3], LowSurrogate);
    EXPECT_EQ(r.flags[4], 0);
    // The final mark follows a space, not a visible unit, so it gets no Combining flag.
    EXPECT_EQ(r.flags[5], 0);
}

TEST(CharClassifierTest, SanitizeReplacesNulAndRightToLeftKeepingLength)
{
    // The explicit length of 8 is needed because the embedded NUL would otherwise end the string
    // after "a"; the supplementary character counts as two units.
    QString text = QString::fromUtf16(u"a\u0000b\u05D0\u202E\U00010800c", 8);
    const qsizetype before = text.size();
    EXPECT_TRUE(SanitizeText(text));
    EXPECT_EQ(text.size(), before);
    EXPECT_EQ(text, QString::fromUtf16(u"a b????c"));

    QString plain = QStringLiteral("plain テキスト");
    // Text with nothing to replace, Japanese included, reports false.
    EXPECT_FALSE(SanitizeText(plain));
}

} // namespace
