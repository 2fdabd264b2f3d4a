#pragma once

#include <QtGlobal>

// A colour in hue, lightness and saturation on the integer scale the colour
// dialog shows: hue 0–240 (240 is the same hue as 0), saturation and lightness
// 0–240. Conversions use the classic integer algorithm (HLSMAX 240, RGBMAX
// 255) so that the numbers match what users of that scale expect: a grey has
// S 0 and the "undefined" hue 160.
struct CHlsColor
{
    static constexpr int kHlsMax = 240;
    static constexpr int kRgbMax = 255;
    static constexpr int kUndefinedHue = kHlsMax * 2 / 3;

    int h = kUndefinedHue;
    int l = 0;
    int s = 0;

    bool operator==(const CHlsColor&) const = default;

    // r, g, b 0–255.
    static CHlsColor FromRgb(int r, int g, int b);
    // The RGB part (alpha 0) of h, l, s; values outside their ranges are
    // clamped first (hue wraps).
    static quint32 ToRgb(int h, int l, int s);
    quint32 ToRgb() const { return ToRgb(h, l, s); }
};
