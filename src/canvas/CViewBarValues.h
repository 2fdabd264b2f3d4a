#pragma once

#include <QString>

// The numbers behind the view bars: what typed text means, how the zoom
// spin steps and how the rotation and resize scroll bars map to values.
// Unreadable text reads as 0 and is then limited like any other number.
namespace CViewBarValues {

// Rotation scroll bar: 0 … 36000, position = angle + 18000.
constexpr int kRotationRange = 36000;
constexpr int kRotationOffset = 18000;
constexpr int kRotationLineStep = 5;
constexpr int kRotationPageStep = 100;
// Resize: hundredths of a percent, 1250 … 80000; the bar runs 0 … 78750 with
// position 80000 - value, resting at 70000 while nothing is selected.
constexpr float kResizeMin = 1250.0f;
constexpr float kResizeMax = 80000.0f;
constexpr float kResizeNeutral = 10000.0f;
constexpr int kResizeRange = 78750;
constexpr int kResizeRest = 70000;
constexpr int kResizeLineStep = 25;
constexpr int kResizePageStep = 500;

// The leading decimal number of text (blanks first are skipped); 0 when none.
double ParseNumber(const QString& text);

// Typed zoom: limited to 12.5 … 800.
double ZoomFromText(const QString& text);
// A spin step of d: zoom × 1.1^d, limited, snapped to 100 within [99.5, 100.5).
double ZoomAfterSpin(double zoom, int d);
// The zoom box's text ("%f").
QString ZoomText(double zoom);

// Typed degrees → hundredths of a degree in [-18000, 18000], rounded.
float RotationFromText(const QString& text);
// "%.2f" of degrees.
QString RotationText(float hundredths);
int RotationToPosition(float hundredths);
float RotationFromPosition(int position);

// Typed percent → hundredths of a percent limited to 1250 … 80000.
float ResizeFromText(const QString& text);
QString ResizeText(float hundredths);
int ResizeToPosition(float hundredths);
float ResizeFromPosition(int position);

} // namespace CViewBarValues
