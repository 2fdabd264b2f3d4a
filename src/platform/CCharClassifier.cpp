#include "CCharClassifier.h"

#include <QChar>

namespace CCharClassifier {

namespace {

struct CRange
{
    char32_t first;
    char32_t last;
};

bool InRanges(char32_t cp, const CRange* ranges, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (cp >= ranges[i].first && cp <= ranges[i].last)
            return true;
    }
    return false;
}

// East Asian wide and full-width characters, plus the symbol blocks that the
// Japanese encodings carry as double-width characters (arrows, mathematical
// operators, box drawing, geometric shapes, circled numbers).
constexpr CRange kFullWidth[] = {
    {0x1100, 0x115F},   {0x2190, 0x21FF},   {0x2200, 0x22FF},   {0x2460, 0x24FF},
    {0x2500, 0x257F},   {0x25A0, 0x25FF},   {0x2600, 0x26FF},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},   {0x1B000, 0x1B16F}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

constexpr CRange kHalfWidth[] = {{0xFF61, 0xFFDC}, {0xFFE8, 0xFFEE}};

// Kana that count as both hiragana and katakana: the voiced sound marks and
// the prolonged sound marks, full- and half-width. They belong to the word
// they follow.
bool IsBothKana(char32_t cp)
{
    return (cp >= 0x3099 && cp <= 0x309C) || cp == 0x30FC || cp == 0xFF70 || cp == 0xFF9E
        || cp == 0xFF9F;
}

bool IsEuropeanNumber(char32_t cp)
{
    return (cp >= u'0' && cp <= u'9') || (cp >= 0xFF10 && cp <= 0xFF19) || cp == 0x00B2
        || cp == 0x00B3 || cp == 0x00B9 || cp == 0x2070 || (cp >= 0x2074 && cp <= 0x2079)
        || (cp >= 0x2080 && cp <= 0x2089);
}

bool IsAlphabetic(char32_t cp)
{
    // The prolonged sound marks and the half-width voiced marks are letters of
    // their words even where Unicode files them as modifiers.
    return QChar::isLetter(cp) || QChar::isNumber(cp) || cp == 0x30FC || cp == 0xFF70
        || cp == 0xFF9E || cp == 0xFF9F;
}

bool IsCombiningMark(char32_t cp)
{
    switch (QChar::category(cp)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return !IsAlphabetic(cp);
    default:
        return false;
    }
}

bool IsRightToLeft(char32_t cp)
{
    switch (QChar::direction(cp)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirRLI:
        return true;
    default:
        return false;
    }
}

// Class of one code point; `previousIsHiraganaOnly` tells whether the nearest
// preceding code unit that is not a both-kana mark was hiragana only (the
// marks take the class of the word they follow).
quint8 ClassOf(char32_t cp, bool previousIsHiraganaOnly)
{
    if (QChar::isSpace(cp))
        return WhiteSpace;
    if (IsEuropeanNumber(cp))
        return IsFullWidth(cp) ? FullWidthLetter : Letter;
    const bool hiragana = IsHiragana(cp);
    const bool katakana = IsKatakana(cp);
    if (hiragana && !katakana)
        return Hiragana;
    if (hiragana && katakana) {
        if (IsHalfWidth(cp))
            return HalfWidthKatakana;
        return previousIsHiraganaOnly ? Hiragana : Katakana;
    }
    if (katakana)
        return cp < 0xFF61 ? Katakana : HalfWidthKatakana;
    if (QChar::script(cp) == QChar::Script_Han)
        return Ideograph;
    if (IsAlphabetic(cp))
        return IsFullWidth(cp) ? FullWidthLetter : Letter;
    return IsFullWidth(cp) ? FullWidthSymbol : Symbol;
}

} // namespace

bool IsFullWidth(char32_t cp)
{
    return InRanges(cp, kFullWidth, std::size(kFullWidth));
}

bool IsHalfWidth(char32_t cp)
{
    return InRanges(cp, kHalfWidth, std::size(kHalfWidth));
}

bool IsHiragana(char32_t cp)
{
    return IsBothKana(cp) || QChar::script(cp) == QChar::Script_Hiragana;
}

bool IsKatakana(char32_t cp)
{
    return IsBothKana(cp) || QChar::script(cp) == QChar::Script_Katakana || cp == 0x30A0
        || cp == 0x30FB || (cp >= 0xFF61 && cp <= 0xFF9F);
}

bool SanitizeText(QString& text)
{
    bool changed = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        if (u == 0) {
            text[i] = QChar(u' ');
            changed = true;
            continue;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            const char32_t cp = QChar::surrogateToUcs4(u, text.at(i + 1).unicode());
            if (IsRightToLeft(cp)) {
                text[i] = QChar(u'?');
                text[i + 1] = QChar(u'?');
                changed = true;
            }
            ++i;
            continue;
        }
        if (!QChar::isSurrogate(u) && IsRightToLeft(u)) {
            text[i] = QChar(u'?');
            changed = true;
        }
    }
    return changed;
}

CResult Classify(const QString& text)
{
    const qsizetype n = text.size();
    CResult result;
    result.classes.assign(static_cast<size_t>(n), Symbol);
    result.flags.assign(static_cast<size_t>(n), 0);

    // The nearest preceding code unit that is not one of the both-kana marks,
    // and whether it was hiragana only.
    bool lastBaseHiraganaOnly = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        const bool previousVisible = i > 0 && text.at(i - 1).unicode() > 0x20;
        char32_t cp = u;
        bool pair = false;
        if (QChar::isHighSurrogate(u)) {
            result.flags[i] |= HighSurrogate;
            if (i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                cp = QChar::surrogateToUcs4(u, text.at(i + 1).unicode());
                pair = true;
            }
        } else if (QChar::isLowSurrogate(u)) {
            // A low surrogate without its high half: it sticks to what precedes
            // it, like the second half of a pair would.
            if (previousVisible)
                result.flags[i] |= LowSurrogate;
            continue;
        }

        if (previousVisible && IsCombiningMark(cp))
            result.flags[i] |= Combining;
        const quint8 cls = ClassOf(cp, lastBaseHiraganaOnly);
        result.classes[i] = cls;
        if (!IsBothKana(cp))
            lastBaseHiraganaOnly = IsHiragana(cp) && !IsKatakana(cp);

        if (pair) {
            ++i;
            result.classes[i] = cls;
            result.flags[i] |= LowSurrogate;   // the high half is always above U+0020
        }
    }
    return result;
}

} // namespace CCharClassifier
