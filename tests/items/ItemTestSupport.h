#pragma once

#include "items/CCRectItemBase.h"
#include "items/CGridSettings.h"
#include "items/CHitTestResultItem.h"

#include <QImage>
#include <gtest/gtest.h>
#include <memory>

namespace plexa::test {

// Puts the application's grid into a known state for one test and restores
// it afterwards: snapping off unless a test turns it on.
class GridGuard
{
public:
    GridGuard() : m_saved(CGridSettings::Application())
    {
        CGridSettings& grid = CGridSettings::Application();
        grid.gridOn = false;
        grid.altHeld = false;
        grid.presets = CGridSettings::DefaultPresets();
        grid.currentPreset = 0;
    }
    ~GridGuard() { CGridSettings::Application() = m_saved; }
    GridGuard(const GridGuard&) = delete;
    GridGuard& operator=(const GridGuard&) = delete;

private:
    CGridSettings m_saved;
};

class ItemTest : public testing::Test
{
protected:
    GridGuard m_grid;
};

// A shape of `T` in `frame`, styled with a blue outline and optional fill.
template <typename T>
std::shared_ptr<T> MakeShape(const QRectF& frame, float lineWidth = 4.0f, bool fillOn = false,
                             quint32 fillColor = 0xFFFF0000u)
{
    auto item = std::make_shared<T>();
    item->SetFrame(frame);
    item->lineOn = true;
    item->lineWidth = lineWidth;
    item->lineColor = 0xFF0000FFu;
    item->roundJoins = true;
    item->fillOn = fillOn;
    item->fill = CCColorSpec::SolidColor(fillColor);
    return item;
}

CHitTestParam Param(double x, double y, double tolerance = 5.0, bool selected = false,
                    double zoom = 100.0);

// Draws `item` without antialiasing on a white image of the given size.
QImage Render(const CCItem& item, int width = 200, int height = 200,
              const std::shared_ptr<CHitTestResultItem>& dragHit = nullptr);

} // namespace plexa::test
