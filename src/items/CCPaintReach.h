#pragma once

#include <QPainterPath>
#include <QRectF>

class QPainter;

// Keeps what an item hands to the rasterizer within the range it handles.
// Geometry from a file may lie anywhere (a rectangle reaching to 1e30); the
// raster engine's fixed-point edges overflow far beyond the device and paint
// wedges across the picture. Such geometry is cut to the part of the device
// that can be painted, widened by a margin so that the cut edges, and the
// pen on them, stay out of sight. Geometry within reach is returned as it is,
// so ordinary drawings paint exactly as before.
namespace CCPaintReach {

// Device pixels the rasterizer handles exactly on every side of the device.
constexpr double kDeviceReach = 4.0e6;

// `margin` is in the painter's logical units (use the pen width).
QRectF Rect(const QPainter& g, const QRectF& rect, double margin);
// For filling: the area of `path` inside the paintable area.
QPainterPath Path(const QPainter& g, const QPainterPath& path, double margin);
// For stroking: the outline's segments inside the paintable area, corners
// inside it still joined (curves are flattened at device resolution first).
QPainterPath Outline(const QPainter& g, const QPainterPath& path, double margin);

} // namespace CCPaintReach
