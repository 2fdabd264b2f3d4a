#pragma once

#include "model/CCGlueLinks.h"

#include <QRectF>
#include <optional>

class CCItemList;
class QPainter;

// The connection points the canvas shows while a line end is near an item:
// small marks drawn like handles on the item's eight points, the one that
// will take the end (or the whole outline) highlighted.
class CConnectionMarks
{
public:
    // Replaces what is shown; false when it shows that already.
    bool Show(const std::optional<CCGlueLinks::CConnectionTarget>& target);
    bool IsShown() const { return m_target.has_value(); }
    const std::optional<CCGlueLinks::CConnectionTarget>& Target() const { return m_target; }
    // The canvas rectangle the marks cover at `zoom` percent (empty when
    // nothing shows).
    QRectF CanvasRect(const CCItemList& data, double zoom) const;
    // Paints the marks; the painter draws in window pixels, canvas
    // coordinates scaled by zoom / 100.
    void Paint(QPainter& g, const CCItemList& data, double zoom) const;

private:
    std::optional<CCGlueLinks::CConnectionTarget> m_target;
};
