#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

// Character classes of text runs: the word classes on which word-wise caret
// moves rest, and the flags that group code units into clusters (surrogate
// pairs, base characters with their combining marks). The classes follow the
// Japanese writing system: white space, Latin letters and digits, half-width
// katakana, symbols, full-width letters and digits, katakana, hiragana,
// ideographs and full-width symbols.
namespace CCharClassifier {

enum Class : quint8 {
    WhiteSpace = 1,
    Letter = 2,              // letter or digit (not full-width)
    HalfWidthKatakana = 3,
    Symbol = 4,
    FullWidthLetter = 5,     // full-width letter or digit
    Katakana = 6,
    Hiragana = 7,
    Ideograph = 8,
    FullWidthSymbol = 9,
};

enum Flag : quint8 {
    HighSurrogate = 0x1,
    LowSurrogate = 0x2,
    Combining = 0x4,
};

struct CResult
{
    std::vector<quint8> classes;   // one per code unit
    std::vector<quint8> flags;     // one per code unit
};

// Replaces what the text layout cannot show in place: every U+0000 becomes a
// space, and every right-to-left character (and the controls that open a
// right-to-left embedding, override or isolate) becomes "?", one "?" per code
// unit so that positions in the text stay where they were. Lines are laid out
// strictly left to right, so such characters would put the caret in the wrong
// place. Answers whether anything changed.
bool SanitizeText(QString& text);

// Classes and flags of each code unit of `text` (sanitized beforehand).
CResult Classify(const QString& text);

// Properties of one code point, exposed for the classes above and for tests.
bool IsFullWidth(char32_t cp);
bool IsHiragana(char32_t cp);     // hiragana flag
bool IsKatakana(char32_t cp);     // katakana flag
bool IsHalfWidth(char32_t cp);

} // namespace CCharClassifier
