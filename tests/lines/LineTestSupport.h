/*
 * Shared helpers for the line tests: factories for segment elements, builders for open lines and
 * closed polygons, readers of point positions and element kinds, setters of point or segment
 * selection, a hit-test parameter builder and the LineTest fixture. The fixture copies the
 * application's grid settings when a test starts and writes the copy back when it ends, so grid
 * changes made inside one test do not reach the next.
 */
#pragma once

#include "items/CGridSettings.h"
#include "items/CHitTestResultItem.h"
#include "lines/CCArcLineElement.h"
#include "lines/CCBezierLineElement.h"
#include "lines/CCLinearLineElement.h"
#include "lines/CCLineItem.h"
#include "lines/CCPolygonItem.h"
#include "lines/CHitTestResultLineItemBase.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace plexa::test::lines {

inline std::shared_ptr<CCLineElement> Straight() { return std::make_shared<CCLinearLineElement>(); }
// The default -0.25 is the factor the render and selection tests rely on: a chord 200 long gets
// its midpoint 50 off the chord.
inline std::shared_ptr<CCLineElement> Arc(float k = -0.25f) { return std::make_shared<CCArcLineElement>(k); }
inline std::shared_ptr<CCLineElement> Bezier() { return std::make_shared<CCBezierLineElement>(); }

// An open line through `pts`; segment i takes elements[i] (straight when the
// list is shorter).
inline std::shared_ptr<CCLineItem> MakeLine(
    const std::vector<QPointF>& pts, const std::vector<std::shared_ptr<CCLineElement>>& elements = {})
{
    auto line = std::make_shared<CCLineItem>();
    // Width 2 is what the body hit tests measure against: the stroke covers 1 on either side.
    line->width = 2.0f;
    for (size_t i = 0; i < pts.size(); ++i)
        line->AppendPoint(pts[i], i == 0 || i > elements.size() ? nullptr : elements[i - 1]);
    return line;
}

// A closed polygon through `pts`; segment i (the last closing to point 0)
// takes elements[i] (straight when the list is shorter).
inline std::shared_ptr<CCPolygonItem> MakePolygon(
    const std::vector<QPointF>& pts, const std::vector<std::shared_ptr<CCLineElement>>& elements = {})
{
    auto polygon = std::make_shared<CCPolygonItem>();
    polygon->lineWidth = 2.0f;
    for (size_t i = 0; i < pts.size(); ++i)
        polygon->AppendPoint(pts[i], i < elements.size() ? elements[i] : Straight());
    return polygon;
}

inline std::vector<QPointF> Points(const CCLineItemBase& item)
{
    std::vector<QPointF> out;
    for (const LinePoint& p : item.points)
        out.push_back(p.Pos());
    return out;
}

inline std::vector<int> Kinds(const CCLineItemBase& item)
{
    std::vector<int> out;
    for (const LineSegment& s : item.segments)
        out.push_back(s.element->GetKind());
    return out;
}

inline void SelectPoints(CCLineItemBase& item, std::initializer_list<int> indexes)
{
    // Clearing first makes the listed indexes the whole selection; each index must lie within
    // points, since none is checked.
    item.ClearSubSelection();
    item.segmentMode = false;
    for (int i : indexes)
        item.points[static_cast<size_t>(i)].selected = true;
}

inline void SelectSegments(CCLineItemBase& item, std::initializer_list<int> indexes)
{
    // As in SelectPoints, the listed segments become the whole selection, and each index must lie
    // within segments.
    item.ClearSubSelection();
    item.segmentMode = true;
    for (int i : indexes)
        item.segments[static_cast<size_t>(i)].selected = true;
}

inline CHitTestParam Param(double x, double y, double tolerance = 4.0, bool selected = true,
                           double zoom = 100.0)
{
    // moreThanOneSelected is left as constructed; tests that need it set it on the returned value.
    CHitTestParam p;
    p.x = x;
    p.y = y;
    p.tolerance = tolerance;
    p.selected = selected;
    p.zoom = zoom;
    return p;
}

inline std::shared_ptr<CHitTestResultLineItemBase> AsLineHit(
    const std::shared_ptr<CHitTestResultItem>& hit)
{
    return KindCast<CHitTestResultLineItemBase>(hit);
}

// Snapping off for one test, the application's grid restored afterwards.
class LineTest : public testing::Test
{
protected:
    // Takes a copy of the settings before changing them, so the destructor can restore them even
    // when a test turns the grid on.
    LineTest() : m_saved(CGridSettings::Application())
    {
        CGridSettings& grid = CGridSettings::Application();
        // With the grid and Alt off, positions are not snapped; resetting the presets and choosing
        // preset 0 gives the default spacing to a test that turns the grid on.
        grid.gridOn = false;
        grid.altHeld = false;
        grid.presets = CGridSettings::DefaultPresets();
        grid.currentPreset = 0;
    }
    ~LineTest() override { CGridSettings::Application() = m_saved; }

private:
    CGridSettings m_saved;
};

} // namespace plexa::test::lines
