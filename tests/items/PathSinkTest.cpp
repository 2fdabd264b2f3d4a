#include "../output/HtmlTestSupport.h"
#include "items/CCPathSink.h"

#include <QPainterPath>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

using plexa::test::HtmlScriptFixture;

// Area of a closed polygon (shoelace); positive for either direction.
double PolygonArea(const QPolygonF& polygon)
{
    double twice = 0.0;
    for (qsizetype i = 0; i < polygon.size(); ++i) {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[(i + 1) % polygon.size()];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return std::fabs(twice) / 2.0;
}

// A rounded rectangle fed to `sink` corner by corner, clockwise on screen or
// the other way round.
void RoundedRect(CCPathSink& sink, const QRectF& f, double r, bool clockwise)
{
    const double l = f.left(), t = f.top(), rt = f.right(), b = f.bottom();
    if (clockwise) {
        sink.MoveTo(QPointF(l + r, b));
        sink.RoundCorner(QPointF(l, b), QPointF(l, b - r), r);
        sink.RoundCorner(QPointF(l, t), QPointF(l + r, t), r);
        sink.RoundCorner(QPointF(rt, t), QPointF(rt, t + r), r);
        sink.RoundCorner(QPointF(rt, b), QPointF(rt - r, b), r);
    } else {
        sink.MoveTo(QPointF(rt - r, b));
        sink.RoundCorner(QPointF(rt, b), QPointF(rt, b - r), r);
        sink.RoundCorner(QPointF(rt, t), QPointF(rt - r, t), r);
        sink.RoundCorner(QPointF(l, t), QPointF(l, t + r), r);
        sink.RoundCorner(QPointF(l, b), QPointF(l + r, b), r);
    }
    sink.Close();
}

TEST(PathSink, RoundCornersTraceQuarterCirclesInEitherDirection)
{
    struct Case
    {
        QRectF frame;
        double radius;
    };
    const Case cases[] = {
        {QRectF(10, 20, 100, 60), 15.0},
        {QRectF(-5.5, 3.25, 40, 40), 20.0},   // no straight part left
        {QRectF(0, 0, 80, 30), 0.5},
    };
    for (const Case& c : cases) {
        QPainterPath reference;
        reference.addRoundedRect(c.frame, c.radius, c.radius);
        const double expected = PolygonArea(reference.toFillPolygon());
        for (bool clockwise : {true, false}) {
            QPainterPath path;
            CCPainterPathSink sink(path);
            RoundedRect(sink, c.frame, c.radius, clockwise);
            const QRectF box = path.boundingRect();
            EXPECT_NEAR(box.left(), c.frame.left(), 1e-9) << clockwise;
            EXPECT_NEAR(box.top(), c.frame.top(), 1e-9) << clockwise;
            EXPECT_NEAR(box.right(), c.frame.right(), 1e-9) << clockwise;
            EXPECT_NEAR(box.bottom(), c.frame.bottom(), 1e-9) << clockwise;
            // An arc bulging the wrong way or about the wrong centre changes
            // the enclosed area.
            EXPECT_NEAR(PolygonArea(path.toFillPolygon()), expected, 1e-6 * expected)
                << clockwise;
        }
    }
}

TEST(PathSink, PainterArcEndsExactlyOnItsEndPoint)
{
    // A half circle about (0.1, 0.7) from its left to its right point; the
    // computed end carries rounding, the path must not.
    const QPointF end(0.1 + 0.3, 0.7);
    QPainterPath path;
    CCPainterPathSink sink(path);
    sink.MoveTo(QPointF(0.1 - 0.3, 0.7));
    sink.Arc(QPointF(0.1, 0.7), 0.3, 180.0, 180.0, end);
    EXPECT_EQ(path.currentPosition().x(), end.x());
    EXPECT_EQ(path.currentPosition().y(), end.y());
    // Clockwise on screen from the left point passes over the top.
    EXPECT_NEAR(path.boundingRect().top(), 0.4, 1e-9);
}

TEST(PathSink, PainterArcLeavesOutRoundingSlivers)
{
    // A quarter circle about (20, 20), radius 10, from (20, 30) to (10, 20),
    // as rounded outline points deliver it: the current point a hair beside
    // the circle's start, the sweep a hair over 90 degrees. Qt's arcTo alone
    // adds a straight sliver and a sliver curve, whose directions make the
    // stroker's miter joins paint spikes.
    struct Case
    {
        const char* name;
        QPointF from;
        double sweep;
        int elements;   // the move plus what the arc added
    };
    const Case cases[] = {
        {"exact", QPointF(20, 30), 90.0, 4},
        {"rounded start and sweep", QPointF(20.000000002, 30), 90.0000001, 4},
        {"start before the circle's start", QPointF(20.000004, 30), 89.9999999, 4},
        // A real gap is still bridged by a straight segment.
        {"start away from the circle", QPointF(25, 30), 90.0, 5},
    };
    for (const Case& c : cases) {
        QPainterPath path;
        CCPainterPathSink sink(path);
        sink.MoveTo(c.from);
        sink.Arc(QPointF(20, 20), 10, 90.0, c.sweep, QPointF(10, 20));
        EXPECT_EQ(path.elementCount(), c.elements) << c.name;
        EXPECT_EQ(path.currentPosition(), QPointF(10, 20)) << c.name;
        EXPECT_EQ(path.elementAt(0).x, c.from.x()) << c.name;
    }

    // A degenerate arc adds nothing but reaches its end point.
    QPainterPath path;
    CCPainterPathSink sink(path);
    sink.MoveTo(QPointF(5, 5));
    sink.Arc(QPointF(5, 5), 0.0, 0.0, 90.0, QPointF(5, 5));
    EXPECT_EQ(path.elementCount(), 1);
    EXPECT_EQ(path.currentPosition(), QPointF(5, 5));
}

TEST(PathSink, PageSinkWritesTheCanvasPathCalls)
{
    struct Case
    {
        const char* name;
        std::function<void(CCPathSink&)> describe;
        QString script;
    };
    const Case cases[] = {
        {"arc", [](CCPathSink& s) { s.Arc(QPointF(20, 80), 20, 90, 90, QPointF(0, 80)); },
         QStringLiteral("x.arc(20,80,20,1.5708,3.14159,false);")},
        {"anticlockwise arc",
         [](CCPathSink& s) { s.Arc(QPointF(0, 0), 5, 0, -90, QPointF(0, -5)); },
         QStringLiteral("x.arc(0,0,5,0,-1.5708,true);")},
        {"round corner",
         [](CCPathSink& s) { s.RoundCorner(QPointF(0, 10), QPointF(0, 5), 5); },
         QStringLiteral("x.arcTo(0,10,0,5,5);")},
        {"polygon",
         [](CCPathSink& s) { s.Polygon(QPolygonF({QPointF(0, 0), QPointF(4, 0), QPointF(4, 4)})); },
         QStringLiteral("x.moveTo(0,0);x.lineTo(4,0);x.lineTo(4,4);x.closePath();")},
        {"empty polygon", [](CCPathSink& s) { s.Polygon(QPolygonF()); }, QString()},
        {"rect", [](CCPathSink& s) { s.Rect(QRectF(1, 2, 3, 4)); }, QStringLiteral("x.rect(1,2,3,4);")},
    };
    for (const Case& c : cases) {
        HtmlScriptFixture page;
        CCHtmlPathSink sink(page.Context());
        c.describe(sink);
        EXPECT_EQ(page.Joined(), c.script) << c.name;
    }
}

TEST(PathSink, GridLinesAreOpenFiguresOnThePainterAndOneLoopOnThePage)
{
    const QRectF frame(0, 0, 90, 40);
    QPainterPath path;
    CCPainterPathSink painter(path);
    painter.GridLines(frame, 3, 2);
    // Two vertical lines, then one horizontal, each a move and a line.
    ASSERT_EQ(path.elementCount(), 6);
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(30, 0));
    EXPECT_EQ(QPointF(path.elementAt(3)), QPointF(60, 40));
    EXPECT_TRUE(path.elementAt(4).isMoveTo());
    EXPECT_EQ(QPointF(path.elementAt(5)), QPointF(90, 20));

    HtmlScriptFixture page;
    CCHtmlPathSink html(page.Context());
    html.GridLines(frame, 3, 2);
    const QString script = page.Joined();
    EXPECT_EQ(script.count(QStringLiteral("for(var i=1;")), 2) << script.toStdString();
}

} // namespace
