#include "CCPathSink.h"

#include "htmlwriter/CHtmlGenContext.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {
// Relative size, against the radius, of the rounding in an arc's start and end
// points: far below a visible fraction of a pixel, far above double rounding.
constexpr double kArcRounding = 1e-6;

// The unit step along the axis `v` mostly runs on.
QPointF AxisStep(const QPointF& v)
{
    if (std::fabs(v.x()) >= std::fabs(v.y()))
        return QPointF(v.x() < 0.0 ? -1.0 : 1.0, 0.0);
    return QPointF(0.0, v.y() < 0.0 ? -1.0 : 1.0);
}

// Angle of an axis step as Qt counts arc angles (anticlockwise on screen),
// in the range a rounded rectangle's corners have always used.
double QtDegreesOf(const QPointF& step)
{
    if (step.x() > 0.0)
        return 0.0;
    if (step.y() > 0.0)
        return -90.0;
    if (step.x() < 0.0)
        return -180.0;
    return -270.0;
}
} // namespace

// ---- every sink ------------------------------------------------------------------

void CCPathSink::Polygon(const QPolygonF& points)
{
    if (points.isEmpty())
        return;
    MoveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        LineTo(points[i]);
    Close();
}

void CCPathSink::GridLines(const QRectF& r, int columns, int rows)
{
    for (int i = 1; i < columns; ++i) {
        const double lx = r.x() + i * r.width() / columns;
        MoveTo(QPointF(lx, r.top()));
        LineTo(QPointF(lx, r.bottom()));
    }
    for (int j = 1; j < rows; ++j) {
        const double ly = r.y() + j * r.height() / rows;
        MoveTo(QPointF(r.left(), ly));
        LineTo(QPointF(r.right(), ly));
    }
}

// ---- painter path ----------------------------------------------------------------

void CCPainterPathSink::MoveTo(const QPointF& p) { m_path.moveTo(p); }

void CCPainterPathSink::LineTo(const QPointF& p) { m_path.lineTo(p); }

void CCPainterPathSink::Arc(const QPointF& centre, double radius, double startDegrees,
                            double sweepDegrees, const QPointF& end)
{
    // The arc's start and sweep come from rounded outline points, so the
    // circle's start lies a rounding error away from the current point and a
    // quarter may sweep a hair more than 90 degrees. Qt's arcTo would join
    // the two with a straight sliver and split the excess off as a sliver
    // curve; slivers point in arbitrary directions, and the stroker's miter
    // across such a reversal paints a long spike. So the arc continues from
    // the current point and pieces shorter than the rounding are left out.
    const QPointF from = m_path.currentPosition();
    const double tolerance = kArcRounding * std::max(1.0, radius);
    const auto near = [tolerance](const QPointF& a, const QPointF& b) {
        return std::fabs(a.x() - b.x()) <= tolerance && std::fabs(a.y() - b.y()) <= tolerance;
    };
    QPainterPath arc;
    arc.moveTo(from);
    // Qt counts angles anticlockwise on screen; ours run clockwise.
    arc.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2.0 * radius, 2.0 * radius),
              -startDegrees, -sweepDegrees);
    QPointF at = from;
    bool added = false;
    for (int i = 1; i < arc.elementCount(); ++i) {
        const QPainterPath::Element e = arc.elementAt(i);
        if (e.isLineTo()) {
            if (!near(e, at)) {
                m_path.lineTo(e);
                at = e;
                added = true;
            }
        } else if (e.isCurveTo() && i + 2 < arc.elementCount()) {
            const QPointF c1 = arc.elementAt(i), c2 = arc.elementAt(i + 1), p = arc.elementAt(i + 2);
            i += 2;
            if (!(near(c1, at) && near(c2, at) && near(p, at))) {
                m_path.cubicTo(c1, c2, p);
                at = p;
                added = true;
            }
        }
    }
    if (added || near(end, from))
        m_path.setElementPositionAt(m_path.elementCount() - 1, end.x(), end.y());
    else
        m_path.lineTo(end);
}

void CCPainterPathSink::RoundCorner(const QPointF& corner, const QPointF& towards, double radius)
{
    // Unit steps from the corner along its two edges: back where the figure
    // comes from, and on where it goes. The circle's square has the corner
    // as one of its own corners and lies on the side both steps point to.
    const QPointF back = AxisStep(m_path.currentPosition() - corner);
    const QPointF on = AxisStep(towards - corner);
    const QPointF inward = back + on;
    const double d = 2.0 * radius;
    const QRectF square(inward.x() > 0.0 ? corner.x() : corner.x() - d,
                        inward.y() > 0.0 ? corner.y() : corner.y() - d, d, d);
    // The arc starts where the incoming edge touches the circle, which from
    // the centre lies against the outgoing step; a turn to the right (seen
    // on the y-down screen) is a clockwise quarter.
    const bool clockwise = -back.x() * on.y() + back.y() * on.x() > 0.0;
    m_path.arcTo(square, QtDegreesOf(-on), clockwise ? -90.0 : 90.0);
}

void CCPainterPathSink::BezierTo(const QPointF& c1, const QPointF& c2, const QPointF& p)
{
    m_path.cubicTo(c1, c2, p);
}

void CCPainterPathSink::Rect(const QRectF& r) { m_path.addRect(r); }

void CCPainterPathSink::Close() { m_path.closeSubpath(); }

void CCPainterPathSink::Polygon(const QPolygonF& points)
{
    m_path.addPolygon(points);
    m_path.closeSubpath();
}

// ---- page script -----------------------------------------------------------------

void CCHtmlPathSink::MoveTo(const QPointF& p) { m_writer.MoveTo(p); }

void CCHtmlPathSink::LineTo(const QPointF& p) { m_writer.LineTo(p); }

void CCHtmlPathSink::Arc(const QPointF& centre, double radius, double startDegrees,
                         double sweepDegrees, const QPointF&)
{
    const double toRadians = M_PI / 180.0;
    m_writer.Arc(centre, radius, startDegrees * toRadians,
                 std::fmod(startDegrees + sweepDegrees, 360.0) * toRadians, sweepDegrees < 0.0);
}

void CCHtmlPathSink::RoundCorner(const QPointF& corner, const QPointF& towards, double radius)
{
    m_writer.ArcTo(corner, towards, radius);
}

void CCHtmlPathSink::BezierTo(const QPointF& c1, const QPointF& c2, const QPointF& p)
{
    m_writer.BezierCurveTo(c1, c2, p);
}

void CCHtmlPathSink::Rect(const QRectF& r) { m_writer.Rect(r); }

void CCHtmlPathSink::Close() { m_writer.ClosePath(); }

void CCHtmlPathSink::GridLines(const QRectF& r, int columns, int rows)
{
    m_writer.GridLines(r, columns, rows);
}
