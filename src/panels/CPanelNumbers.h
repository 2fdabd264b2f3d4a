#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// How the property panels read, limit and write the numbers of their edit
// boxes. Everything typed is untrusted: every function here answers a finite
// number inside its stated range, whatever the text holds.
namespace CPanelNumbers {

// Limits of the edit boxes (pixels unless said otherwise).
constexpr double kMaxLineWidth = 100.0;        // outline, line and arrowhead sizes
constexpr double kSpinWidthStep = 0.25;
constexpr double kSpinWidthFallback = 2.0;     // spin on a box without a positive number
constexpr int kMinCanvasExtent = 8;
constexpr int kMaxCanvasExtent = 4000;
constexpr float kDefaultFontSize = 2000.0f;    // hundredths of a pixel: "0" means 20 px
constexpr float kMaxFontSize = 100000.0f;      // hundredths: 1000 px
constexpr double kMinLineSpacing = 100.0;      // percent of the font size
constexpr double kMaxLineSpacing = 300.0;
constexpr int kSliderRange = 10000;            // floating slider positions, top = 0

// The number at the start of `text` (leading blanks skipped): an optional
// sign, digits with at most one decimal point and an optional exponent; the
// first character that does not fit ends it. Empty when no digit was read.
// A number too large for a double reads as plus or minus infinity, which the
// limiting functions below turn into their bounds.
std::optional<double> ParseDecimal(QStringView text);
// ParseDecimal with an empty or invalid text read as 0.
double DecimalOrZero(QStringView text);
// v limited to lo … hi; NaN gives lo.
double Limit(double v, double lo, double hi);

// A width or arrowhead size typed into a box: 0 … 100.
float TypedWidth(QStringView text);
// One spin step of a width box (step: +1 or -1 per click, more when the spin
// accelerates): 2 when the box holds no positive number, else the nearest
// multiple of 0.25 to (v + 0.25 · step) with v at most 100, at least 0.25.
float SpinWidth(QStringView text, int step);
// A canvas extent typed as a base-10 integer (digits after an optional sign,
// ending at the first other character): 8 … 4000.
int TypedCanvasExtent(QStringView text);
// A font size typed in pixels, answered in hundredths of a pixel: rounded,
// negative read as 0, 0 meaning 20 px, at most 1000 px.
float TypedFontSize(QStringView text);
// A line spacing typed in percent: 100 … 300, as the text item keeps it.
float TypedLineSpacing(QStringView text);
// An opacity typed in percent: 0 … 100.
float TypedOpacity(QStringView text);

// "%.2f" and "%.0f".
QString Format2(double v);
QString Format0(double v);

// The floating slider: the thumb position (0 at the top = 100 %) for the
// number in a box, and the box text for a thumb position.
int SliderPositionForText(QStringView text);
QString TextForSliderPosition(int position);

} // namespace CPanelNumbers
