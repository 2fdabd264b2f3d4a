#pragma once

#include "items/CCColorSpec.h"

#include <cstdlib>

// Edits of a gradient's stop list, as the gradient bar asks for them. Stops
// stay ordered by position so that the bar, the brush and the page all see
// the same gradient; every operation answers the index the edited stop has
// afterwards, which becomes the dialog's current stop.
namespace CGradientEdit {

// Inserts a stop at `position` (0–1) and answers its index.
int AddStop(CCColorSpec& spec, float position, quint32 color);
// Moves stop `index` to `position` (0–1); answers its new index.
int MoveStop(CCColorSpec& spec, int index, float position);
// Leaves stop `index` where it is and inserts a copy at `position`; answers
// the copy's index.
int CopyStop(CCColorSpec& spec, int index, float position);
// Removes stop `index` unless it is the only one (a gradient always keeps a
// stop to edit); answers whether it was removed.
bool RemoveStop(CCColorSpec& spec, int index);

// Solid → gradient: the colour at 0 and grey 0xFF808080 at 1 (opaque white
// at 0 when the value was undefined). A gradient with two stops or more is
// kept; a malformed one gets the two stops of its first colour and grey.
CCColorSpec ToGradient(const CCColorSpec& spec, bool defined);
// Gradient → solid: the first stop's colour (opaque black without stops),
// opaque grey when the value was undefined.
CCColorSpec ToSolid(const CCColorSpec& spec, bool defined);

} // namespace CGradientEdit

// The gradient bar's pixel arithmetic: where the bar lies in the control,
// the percent a pointer position means, and when a press becomes a drag.
class CGradBarGeometry
{
public:
    // Horizontal pixels a press must travel before it drags a stop.
    static constexpr int kDragThreshold = 4;
    // Half width of a stop marker; markers sit under the bar.
    static constexpr int kMarkerHalfWidth = 5;
    static constexpr int kMarkerHeight = 9;

    // The bar inside a control of `controlWidth` × `controlHeight` pixels,
    // leaving room at the sides for half a marker and below for the markers.
    CGradBarGeometry(int controlWidth, int controlHeight);

    int Left() const { return m_left; }
    int Width() const { return m_width; }
    int BarHeight() const { return m_barHeight; }

    // (x − left) · 100 / (width − 1), clamped to [0, 100].
    double PercentAt(int x) const;
    // The pixel column of a stop at `position` (0–1).
    int XOf(float position) const;
    // The stop whose marker (below the bar) is under (x, y); of overlapping
    // markers the last drawn (topmost) wins. −1 for none.
    int StopAt(const CCColorSpec& spec, int x, int y) const;
    static bool PassesDragThreshold(int pressX, int x) { return std::abs(x - pressX) >= kDragThreshold; }

private:
    int m_left;
    int m_width;
    int m_barHeight;
};
