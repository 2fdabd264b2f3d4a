/*
 * Edits a gradient spec's ordered stop list, switches a spec between solid and gradient kinds, and
 * maps stop positions to bar pixels. Every insertion goes through AddStop, so the list stays
 * sorted by position with positions clamped to [0, 1]; MoveStop and CopyStop reuse it and return
 * the stop's new index. CGradBarGeometry derives the bar's left edge, width and height from the
 * control's size.
 */
#include "CGradientEdit.h"

#include <algorithm>
#include <cmath>

namespace CGradientEdit {

namespace {

constexpr quint32 kGrey = 0xFF808080u;

float ClampPosition(float position)
{
    // NaN and infinities become 0, so they cannot break the ordering.
    return std::isfinite(position) ? std::clamp(position, 0.0f, 1.0f) : 0.0f;
}

// The index at which a stop at `position` keeps the list ordered (after
// stops at the same position, so a new stop lands on top of equal ones).
int InsertIndex(const CCColorSpec::CGradPointArray& points, float position)
{
    int index = 0;
    // <= walks past equal positions; e.g. with positions 0, 0.5, 0.5, 1, a new 0.5 goes to index
    // 3.
    while (index < points.size() && points[index].position <= position)
        ++index;
    return index;
}

} // namespace

int AddStop(CCColorSpec& spec, float position, quint32 color)
{
    position = ClampPosition(position);
    const int index = InsertIndex(spec.points, position);
    spec.points.insert(index, {position, color});
    return index;
}

int MoveStop(CCColorSpec& spec, int index, float position)
{
    if (index < 0 || index >= spec.points.size())
        return index;
    const quint32 color = spec.points[index].color;
    // Removed first, so the insert index is found without the moved stop; the returned index is
    // its new place.
    spec.points.removeAt(index);
    return AddStop(spec, position, color);
}

int CopyStop(CCColorSpec& spec, int index, float position)
{
    if (index < 0 || index >= spec.points.size())
        return index;
    // The original stays; the returned index is that of the copy.
    return AddStop(spec, position, spec.points[index].color);
}

bool RemoveStop(CCColorSpec& spec, int index)
{
    // The last remaining stop is never removed.
    if (index < 0 || index >= spec.points.size() || spec.points.size() <= 1)
        return false;
    spec.points.removeAt(index);
    return true;
}

CCColorSpec ToGradient(const CCColorSpec& spec, bool defined)
{
    // A defined gradient with two or more stops is returned unchanged.
    if (defined && spec.kind == CCColorSpec::LinearGradient && spec.points.size() >= 2)
        return spec;
    CCColorSpec gradient;
    gradient.kind = CCColorSpec::LinearGradient;
    gradient.angle = spec.kind == CCColorSpec::LinearGradient ? spec.angle : 0.0f;
    quint32 first = 0xFFFFFFFFu;
    // The first stop takes the old first stop's colour or the solid colour, and an undefined spec
    // starts from white; the end stop is grey.
    if (defined)
        first = spec.kind == CCColorSpec::LinearGradient && !spec.points.isEmpty() ? spec.points.first().color
                                                                                   : spec.color;
    gradient.points = {{0.0f, first}, {1.0f, kGrey}};
    return gradient;
}

CCColorSpec ToSolid(const CCColorSpec& spec, bool defined)
{
    if (!defined)
        return CCColorSpec::SolidColor(kGrey);
    if (spec.kind == CCColorSpec::LinearGradient)
        return CCColorSpec::SolidColor(spec.points.isEmpty() ? 0xFF000000u : spec.points.first().color);
    return CCColorSpec::SolidColor(spec.color);
}

} // namespace CGradientEdit

// A margin of half a marker plus one on each side lets the end markers fit; a width of at least 2
// keeps PercentAt from dividing by zero.
CGradBarGeometry::CGradBarGeometry(int controlWidth, int controlHeight)
    : m_left(kMarkerHalfWidth + 1),
      m_width(std::max(2, controlWidth - 2 * (kMarkerHalfWidth + 1))),
      m_barHeight(std::max(1, controlHeight - kMarkerHeight - 1))
{
}

double CGradBarGeometry::PercentAt(int x) const
{
    // x = left gives 0 and x = left + width − 1 gives 100; points beyond either end are clamped.
    return std::clamp(double(x - m_left) * 100.0 / double(m_width - 1), 0.0, 100.0);
}

int CGradBarGeometry::XOf(float position) const
{
    return m_left + int(std::lround(double(std::clamp(position, 0.0f, 1.0f)) * (m_width - 1)));
}

int CGradBarGeometry::StopAt(const CCColorSpec& spec, int x, int y) const
{
    // Only rows below the bar can hit a marker.
    if (y < m_barHeight)
        return -1;
    // Searched from last to first, so among overlapping markers the later stop, painted on top,
    // wins.
    for (int i = int(spec.points.size()) - 1; i >= 0; --i) {
        if (std::abs(x - XOf(spec.points[i].position)) <= kMarkerHalfWidth)
            return i;
    }
    return -1;
}
