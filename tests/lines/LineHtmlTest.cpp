/*
 * Checks the canvas script that line and polygon items write for HTML output. Each test builds an
 * item, has it emit into an HtmlScriptFixture context and compares the joined script with the
 * exact expected calls. Arrowheads are cut out of the stroke with an even-odd clip and then
 * filled, and a polygon writes its gradient as stop data.
 */
#include "../output/HtmlTestSupport.h"

#include "lines/CCArcLineElement.h"
#include "lines/CCArrowHead.h"
#include "lines/CCBezierLineElement.h"
#include "lines/CCLinearLineElement.h"
#include "lines/CCLineItem.h"
#include "lines/CCPolygonItem.h"
#include "model/CCData.h"

#include <gtest/gtest.h>

using plexa::test::HtmlScriptFixture;

namespace {

TEST(LineHtml, SegmentsBecomeArcLineAndBezierCalls)
{
    CCLineItem line;
    line.AppendPoint(QPointF(0, 0), nullptr);
    line.AppendPoint(QPointF(100, 0), std::make_shared<CCArcLineElement>());
    line.AppendPoint(QPointF(100, 50), std::make_shared<CCLinearLineElement>());
    line.AppendPoint(QPointF(0, 50), std::make_shared<CCBezierLineElement>());
    HtmlScriptFixture page;
    line.EmitHtml(page.Context());
    // The arc rises 25 units over its 100-unit chord, so its circle has centre (50,37.5) and
    // radius 62.5 (50² + 37.5² = 62.5²). The two angles are those of the end points seen from that
    // centre.
    EXPECT_EQ(page.Joined(),
              u"x.beginPath();x.moveTo(0,0);"
              u"x.arc(50,37.5,62.5,-2.49809,-0.643501,false);"
              u"x.lineTo(100,50);"
              u"x.bezierCurveTo(50,100,50,0,0,50);"
              u"x.lineWidth=2;x.lineJoin='round';x.stroke();");
}

TEST(LineHtml, AnticlockwiseArcAndSingleSegmentWithoutJoin)
{
    CCLineItem line;
    line.AppendPoint(QPointF(0, 0), nullptr);
    // A positive bulge mirrors the circle to the other side of the chord: centre (50,-37.5),
    // negated angles and an anticlockwise sweep.
    line.AppendPoint(QPointF(100, 0), std::make_shared<CCArcLineElement>(0.25f));
    line.roundJoins = false;
    HtmlScriptFixture page;
    line.EmitHtml(page.Context());
    EXPECT_EQ(page.Joined(),
              u"x.beginPath();x.moveTo(0,0);"
              u"x.arc(50,-37.5,62.5,2.49809,0.643501,true);"
              u"x.lineWidth=2;x.stroke();");
}

TEST(LineHtml, ArrowheadsClipTheStrokeAndAreFilledAfterwards)
{
    HtmlScriptFixture page;
    // The page rectangle is given here so that the clip's outer rectangle in the expected script
    // is known.
    CHtmlGenContext context(page.File(), QStringLiteral("c"), QRectF(-0.5, -0.5, 800, 600));

    CCLineItem line;
    line.AppendPoint(QPointF(0, 0), nullptr);
    line.AppendPoint(QPointF(100, 0), nullptr);
    line.arrowKind = CCArrowHead::Triangle;
    line.endArrow = true;
    line.color = 0xFFFF0000u;
    line.EmitHtml(context);
    // The page rectangle plus the region around the head, clipped even-odd, leaves a hole over the
    // head so the stroke stops short of the tip. The triangle at (100,0) is then filled after
    // restore, in the line colour written as '#f00'.
    EXPECT_EQ(page.Joined(),
              u"x.save();x.beginPath();x.rect(-0.5,-0.5,800,600);"
              u"x.moveTo(100,0);x.lineTo(88,4);x.lineTo(102,4);x.lineTo(102,-4);x.lineTo(88,-4);"
              u"x.closePath();x.clip('evenodd');"
              u"x.beginPath();x.moveTo(0,0);x.lineTo(100,0);"
              u"x.lineWidth=2;x.strokeStyle='#f00';x.stroke();x.restore();"
              u"x.beginPath();x.moveTo(100,0);x.lineTo(88,4);x.lineTo(88,-4);x.closePath();"
              u"x.fillStyle='#f00';x.fill();");
}

TEST(LineHtml, PolygonClosesItsPathAndTurnsItsGradient)
{
    CCClosedShapeProperty style;
    style.fillOn = true;
    style.fill.kind = CCColorSpec::LinearGradient;
    style.fill.points = {{0.0f, 0xFFFF0000u}, {1.0f, 0xFF0000FFu}};
    style.fill.angle = 9000.0f;   // top to bottom
    auto straight = std::make_shared<CCLinearLineElement>();
    auto polygon = CCPolygonItem::Create({{0, 0}, {100, 0}, {100, 100}, {0, 100}},
                                         {straight, straight, straight, straight}, style);
    ASSERT_TRUE(polygon);
    HtmlScriptFixture page;
    polygon->EmitHtml(page.Context());
    // The closing segment becomes an explicit lineTo(0,0) before closePath. The gradient line
    // spans 300 units (y -100 to 200), three times the square's height, so stops 0 and 1 land at
    // 1/3 and 2/3 and added end stops repeat the end colours.
    EXPECT_EQ(page.Joined(),
              u"x.beginPath();x.moveTo(0,0);x.lineTo(100,0);x.lineTo(100,100);x.lineTo(0,100);"
              u"x.lineTo(0,0);x.closePath();"
              u"x.lineWidth=2;x.lineJoin='round';"
              u"x.fillStyle=x.createLinearGradient(100,-100,100,200);"
              u"[[0,\"#f00\"],[0.333333,\"#f00\"],[0.666667,\"#00f\"],[1,\"#00f\"]]"
              u".forEach(function(p){x.fillStyle.addColorStop(p[0],p[1]);});"
              u"x.fill();x.stroke();");
}

} // namespace
