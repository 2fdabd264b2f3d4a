/*
 * Angle, point-rotation and bounding-box helpers. SinCos reduces an angle to one turn and returns
 * exact values at right angles. Both RotatePoint overloads apply the same rotation formula to the
 * offset from the centre. AddRotation folds rotations kept in hundredths of a degree.
 * RotatedBounds turns a rectangle's four corners and takes their extremes.
 */
#include "CCGeometry.h"

#include <cmath>

namespace CCGeometry {

void SinCos(double degrees, double& s, double& co)
{
    double a = degrees;
    // A negative angle is mapped into (0, 360]: -90 becomes 360 - 90 = 270, while -360 becomes
    // 360, which the next fmod brings to 0.
    if (a < 0.0)
        a = 360.0 - std::fmod(-a, 360.0);
    a = std::fmod(a, 360.0);

    // The exact compares only match when the reduced angle is exactly that double; an angle such
    // as 90.0000001 takes the general branch.
    if (a == 0.0) {
        s = 0.0; co = 1.0;
    } else if (a == 90.0) {
        s = 1.0; co = 0.0;
    } else if (a == 180.0) {
        s = 0.0; co = -1.0;
    } else if (a == 270.0) {
        s = -1.0; co = 0.0;
    } else {
        const double r = a * M_PI / 180.0;
        s = std::sin(r);
        co = std::cos(r);
    }
}

QPointF RotatePoint(const QPointF& p, const QPointF& c, double s, double co)
{
    const double dx = p.x() - c.x();
    const double dy = p.y() - c.y();
    // With s = 1, co = 0 (90 degrees), an offset of (1, 0) becomes (0, 1), which is downward on a
    // y-down canvas.
    return QPointF(c.x() + dx * co - dy * s, c.y() + dx * s + dy * co);
}

QPointF RotatePoint(const QPointF& p, const QPointF& c, double degrees)
{
    double s, co;
    SinCos(degrees, s, co);
    const double dx = p.x() - c.x();
    const double dy = p.y() - c.y();
    return QPointF(c.x() + dx * co - dy * s, c.y() + dx * s + dy * co);
}

float AddRotation(float rotation, float delta)
{
    // fmod keeps the sign of the sum, so the result starts in (-36000, 36000). Example: 35000 +
    // 2000 gives 1000, and -20000 stays -20000 and is then raised to 16000.
    float r = std::fmod(rotation + delta, 36000.0f);
    if (r < -18000.0f)
        r += 36000.0f;
    else if (r > 18000.0f)
        r -= 36000.0f;
    return r;
}

QRectF RotatedBounds(const QRectF& rect, double degrees)
{
    // Only an exact zero skips the corner rotation.
    if (degrees == 0.0)
        return rect;
    return RotatedBounds(rect, rect.center(), degrees);
}

QRectF RotatedBounds(const QRectF& rect, const QPointF& c, double degrees)
{
    const QPointF corners[4] = {RotatePoint(rect.topLeft(), c, degrees),
                                RotatePoint(rect.topRight(), c, degrees),
                                RotatePoint(rect.bottomRight(), c, degrees),
                                RotatePoint(rect.bottomLeft(), c, degrees)};
    // The extremes are seeded from the first corner, so the loop's first pass over it changes
    // nothing.
    double l = corners[0].x(), r = l, t = corners[0].y(), b = t;
    for (const QPointF& q : corners) {
        l = std::min(l, q.x()); r = std::max(r, q.x());
        t = std::min(t, q.y()); b = std::max(b, q.y());
    }
    return QRectF(QPointF(l, t), QPointF(r, b));
}

} // namespace CCGeometry
