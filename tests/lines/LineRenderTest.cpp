#include "lines/CCArcLineElement.h"
#include "lines/CCArrowHead.h"
#include "lines/CCBezierLineElement.h"
#include "lines/CCLinearLineElement.h"
#include "lines/CCLineItem.h"
#include "lines/CCPolygonItem.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

namespace {

QImage Render(const CCItem& item, QSize size = QSize(400, 300))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    item.Draw(painter, CCDrawContext());
    return image;
}

std::shared_ptr<CCLineItem> Line(const std::vector<QPointF>& pts)
{
    auto line = std::make_shared<CCLineItem>();
    for (const QPointF& p : pts)
        line->AppendPoint(p, std::make_shared<CCLinearLineElement>());
    return line;
}

// Signed distance of p inside the convex polygon `poly` (positive inside).
double InsideDistance(const QPolygonF& poly, const QPointF& p)
{
    // Orientation-independent: use the sign of the polygon's area.
    double area = 0;
    for (int i = 0; i < poly.size(); ++i) {
        const QPointF a = poly[i], b = poly[(i + 1) % poly.size()];
        area += a.x() * b.y() - b.x() * a.y();
    }
    const double sign = area > 0 ? 1.0 : -1.0;
    double best = 1e9;
    for (int i = 0; i < poly.size(); ++i) {
        const QPointF a = poly[i], b = poly[(i + 1) % poly.size()];
        const QPointF d = b - a;
        const double cross = d.x() * (p.y() - a.y()) - d.y() * (p.x() - a.x());
        best = std::min(best, sign * cross / std::hypot(d.x(), d.y()));
    }
    return best;
}

// Pixels ahead of the arrowhead's base that lie outside the (slightly grown)
// arrowhead, and pixels ahead of the tip.
struct Stray { int besideHead = 0; int beyondTip = 0; };

Stray FindStray(const QImage& image, const QPolygonF& head, const QPointF& tip, const QPointF& dir,
                double length)
{
    Stray stray;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                continue;
            const QPointF p(x + 0.5, y + 0.5);
            const double ahead = QPointF::dotProduct(p - tip, dir);
            if (ahead > 1.0)
                ++stray.beyondTip;
            else if (ahead > -length + 2.0 && InsideDistance(head, p) < -1.0)
                ++stray.besideHead;
        }
    }
    return stray;
}

TEST(LineRender, OpaqueTriangleArrowShowsNoStrokeBeyondItsTip)
{
    // A wide line with a sharp miter join before the arrowed end segment.
    auto line = Line({{40, 260}, {200, 30}, {330, 240}});
    line->width = 12.0f;
    line->roundJoins = false;
    line->arrowKind = CCArrowHead::Triangle;
    line->endArrow = true;
    const QPointF tip(330, 240);
    QPointF dir = tip - QPointF(200, 30);
    dir /= std::hypot(dir.x(), dir.y());

    const auto& arrows = line->GetPlacedArrows();
    ASSERT_EQ(arrows.size(), 1u);
    const QPolygonF head = arrows[0].head;
    const double L = line->ArrowLength();

    const Stray stray = FindStray(Render(*line), head, tip, dir, L);
    EXPECT_EQ(stray.beyondTip, 0);
    EXPECT_EQ(stray.besideHead, 0);

    // The same stroke without the clip does stick out beside the narrow tip:
    // the check above can see the fault it guards against.
    auto unclipped = Line({{40, 260}, {200, 30}, {330, 240}});
    unclipped->width = 12.0f;
    unclipped->roundJoins = false;
    QImage image = Render(*unclipped);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addPolygon(head);
        painter.fillPath(path, Qt::black);
    }
    EXPECT_GT(FindStray(image, head, tip, dir, L).besideHead, 0);
}

TEST(LineRender, TranslucentStrokeStopsWhereTheArrowheadBegins)
{
    for (int kind : {CCArrowHead::OpenV, CCArrowHead::Triangle, CCArrowHead::Notched}) {
        SCOPED_TRACE(kind);
        auto line = Line({{20, 150}, {380, 150}});
        line->width = 8.0f;
        line->color = 0x800000FFu;
        line->arrowKind = kind;
        line->endArrow = true;
        const QImage image = Render(*line);
        // Inside the head, on its axis where every kind is solid: the fill alone.
        const QPointF inside = QPointF(380 - 15.0, 150);
        EXPECT_NEAR(qAlpha(image.pixel(inside.toPoint())), 0x80, 3);
        // The bare stroke further back has the same single coverage.
        EXPECT_NEAR(qAlpha(image.pixel(100, 150)), 0x80, 3);
        EXPECT_EQ(qAlpha(image.pixel(392, 150)), 0);
    }
}

TEST(LineRender, ShortEndSegmentGetsNoArrowAndNoClip)
{
    auto arrowed = Line({{50, 100}, {300, 100}, {305, 100}});
    arrowed->width = 6.0f;
    arrowed->endArrow = true;          // L = 36 > 5
    auto plain = Line({{50, 100}, {300, 100}, {305, 100}});
    plain->width = 6.0f;
    EXPECT_TRUE(arrowed->GetPlacedArrows().empty());
    EXPECT_EQ(Render(*arrowed), Render(*plain));
}

TEST(LineRender, ArcLineFollowsItsCircle)
{
    auto line = std::make_shared<CCLineItem>();
    line->AppendPoint(QPointF(100, 200), nullptr);
    line->AppendPoint(QPointF(300, 200), std::make_shared<CCArcLineElement>());
    line->width = 4.0f;
    const QImage image = Render(*line);
    EXPECT_GT(qAlpha(image.pixel(200, 150)), 200);   // the arc's top: 200 - 0.25 * 200
    EXPECT_EQ(qAlpha(image.pixel(200, 200)), 0);     // not the chord
}

TEST(LineRender, PolygonFillsWithSolidAndGradientColours)
{
    CCClosedShapeProperty style;
    style.lineOn = false;
    style.fillOn = true;
    style.fill = CCColorSpec::SolidColor(0xFF00FF00u);
    auto polygon = CCPolygonItem::Create(
        {{50, 50}, {350, 50}, {350, 250}, {50, 250}},
        {std::make_shared<CCLinearLineElement>(), std::make_shared<CCArcLineElement>(0.0f),
         std::make_shared<CCLinearLineElement>(), std::make_shared<CCArcLineElement>(-0.25f)},
        style);
    ASSERT_TRUE(polygon);
    QImage image = Render(*polygon);
    EXPECT_EQ(image.pixel(200, 150), 0xFF00FF00u);
    EXPECT_EQ(image.pixel(30, 150), 0xFF00FF00u);      // inside the left arc's bulge
    EXPECT_EQ(qAlpha(image.pixel(380, 150)), 0);

    // A gradient from red to blue across the shape, east at angle 0 and south
    // at 9000; rotating the shape turns the gradient with it.
    polygon->fill.kind = CCColorSpec::LinearGradient;
    polygon->fill.points = {{0.0f, 0xFFFF0000u}, {1.0f, 0xFF0000FFu}};
    polygon->fill.angle = 0.0f;
    image = Render(*polygon);
    EXPECT_GT(qRed(image.pixel(50, 150)), 200);         // left edge of the arc bulge region
    EXPECT_GT(qBlue(image.pixel(345, 150)), 200);
    polygon->fill.angle = 9000.0f;
    image = Render(*polygon);
    EXPECT_GT(qRed(image.pixel(200, 55)), 200);
    EXPECT_GT(qBlue(image.pixel(200, 245)), 200);
    const int builds = polygon->GradientBuildCount();
    Render(*polygon);
    EXPECT_EQ(polygon->GradientBuildCount(), builds);

    polygon->RotateAbout(QPointF(200, 150), 9000.0f);  // gradient now at 18000: east to west
    image = Render(*polygon);
    EXPECT_GT(qBlue(image.pixel(105, 150)), 200);
    EXPECT_GT(qRed(image.pixel(295, 150)), 200);
}

// Every painted pixel lies inside the paint bounds (which spare building the
// stroke): sharp miters, square-looking wide round joins, curves bulging past
// their end points, arrowheads, a hairline and a filled polygon.
TEST(LineRender, PaintBoundsHoldEveryPaintedPixel)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<CCLineItemBase> item;
    };
    const auto bezier = [](float a1, float c1, float a2, float c2) {
        return std::make_shared<CCBezierLineElement>(CCBezierLineElement::ChordPoint{a1, c1},
                                                     CCBezierLineElement::ChordPoint{a2, c2});
    };
    auto miter = Line({{60, 200}, {200, 60}, {210, 200}});
    miter->width = 12.0f;
    miter->roundJoins = false;
    auto round = Line({{60, 200}, {200, 60}, {210, 200}});
    round->width = 20.0f;
    round->roundJoins = true;
    auto curve = std::make_shared<CCLineItem>();
    curve->AppendPoint({100, 150}, nullptr);
    curve->AppendPoint({300, 150}, bezier(0.1f, 0.9f, 0.9f, -0.9f));
    curve->AppendPoint({200, 200}, bezier(-0.5f, 1.0f, 1.5f, 1.0f));
    curve->width = 6.0f;
    auto arrows = Line({{80, 150}, {320, 150}});
    arrows->width = 5.0f;
    arrows->startArrow = true;
    arrows->endArrow = true;
    auto hairline = Line({{50, 50}, {350, 250}});
    hairline->width = 0.0f;
    auto polygon = std::make_shared<CCPolygonItem>();
    polygon->AppendPoint({100, 100}, nullptr);
    polygon->AppendPoint({300, 120}, bezier(0.5f, 0.8f, 0.5f, 0.8f));
    polygon->AppendPoint({150, 250}, nullptr);
    polygon->fillOn = true;
    polygon->lineOn = true;
    polygon->lineWidth = 9.0f;
    const Case cases[] = {{"miter", miter},       {"round", round},       {"curve", curve},
                          {"arrows", arrows},     {"hairline", hairline}, {"polygon", polygon}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = Render(*c.item);
        const QRectF bounds = c.item->GetPaintBounds();
        int painted = 0;
        int outside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) == 0)
                    continue;
                ++painted;
                // Pixel (x, y) covers [x, x + 1) x [y, y + 1).
                if (!bounds.intersects(QRectF(x, y, 1, 1)))
                    ++outside;
            }
        }
        EXPECT_GT(painted, 0);
        EXPECT_EQ(outside, 0) << "bounds " << bounds.x() << "," << bounds.y() << " " << bounds.width()
                              << "x" << bounds.height();
    }
}

} // namespace
