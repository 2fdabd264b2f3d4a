#pragma once

#include <QPointF>
#include <QPolygonF>
#include <QRectF>

class CHtmlGenContext;
class QPainterPath;

// Receives an outline as a sequence of path calls. Each shape and line
// describes its outline once, to a sink; one sink builds the painter path
// (drawing, hit testing, bounds) and another writes the page's canvas path
// calls, so the picture and the page are drawn from the same description.
//
// Coordinates are canvas pixels; angles are degrees clockwise on the y-down
// canvas, measured from the +x axis.
class CCPathSink
{
public:
    virtual ~CCPathSink() = default;

    // Starts a new figure at `p`.
    virtual void MoveTo(const QPointF& p) = 0;
    // A straight segment from the current point to `p`.
    virtual void LineTo(const QPointF& p) = 0;
    // A circular arc about `centre` from the current point, which lies on the
    // circle at `startDegrees`, through `sweepDegrees` (positive: clockwise on
    // screen) to `end`, the point the arc ends on.
    virtual void Arc(const QPointF& centre, double radius, double startDegrees,
                     double sweepDegrees, const QPointF& end) = 0;
    // The rounded corner of an outline whose edges at `corner` are axis-parallel
    // and at right angles: straight on from the current point until `radius`
    // before `corner`, then a quarter circle of `radius` tangent to both edges,
    // ending `radius` past the corner on the way to `towards`.
    virtual void RoundCorner(const QPointF& corner, const QPointF& towards, double radius) = 0;
    // A cubic Bézier segment from the current point to `p`.
    virtual void BezierTo(const QPointF& c1, const QPointF& c2, const QPointF& p) = 0;
    // A closed rectangle figure: top left, top right, bottom right, bottom left.
    virtual void Rect(const QRectF& r) = 0;
    // Closes the current figure back to its first point.
    virtual void Close() = 0;

    // A closed figure through the polygon's points (nothing for no points).
    virtual void Polygon(const QPolygonF& points);
    // The inner lines of a grid of `columns` x `rows` cells over `r`, each an
    // open figure: the vertical lines left to right, then the horizontal ones.
    virtual void GridLines(const QRectF& r, int columns, int rows);

protected:
    CCPathSink() = default;
    CCPathSink(const CCPathSink&) = default;
    CCPathSink& operator=(const CCPathSink&) = default;
};

// Appends the outline to a painter path.
class CCPainterPathSink final : public CCPathSink
{
public:
    explicit CCPainterPathSink(QPainterPath& path) : m_path(path) {}

    void MoveTo(const QPointF& p) override;
    void LineTo(const QPointF& p) override;
    // The arc's computed end differs from `end` by rounding; the path ends
    // exactly on `end` so that the next segment continues the same figure.
    void Arc(const QPointF& centre, double radius, double startDegrees, double sweepDegrees,
             const QPointF& end) override;
    void RoundCorner(const QPointF& corner, const QPointF& towards, double radius) override;
    void BezierTo(const QPointF& c1, const QPointF& c2, const QPointF& p) override;
    void Rect(const QRectF& r) override;
    void Close() override;
    // Every point as given (repeated points stay), then closed.
    void Polygon(const QPolygonF& points) override;

private:
    QPainterPath& m_path;
};

// Writes the outline as the page's path calls ("x.moveTo(…);", …). The caller
// writes "x.beginPath();" and the fill or stroke around it.
class CCHtmlPathSink final : public CCPathSink
{
public:
    explicit CCHtmlPathSink(CHtmlGenContext& writer) : m_writer(writer) {}

    void MoveTo(const QPointF& p) override;
    void LineTo(const QPointF& p) override;
    void Arc(const QPointF& centre, double radius, double startDegrees, double sweepDegrees,
             const QPointF& end) override;
    void RoundCorner(const QPointF& corner, const QPointF& towards, double radius) override;
    void BezierTo(const QPointF& c1, const QPointF& c2, const QPointF& p) override;
    void Rect(const QRectF& r) override;
    void Close() override;
    // One script loop for each direction.
    void GridLines(const QRectF& r, int columns, int rows) override;

private:
    CHtmlGenContext& m_writer;
};
