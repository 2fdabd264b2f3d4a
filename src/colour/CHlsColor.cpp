/*
 * Converts between 0–255 RGB and the dialog's 0–240 HLS scale in integer arithmetic, adding half
 * the divisor before each division so results round to nearest. FromRgb takes lightness from the
 * mean of the largest and smallest channels, saturation from their spread, and hue from which
 * channel is largest. ToRgb turns lightness and saturation into a high and a low channel level,
 * then runs each channel through HueToChannel with the hue shifted by a third of the circle. Greys
 * take a short path both ways.
 */
#include "CHlsColor.h"

#include <algorithm>

namespace {

constexpr int kHlsMax = CHlsColor::kHlsMax;
constexpr int kRgbMax = CHlsColor::kRgbMax;

// One channel of the HLS → RGB conversion, on the 0–240 scale.
int HueToChannel(int n1, int n2, int hue)
{
    // One wrap is enough: ToRgb passes a hue in [0, 239] shifted by ±80, so the value lies in
    // [−80, 319].
    if (hue < 0)
        hue += kHlsMax;
    if (hue > kHlsMax)
        hue -= kHlsMax;
    // The channel rises from n1 to n2 over the first sixth (hue 0–39), stays at n2 up to 119,
    // falls back over 120–159 and is n1 from there on; the +20 rounds the division by 40.
    if (hue < kHlsMax / 6)
        return n1 + (((n2 - n1) * hue + kHlsMax / 12) / (kHlsMax / 6));
    if (hue < kHlsMax / 2)
        return n2;
    if (hue < kHlsMax * 2 / 3)
        return n1 + (((n2 - n1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6));
    return n1;
}

int ToRgbChannel(int value)
{
    // Example: 120 gives (120·255 + 120) / 240 = 128; the clamp keeps the result within 0–255.
    return std::clamp((value * kRgbMax + kHlsMax / 2) / kHlsMax, 0, kRgbMax);
}

} // namespace

CHlsColor CHlsColor::FromRgb(int r, int g, int b)
{
    r = std::clamp(r, 0, kRgbMax);
    g = std::clamp(g, 0, kRgbMax);
    b = std::clamp(b, 0, kRgbMax);
    const int cMax = std::max({r, g, b});
    const int cMin = std::min({r, g, b});
    CHlsColor hls;
    // Example: pure red (255, 0, 0) gives (255·240 + 255) / 510 = 120.
    hls.l = ((cMax + cMin) * kHlsMax + kRgbMax) / (2 * kRgbMax);
    // A grey has no spread between channels, so S is 0 and the hue is the fixed undefined value
    // 160.
    if (cMax == cMin) {
        hls.s = 0;
        hls.h = kUndefinedHue;
        return hls;
    }
    const int range = cMax - cMin;
    // Dark colours divide the spread by max + min, light ones by 510 − max − min; for pure red
    // that is (255·240 + 127) / 255 = 240.
    if (hls.l <= kHlsMax / 2)
        hls.s = (range * kHlsMax + (cMax + cMin) / 2) / (cMax + cMin);
    else
        hls.s = (range * kHlsMax + (2 * kRgbMax - cMax - cMin) / 2) / (2 * kRgbMax - cMax - cMin);
    // Each delta is that channel's distance below the largest channel, scaled to a sixth of the
    // circle (40) and rounded.
    const int rDelta = ((cMax - r) * (kHlsMax / 6) + range / 2) / range;
    const int gDelta = ((cMax - g) * (kHlsMax / 6) + range / 2) / range;
    const int bDelta = ((cMax - b) * (kHlsMax / 6) + range / 2) / range;
    int h;
    // The largest channel picks the sector (red around 0, green around 80, blue around 160); pure
    // red has gDelta = bDelta = 40, so h = 0.
    if (r == cMax)
        h = bDelta - gDelta;
    else if (g == cMax)
        h = kHlsMax / 3 + rDelta - bDelta;
    else
        h = kHlsMax * 2 / 3 + gDelta - rDelta;
    // Only a negative sum occurs here (down to −40, giving 200).
    if (h < 0)
        h += kHlsMax;
    if (h > kHlsMax)
        h -= kHlsMax;
    hls.h = h;
    return hls;
}

quint32 CHlsColor::ToRgb(int h, int l, int s)
{
    // Wraps negative hues as well: −10 becomes 230, and 240 becomes 0.
    h = ((h % kHlsMax) + kHlsMax) % kHlsMax;
    l = std::clamp(l, 0, kHlsMax);
    s = std::clamp(s, 0, kHlsMax);
    int r, g, b;
    if (s == 0) {
        // A grey truncates instead of rounding: L 120 gives 127.
        r = g = b = l * kRgbMax / kHlsMax;
    } else {
        // magic2 is the upper channel level and magic1 the lower, placed symmetrically about the
        // lightness.
        const int magic2 = l <= kHlsMax / 2 ? (l * (kHlsMax + s) + kHlsMax / 2) / kHlsMax
                                            : l + s - (l * s + kHlsMax / 2) / kHlsMax;
        const int magic1 = 2 * l - magic2;
        // Red leads the hue by a third of the circle and blue trails it by a third.
        r = ToRgbChannel(HueToChannel(magic1, magic2, h + kHlsMax / 3));
        g = ToRgbChannel(HueToChannel(magic1, magic2, h));
        b = ToRgbChannel(HueToChannel(magic1, magic2, h - kHlsMax / 3));
    }
    // Packed as 0x00RRGGBB; the caller adds the alpha.
    return (quint32(r) << 16) | (quint32(g) << 8) | quint32(b);
}
