#pragma once

#include <QPointF>
#include <QRectF>

// Geometry helpers shared by every item.
namespace CCGeometry {

// Rotates p about c by `degrees` clockwise on the y-down canvas. The angle is
// reduced to [0, 360) first; 0, 90, 180 and 270 use exact sines and cosines
// so that right-angle turns never drift.
QPointF RotatePoint(const QPointF& p, const QPointF& c, double degrees);
// The same with a sine and cosine from SinCos, for callers that turn many
// points by one angle.
QPointF RotatePoint(const QPointF& p, const QPointF& c, double sine, double cosine);
// Sine and cosine of a clockwise angle in degrees, exact at right angles.
void SinCos(double degrees, double& sine, double& cosine);

// Folds a rotation in hundredths of a degree into [-18000, 18000] after
// adding `delta`: fmod 36000, then below -18000 add 36000, above 18000
// subtract 36000.
float AddRotation(float rotation, float delta);

// Axis-aligned box of `rect` turned about its centre by `degrees`.
QRectF RotatedBounds(const QRectF& rect, double degrees);
// Axis-aligned box of `rect` turned about `centre` by `degrees`.
QRectF RotatedBounds(const QRectF& rect, const QPointF& centre, double degrees);

} // namespace CCGeometry
