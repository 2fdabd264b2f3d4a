/*
 * Tests the canvas script that shape items write for HTML output. EmitOf runs an item's
 * PrepareHtml and then EmitHtml against an HtmlScriptFixture and returns the joined script. Each
 * test compares that script with the expected canvas calls for style, path, rotation, clamped
 * corner radius, Bezier segments and arcs.
 */
#include "../output/HtmlTestSupport.h"
#include "items/CCEllipseItem.h"
#include "items/CCPathSink.h"
#include "items/CCRectItem.h"
#include "items/CCRoundRectItem.h"
#include "items/CCSectorItem.h"
#include "model/CCItemFactory.h"

#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

QString EmitOf(const CCItem& item)
{
    HtmlScriptFixture page;
    item.PrepareHtml(page.Context());
    item.EmitHtml(page.Context());
    return page.Joined();
}

TEST(ShapeHtml, RectangleWritesStylePathAndStroke)
{
    CCRectItem rect;
    rect.SetFrame(QRectF(10, 20, 30, 40));
    // A default rectangle only strokes, with width 2 and round joins. With the line off and a
    // solid fill on, only fillStyle, shortened here to '#f00', and fill() are written.
    EXPECT_EQ(EmitOf(rect), QStringLiteral("x.lineWidth=2;x.lineJoin='round';x.beginPath();"
                                           "x.rect(10,20,30,40);x.closePath();x.stroke();"));
    rect.lineOn = false;
    rect.fillOn = true;
    rect.fill = CCColorSpec::SolidColor(0xFFFF0000u);
    EXPECT_EQ(EmitOf(rect), QStringLiteral("x.fillStyle='#f00';x.beginPath();x.rect(10,20,30,40);"
                                           "x.closePath();x.fill();"));
}

TEST(ShapeHtml, RotatedShapesTurnAboutTheFrameCentre)
{
    CCRectItem rect;
    rect.SetFrame(QRectF(10, 20, 30, 40));
    rect.fillOn = true;
    rect.rotation = 9000.0f;
    // Rotation 9000 is a quarter turn about the frame centre (25, 40). Under
    // transform(0,1,-1,0,e,f) that centre maps to (-40 + e, 25 + f), so staying in place needs e =
    // 65 and f = 15.
    EXPECT_TRUE(EmitOf(rect).endsWith(
        QStringLiteral("x.save();x.transform(0,1,-1,0,65,15);x.beginPath();x.rect(10,20,30,40);"
                       "x.closePath();x.fill();x.stroke();x.restore();")));
}

TEST(ShapeHtml, RoundRectangleLimitsItsRadius)
{
    CCRoundRectItem round;
    round.SetFrame(QRectF(0, 0, 30, 100));   // radius 20 is drawn as 15
    // The radius is limited to half the shorter side: 30 / 2 = 15, so each arcTo ends 15 from its
    // corner.
    EXPECT_TRUE(EmitOf(round).contains(
        QStringLiteral("x.beginPath();x.moveTo(15,100);x.arcTo(0,100,0,85,15);x.arcTo(0,0,15,0,15);"
                       "x.arcTo(30,0,30,15,15);x.arcTo(30,100,15,100,15);x.closePath();")));
    round.radius = 0.0f;
    EXPECT_TRUE(EmitOf(round).contains(QStringLiteral("x.rect(0,0,30,100);")));
}

TEST(ShapeHtml, OutlineShapesWriteTheirSegments)
{
    CCSectorItem sector;
    sector.SetFrame(QRectF(0, 0, 100, 100));
    const QString script = EmitOf(sector);
    EXPECT_TRUE(script.contains(QStringLiteral("x.beginPath();x.moveTo(50,50);x.lineTo(100,50);"
                                               "x.bezierCurveTo(100,77.6142,77.6142,100,50,100);")));
    // The default sector leaves out one quarter, so its three remaining quarters give three Bezier
    // curves between the two straight edges.
    EXPECT_EQ(script.count(QStringLiteral("bezierCurveTo")), 3);
    EXPECT_TRUE(script.endsWith(QStringLiteral("x.lineTo(50,50);x.closePath();x.stroke();")));

    auto rhombus = CCItemFactory::CreateItemForLoad(CCTypeId::RhombusItem);
    static_cast<CCRectItemBase&>(*rhombus).SetFrame(QRectF(0, 0, 10, 20));
    EXPECT_TRUE(EmitOf(*rhombus).contains(QStringLiteral(
        "x.moveTo(5,20);x.lineTo(0,10);x.lineTo(5,0);x.lineTo(10,10);x.lineTo(5,20);x.closePath();")));
}

TEST(ShapeHtml, ArcSegmentsWriteTheirCircle)
{
    // A quarter circle from (20, 100) to (0, 80) about (20, 80), clockwise.
    const CCOutlineElement arc = CCOutlineElement::MakeArc(float(-std::tan(M_PI / 8.0) / 2.0));
    HtmlScriptFixture page;
    CCHtmlPathSink sink(page.Context());
    arc.AddTo(sink, QPointF(20, 100), QPointF(0, 80));
    const QString script = page.Joined();
    EXPECT_EQ(script, QStringLiteral("x.arc(20,80,20,1.5708,3.14159,false);")) << script.toStdString();
}

} // namespace
