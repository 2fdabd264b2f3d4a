/*
 * Checks CHtmlGenContext, which turns drawing calls into minified canvas 2D statements on x, by
 * driving it through an HtmlScriptFixture and comparing the joined output. The context caches
 * canvas state such as fill, stroke, line width, join, dash, alpha, alignment and font, and writes
 * an assignment only when a value changes. A save/restore block brings that cache back too. Fonts,
 * gradients and images are collected into tables; after EmitResourceTables, later statements refer
 * to them by index. Copies of the context share those tables and the declared variable names but
 * keep their own state cache.
 */
#include "HtmlTestSupport.h"

#include "htmlwriter/CHtmlImageStore.h"
#include "items/CCClosedShapeProperty.h"
#include "items/CCLineProperty.h"
#include "items/CCRectItem.h"

#include <QMap>
#include <gtest/gtest.h>
#include <limits>

using plexa::test::HtmlScriptFixture;

namespace {

// Two-stop red-to-blue linear gradient. The angle is passed through; 9000 is used below and gives
// a vertical gradient.
CCColorSpec Gradient(float angle = 0.0f)
{
    CCColorSpec spec;
    spec.kind = CCColorSpec::LinearGradient;
    spec.points = {{0.0f, 0xFFFF0000u}, {1.0f, 0xFF0000FFu}};
    spec.angle = angle;
    return spec;
}

TEST(HtmlGenContext, RepeatedFillIsWrittenOnceAndAGradientForcesTheNext)
{
    HtmlScriptFixture page;
    CHtmlGenContext& x = page.Context();
    const CCColorSpec gradient = Gradient();
    const QRectF frame(0, 0, 100, 50);

    x.FillStyle(0xFF000000u);          // the canvas starts with #000
    x.FillStyle(0xFFFF0000u);
    CCColorSpec::SolidColor(0xFFFF0000u).EmitHtmlFill(x, frame, 0.0f);
    // A gradient always writes a fresh fillStyle and leaves no colour in the cache, so the first
    // red after it is written again while the second is skipped. The frame is widened by its width
    // on each side, from -100 to 200. Stops are remapped as (p*100+100)/300, so 0 becomes 0.333333
    // and 1 becomes 0.666667, with edge stops added at 0 and 1.
    gradient.EmitHtmlFill(x, frame, 0.0f);
    x.FillStyle(0xFFFF0000u);
    x.FillStyle(0xFFFF0000u);
    CCColorSpec unknown;
    // Kind 7 is none of the known fills; the expected text shows that it writes nothing.
    unknown.kind = 7;
    unknown.EmitHtmlFill(x, frame, 0.0f);
    EXPECT_EQ(page.Joined(),
              u"x.fillStyle='#f00';"
              u"x.fillStyle=x.createLinearGradient(-100,0,200,0);"
              u"[[0,\"#f00\"],[0.333333,\"#f00\"],[0.666667,\"#00f\"],[1,\"#00f\"]]"
              u".forEach(function(p){x.fillStyle.addColorStop(p[0],p[1]);});"
              u"x.fillStyle='#f00';");
}

TEST(HtmlGenContext, StyleCachesSkipUnchangedValues)
{
    HtmlScriptFixture page;
    CHtmlGenContext& x = page.Context();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    x.LineWidth(1);                    // canvas default
    x.LineWidth(2);
    x.LineWidth(2);
    x.LineWidth(nan);
    x.LineWidth(nan);                  // NaN never equals the cache
    x.LineJoin(u"miter", 2, false);   // canvas default, no limit asked
    // The limit is written as ten times the given value, so 2 gives 20 and 3 gives 30. A repeated
    // join or limit is skipped. Going back to miter after round writes lineJoin again, but not the
    // unchanged limit.
    x.LineJoin(u"miter", 2, true);
    x.LineJoin(u"miter", 2, true);
    x.LineJoin(u"miter", 3, true);
    x.LineJoin(u"round", 3, true);
    x.LineJoin(u"miter", 3, true);
    // An empty dash equals the canvas default and is skipped at first; returning to empty after a
    // pattern writes setLineDash([]).
    x.LineDash({});
    x.LineDash({6, 6});
    x.LineDash({6, 6});
    x.LineDash({6, 6, 1});
    x.LineDash({});
    // Black stroke, alpha 1 and start alignment are canvas defaults, so only the changes appear.
    x.StrokeStyle(0xFF000000u);
    x.StrokeStyle(0x80FF0000u);
    x.StrokeStyle(0x80FF0000u);
    x.GlobalAlpha(1);
    x.GlobalAlpha(0.5f);
    x.GlobalAlpha(0.5f);
    x.TextAlign(u"start");
    x.TextAlign(u"center");
    x.TextAlign(u"center");
    EXPECT_EQ(page.Joined(),
              u"x.lineWidth=2;x.lineWidth=NaN;x.lineWidth=NaN;"
              u"x.miterLimit=20;x.miterLimit=30;x.lineJoin='round';x.lineJoin='miter';"
              u"x.setLineDash([6,6]);x.setLineDash([6,6,1]);x.setLineDash([]);"
              u"x.strokeStyle='rgba(255,0,0,0.501961)';"
              u"x.globalAlpha=0.5;"
              u"x.textAlign='center';");
}

TEST(HtmlGenContext, RestoreReturnsToTheStateBeforeSave)
{
    HtmlScriptFixture page;
    CHtmlGenContext& x = page.Context();
    x.FillStyle(0xFFFF0000u);
    x.LineWidth(4);
    {
        // CHtmlSavedState writes x.save() now and x.restore() when the block ends. It also
        // restores the cached state, so values set inside no longer count afterwards.
        CHtmlSavedState block(x);
        x.FillStyle(0xFF0000FFu);
        x.LineWidth(8);
        x.Font(QStringLiteral("10px a"));
    }
    x.FillStyle(0xFFFF0000u);          // already red again after x.restore()
    x.LineWidth(8);                    // back at 4 on the canvas
    x.Font(QStringLiteral("10px a"));  // the font set in the block is gone too
    EXPECT_EQ(page.Joined(),
              u"x.fillStyle='#f00';x.lineWidth=4;"
              u"x.save();x.fillStyle='#00f';x.lineWidth=8;x.font=\"10px a\";x.restore();"
              u"x.lineWidth=8;x.font=\"10px a\";");
}

TEST(HtmlGenContext, CopiesShareTablesAndDeclaredNamesButNotTheCanvasState)
{
    HtmlScriptFixture page;
    CHtmlGenContext& x = page.Context();
    x.RegisterFont(QStringLiteral("12px a"));
    x.FillStyle(0xFFFF0000u);
    // The copy starts from the original's cache, which believes red, and from here on tracks its
    // own.
    CHtmlGenContext copy = x;
    copy.RegisterFont(QStringLiteral("9px b"));
    // The copy declares p with var. The original shares the set of declared names, so it only
    // assigns p=2.
    copy.Variable(u"p", u"1");
    copy.FillStyle(0xFF00FF00u);
    x.Variable(u"p", u"2");
    x.FillStyle(0xFFFF0000u);          // the original still believes red
    // The shared font table holds the font registered through the copy, so the copy can later
    // refer to it as f[1].
    x.EmitFontTable();
    copy.Font(QStringLiteral("9px b"));
    EXPECT_EQ(page.Joined(),
              u"x.fillStyle='#f00';var p=1;x.fillStyle='#0f0';p=2;"
              u"var f=[\"12px a\",\"9px b\"];x.font=f[1];");
}

TEST(HtmlGenContext, FontsAndGradientsFromTheTablesAreReferredToByIndex)
{
    HtmlScriptFixture page;
    CHtmlGenContext& x = page.Context();
    x.RegisterFont(QStringLiteral("bold 10px 'MS Gothic',sans-serif"));
    x.RegisterFont(QStringLiteral("12px serif"));
    // Registering the same font twice keeps a single entry.
    x.RegisterFont(QStringLiteral("12px serif"));
    const CCColorSpec gradient = Gradient();
    gradient.RegisterHtmlGradient(x);
    CCColorSpec::SolidColor(0xFFFF0000u).RegisterHtmlGradient(x);   // ignored
    x.EmitResourceTables();
    // The table order is not registration order: the expected f lists 12px serif first, so its
    // index is 0.
    EXPECT_EQ(x.FontIndex(QStringLiteral("12px serif")), 0);
    // -1 answers a font that is not in the table.
    EXPECT_EQ(x.FontIndex(QStringLiteral("9px x")), -1);
    EXPECT_EQ(gradient.HtmlGradientIndex(x), 0);

    x.RegisterFont(QStringLiteral("10px late"));   // after the table: literal
    x.Font(QStringLiteral("12px serif"));
    // The identical second font is skipped by the cache.
    x.Font(QStringLiteral("12px serif"));
    x.Font(QStringLiteral("10px late"));
    // A font not in the table is written as a literal, with its inner quotes escaped.
    x.Font(QStringLiteral("8px \"odd\" font"));
    // With the table written, the stops come from g[0] instead of being repeated. The frame runs
    // from 10 to 30; widened by 20 on each side, that gives -10 to 50 along y=10.
    gradient.EmitHtmlFill(x, QRectF(10, 10, 20, 20), 0.0f);
    EXPECT_EQ(page.Joined(),
              u"var f=[\"12px serif\",\"bold 10px 'MS Gothic',sans-serif\"];"
              u"var g=[[[0,\"#f00\"],[0.333333,\"#f00\"],[0.666667,\"#00f\"],[1,\"#00f\"]]];"
              u"x.font=f[0];x.font=\"10px late\";x.font=\"8px \\\"odd\\\" font\";"
              u"x.fillStyle=x.createLinearGradient(-10,10,50,10);"
              u"g[0].forEach(function(p){x.fillStyle.addColorStop(p[0],p[1]);});");
}

// An image folder that hands out fixed names per source path.
class FakeImageStore : public CHtmlImageStore
{
public:
    // Maps a source path to the file name that WriteImage answers.
    QMap<QString, QString> names;
    QString WriteImage(const QString& sourcePath, const QString&) override
    {
        // An unknown path gives an empty name.
        return names.value(sourcePath);
    }
};

TEST(HtmlGenContext, ImageTableListsDistinctFilesInNameOrder)
{
    FakeImageStore store;
    // s3 maps to an empty name, which the context counts as a failed write.
    store.names = {{"s1", "b.png"}, {"s2", "a.v2.png"}, {"s3", ""}};
    HtmlScriptFixture page(QStringLiteral("my page"));
    CHtmlGenContext x(page.File(), QStringLiteral("my page"), std::nullopt, &store);
    CCRectItem first, second, failed, same, unregistered;
    x.RegisterImage(&first, QStringLiteral("s1"), QStringLiteral("b.png"));
    x.RegisterImage(&second, QStringLiteral("s2"), QStringLiteral("a.v2.png"));
    x.RegisterImage(&failed, QStringLiteral("s3"), QStringLiteral("c.png"));
    // Same source as first, so both items share one file and one table entry.
    x.RegisterImage(&same, QStringLiteral("s1"), QStringLiteral("b.png"));
    // Names come sorted and without duplicates, and the failed image is left out.
    EXPECT_EQ(x.ImageFileNames(), QStringList({"a.v2.png", "b.png"}));
    EXPECT_TRUE(x.HasFailedImages());
    x.EmitResourceTables();
    x.DrawImage(&first, QRectF(-0.5, -0.5, 100, 50));
    x.DrawImage(&same, QRectF(0, 0, 1, 1));
    x.DrawImage(&second, QRectF(0, 0, 1, 1));
    x.DrawImage(&failed, QRectF(0, 0, 1, 1));
    x.DrawImage(&unregistered, QRectF(0, 0, 1, 1));
    EXPECT_EQ(page.Joined(),
              u"var I=[];[\"my page_img_a_v2_png\",\"my page_img_b_png\"]"
              u".forEach(function(i){I.push(document.getElementById(i));});"
              u"x.drawImage(I[1],-0.5,-0.5,100,50);x.drawImage(I[1],0,0,1,1);"
              u"x.drawImage(I[0],0,0,1,1);");
}

TEST(HtmlGenContext, PathAndTextEmitters)
{
    HtmlScriptFixture page;
    CHtmlGenContext& x = page.Context();
    x.BeginPath();
    // Coordinates go through Number: -0.0000004 gives -0 and 100000.4 gives 100000.
    x.MoveTo(QPointF(-0.0000004, 1.5));
    x.LineTo(QPointF(100000.4, 2));
    x.Rect(QRectF(-0.5, -0.5, 640, 480));
    x.ArcTo(QPointF(0, 10), QPointF(0, 0), 15);
    // Angles are rounded like any number, so 3.14159265 gives 3.14159.
    x.Arc(QPointF(5, 6), 7, 0, 3.14159265, true);
    x.Arc(QPointF(5, 6), 7, 1, 2, false);
    x.BezierCurveTo(QPointF(1, 2), QPointF(3, 4), QPointF(5, 6));
    x.ClosePath();
    x.Fill();
    x.Stroke();
    QTransform m;
    // A rotation of 90 degrees about (10,20) takes the origin from offset (-10,-20) to (20,-10),
    // then back by (10,20), giving the translation 30,10 in the expected transform.
    m.translate(10, 20).rotate(90).translate(-10, -20);
    x.Transform(m);
    // true chooses the even-odd rule and false the nonzero rule.
    x.Clip(true);
    x.Clip(false);
    x.Variable(u"s", u"\"ab\"");
    x.FillText(u"s", u"p", u"12");
    // The first Measure declares w; later ones only assign it.
    x.Measure();
    x.Measure();
    // Each call writes a loop of lines at count-1 inner divisions. Four columns across 100 give x
    // at 25, 50 and 75; two rows across 50 give y at 25. A count of 1 writes nothing.
    x.GridLines(QRectF(0, 0, 100, 50), 4, 2);
    x.GridLines(QRectF(0, 0, 100, 50), 1, 1);
    EXPECT_EQ(page.Joined(),
              u"x.beginPath();x.moveTo(-0,1.5);x.lineTo(100000,2);x.rect(-0.5,-0.5,640,480);"
              u"x.arcTo(0,10,0,0,15);x.arc(5,6,7,0,3.14159,true);x.arc(5,6,7,1,2,false);"
              u"x.bezierCurveTo(1,2,3,4,5,6);x.closePath();x.fill();x.stroke();"
              u"x.transform(0,1,-1,0,30,10);x.clip('evenodd');x.clip('nonzero');"
              u"var s=\"ab\";x.fillText(s,p,12);var w=x.measureText(s).width;w=x.measureText(s).width;"
              u"for(var i=1;i<4;i++){var p=0+100*i/4;x.moveTo(p,0);x.lineTo(p,50);x.closePath();}"
              u"for(var i=1;i<2;i++){var p=0+50*i/2;x.moveTo(0,p);x.lineTo(100,p);x.closePath();}");
}

TEST(HtmlGenContext, ClosedShapeStyleWritesOutlineAndFillWhenOn)
{
    CCClosedShapeProperty style;
    style.lineWidth = 3;
    // With width 3, dash 4 gives the pattern [12,9,3,9], which is 4, 3, 1 and 3 widths.
    style.dash = 4;
    style.lineColor = 0xFF112233u;
    style.roundJoins = false;
    style.fillOn = true;
    // Angle 9000 turns the line vertical: height 40 widened by 40 on each side runs from -40 to
    // 80.
    style.fill = Gradient(9000);

    HtmlScriptFixture page;
    CHtmlGenContext& x = page.Context();
    style.EmitHtmlStyle(x, 1, QRectF(0, 0, 100, 40), 0.0f);
    style.EmitHtmlStyle(x, 1, QRectF(0, 0, 100, 40), 0.0f);   // only the gradient again
    // With the outline off, only the fill is written; white differs from the cached gradient, so
    // it appears.
    style.lineOn = false;
    style.fill = CCColorSpec::SolidColor(0xFFFFFFFFu);
    style.EmitHtmlStyle(x, 0, QRectF(0, 0, 100, 40), 0.0f);
    style.fillOn = false;
    // With both outline and fill off, nothing is written.
    style.EmitHtmlStyle(x, 0, QRectF(0, 0, 100, 40), 0.0f);
    const QString gradient = QStringLiteral(
        "x.fillStyle=x.createLinearGradient(0,-40,0,80);"
        "[[0,\"#f00\"],[0.333333,\"#f00\"],[0.666667,\"#00f\"],[1,\"#00f\"]]"
        ".forEach(function(p){x.fillStyle.addColorStop(p[0],p[1]);});");
    EXPECT_EQ(page.Joined(),
              u"x.lineWidth=3;x.setLineDash([12,9,3,9]);x.strokeStyle='#123';x.miterLimit=30;"
              + gradient + gradient + u"x.fillStyle='#fff';");
}

TEST(HtmlGenContext, LineStyleWritesTheJoinOnlyWhenAsked)
{
    CCLineProperty line;
    line.width = 2;
    line.dash = 1;
    line.color = 0xFF0000FFu;
    line.roundJoins = true;
    HtmlScriptFixture page;
    CHtmlGenContext& x = page.Context();
    // The join is written only when the second argument is true. Dash 1 at width 2 gives [2,2].
    line.EmitHtmlStyle(x, false);
    line.EmitHtmlStyle(x, true);
    line.roundJoins = false;
    line.dash = 0;
    // Dash 0 clears the pattern. Changing to miter also writes miterLimit=20.
    line.EmitHtmlStyle(x, true);
    EXPECT_EQ(page.Joined(),
              u"x.lineWidth=2;x.setLineDash([2,2]);x.strokeStyle='#00f';"
              u"x.lineJoin='round';"
              u"x.setLineDash([]);x.lineJoin='miter';x.miterLimit=20;");
}

} // namespace
