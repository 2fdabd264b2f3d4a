#pragma once

#include <QString>
#include <optional>

// The numbers behind the colour dialog's edits: reading and writing the hex
// text, the typed numbers of the A, R, G, B, H, S and L edits, and the
// gradient direction as degrees in the edit and as a scroll bar position.
namespace CColorValues {

// Direction scroll bar: 0 … 36000, position = angle + 18000 (hundredths of a degree).
constexpr int kDirectionRange = 36000;
constexpr int kDirectionOffset = 18000;
constexpr int kDirectionLineStep = 5;
constexpr int kDirectionPageStep = 100;

// The leading integer of `text` (blanks skipped, optional sign) clamped to
// [low, high]; text without a number reads as 0 and is clamped likewise.
int ParseClamped(const QString& text, int low, int high);

// The hex text: blanks around it and one leading "#" removed, then its leading
// hexadecimal digits. Up to six digits are an opaque RGB colour, seven or eight
// carry the alpha byte on top. Empty when no digit is there or more than eight
// are (nothing sensible to take from them).
std::optional<quint32> ParseHex(const QString& text);
// "#AARRGGBB" when the alpha is shown and not 255, else "#RRGGBB".
QString FormatHex(quint32 argb, bool showAlpha);

// Typed degrees: × 100, modulo 36000 and folded into [-18000, 18000].
float DirectionFromText(const QString& text);
// "%.2f" of degrees.
QString DirectionText(float hundredths);
int DirectionToPosition(float hundredths);
float DirectionFromPosition(int position);

} // namespace CColorValues
