// Runs generated page scripts through Node.js: the minified text must parse,
// and when run against a recording stand-in for the canvas it must hand every
// text to fillText exactly as it was written.
#include "HtmlTestSupport.h"

#include "htmlwriter/CHtmlFormat.h"
#include "htmlwriter/CHtmlImageStore.h"
#include "items/CCClosedShapeProperty.h"
#include "items/CCLineProperty.h"
#include "items/CCRectItem.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using plexa::test::HtmlScriptFixture;

namespace {

// A browser page in miniature: window, document and a 2D context that
// records every call and assignment.
const char kPrelude[] = R"JS(
var calls = [];
var ctx = new Proxy({}, {
  get: function(t, k) {
    if (k in t) return t[k];
    if (k === 'measureText') return function(s) { return { width: String(s).length * 10 }; };
    if (k === 'createLinearGradient') return function() {
      return { stops: [], addColorStop: function(p, c) { this.stops.push([p, c]); } };
    };
    return function() { calls.push([k].concat(Array.prototype.slice.call(arguments))); };
  },
  set: function(t, k, v) { t[k] = v; calls.push(['=' + k]); return true; }
});
var document = { getElementById: function(id) {
  return id === 'c' ? { getContext: function() { return ctx; } } : { id: id };
} };
var handlers = {};
var window = { addEventListener: function(e, f) { handlers[e] = f; } };
)JS";

// Runs after the page script: fires the stored load handler, then prints as JSON the first
// argument of every fillText call, in call order.
const char kEpilogue[] = R"JS(
handlers['load']();
console.log(JSON.stringify(calls.filter(function(c) { return c[0] === 'fillText'; })
                                 .map(function(c) { return c[1]; })));
)JS";

// An image store that answers the source path itself as the written name and writes no file. No
// image fails, and the element id comes from that path.
class FixedImageStore : public CHtmlImageStore
{
public:
    QString WriteImage(const QString& sourcePath, const QString&) override { return sourcePath; }
};

// Full path of node found on PATH, or an empty string, which the tests use to skip.
QString NodePath()
{
    return QStandardPaths::findExecutable(QStringLiteral("node"));
}

// Runs node with `args`; answers its exit code and fills `output`.
int RunNode(const QStringList& args, QByteArray& output)
{
    QProcess node;
    // Merged channels, so a syntax error printed on stderr reaches `output` for the failure
    // message.
    node.setProcessChannelMode(QProcess::MergedChannels);
    node.start(NodePath(), args);
    // A run still going after a minute is reported as -1.
    if (!node.waitForFinished(60000))
        return -1;
    output = node.readAll();
    // A crash also answers -1, so it can never pass as exit code 0.
    return node.exitStatus() == QProcess::NormalExit ? node.exitCode() : -1;
}

// Texts that would break a page if written carelessly.
QStringList TrickyTexts()
{
    // Script-closing tags, a comment opener, CR, LF and tab, the U+2028 and U+2029 separators,
    // quotes, backslashes, a trailing backslash, an emoji, and a 1200-character run ending in a
    // backslash.
    return {
        QStringLiteral("plain"),
        QStringLiteral("日本語のテキスト"),
        QStringLiteral("</script><script>alert(1)</script>"),
        QStringLiteral("<!-- a -->"),
        QStringLiteral("line\nbreak\r\nand\ttab"),
        QString(QChar(0x2028)) + u"sep" + QChar(0x2029),
        QStringLiteral("quote \" and 'single' and back\\slash\\"),
        QStringLiteral("ends in a backslash\\"),
        QString::fromUcs4(U"emoji \U0001F600"),
        QString(1200, u'x') + u"\\",
    };
}

// A page script that uses every emitter, repeated until it spans many lines.
QString RepresentativeScript(const QStringList& texts)
{
    FixedImageStore store;
    HtmlScriptFixture page;
    // Canvas id c is the one id for which the prelude's getElementById returns a context.
    CHtmlGenContext x(page.File(), QStringLiteral("c"), std::nullopt, &store);
    CCRectItem picture;
    // The fixed store answers photo.png, so the image table has a single entry.
    x.RegisterImage(&picture, QStringLiteral("photo.png"), QStringLiteral("photo.png"));

    CCClosedShapeProperty shape;
    shape.fillOn = true;
    shape.dash = 6;
    CCColorSpec gradient;
    gradient.kind = CCColorSpec::LinearGradient;
    gradient.points = {{0.2f, 0x80FF0000u}, {0.9f, 0xFF00FF00u}};
    gradient.angle = 4500;
    // Gradient and font are registered before the tables are written, so later fills and fonts can
    // refer to g and f by index.
    gradient.RegisterHtmlGradient(x);
    x.RegisterFont(QStringLiteral("bold 12px 'MS Gothic',sans-serif"));
    // The run expects the final d(...) call to draw grad and solid, so the helper must be in the
    // page; it is requested here, before the tables are written.
    x.RequestTextHelper();

    // Everything runs inside a load handler. The prelude's window records it and the epilogue
    // fires it, and x is the context of canvas c.
    x.Script(u"window.addEventListener('load',function(){\r\n'use strict';\r\n"
             u"var x=document.getElementById('c').getContext('2d');\r\nx.translate(0.5,0.5);\r\n");
    x.EmitResourceTables();
    // Sixty rounds vary fills, joins, dashes, grid counts, clip rules, alpha, alignment and fonts,
    // so the caches both skip and write and the output spans many lines. Only the first ten rounds
    // draw a text.
    for (int i = 0; i < 60; ++i) {
        const double d = i * 7.25 - 100;
        // Every third round uses the gradient. The others use a solid colour that changes each
        // round, 0xFF000000 + i.
        shape.fill = (i % 3 == 0) ? gradient : CCColorSpec::SolidColor(0xFF000000u + i);
        shape.roundJoins = i % 2 == 0;
        shape.EmitHtmlStyle(x, i % 2, QRectF(d, d / 2, 50, 30), i * 100.0f);
        {
            // save/restore around the rotated path keeps the transform out of the statements that
            // follow.
            CHtmlSavedState block(x);
            x.Transform(QTransform().translate(d, 3).rotate(i * 3).translate(-d, -3));
            x.BeginPath();
            x.MoveTo(QPointF(d, -0.0000004));
            // Near-zero and large coordinates check that formatted numbers such as -0 still parse.
            x.LineTo(QPointF(d + 1e5, d * 1e-7));
            x.ArcTo(QPointF(d, 4), QPointF(5, d), 15);
            x.Arc(QPointF(d, 6), 7, 0.5, 6.1, i % 2 == 1);
            x.BezierCurveTo(QPointF(1, d), QPointF(3, 4), QPointF(d, 6));
            x.Rect(QRectF(d, 1, 2, 3));
            x.ClosePath();
            x.Fill();
            x.Stroke();
        }
        CCLineProperty line;
        line.dash = i % 8;
        line.EmitHtmlStyle(x, true);
        x.BeginPath();
        x.GridLines(QRectF(d, 0, 80, 40), i % 5 + 1, i % 4 + 1);
        x.Stroke();
        x.BeginPath();
        x.Rect(-0.5, -0.5, 640, 480);
        x.Clip(i % 2 == 0);
        x.GlobalAlpha(i % 2 ? 0.5f : 1.0f);
        x.DrawImage(&picture, QRectF(d, 0, 10, 10));
        x.TextAlign(i % 2 ? u"center" : u"start");
        x.Font(i % 2 ? QStringLiteral("bold 12px 'MS Gothic',sans-serif") : QStringLiteral("10px a"));
        x.FillStyle(0xFF336699u);
        x.Variable(u"p", CHtmlFormat::Number(d));
        // Each text is put in s as a script literal and drawn at p. Its measured width w then
        // moves p along.
        if (i < texts.size()) {
            x.Variable(u"s", CHtmlFormat::ScriptString(texts[i]));
            x.FillText(u"s", u"p", u"12");
            x.Measure();
            x.Script(u"p+=w;\r\n");
        }
    }
    // The helper with a gradient run and a decorated solid run.
    x.Script(u"d([[[" + CHtmlFormat::ScriptString(u"grad") + u",0,12,1,0,0],["
             + CHtmlFormat::ScriptString(u"solid") + u",0,12,3,-1,\"#f00\"]]],10,[20],1,"
             + u"[[0.707107,0.707107]]);\r\n");
    // Closes the load handler opened at the start.
    x.Script(u"});\r\n");
    // Script() closes the writer, so the fixture takes nothing more after this.
    return page.Script();
}

TEST(HtmlScriptNode, MinifiedPageScriptParsesAndKeepsEveryText)
{
    if (NodePath().isEmpty())
        GTEST_SKIP() << "node is not on PATH";
    const QStringList texts = TrickyTexts();
    const QString script = RepresentativeScript(texts);
    // The output must span more than 20 lines, so statements cross line ends.
    EXPECT_GT(script.count(u'\n'), 20);
    // Neither string may appear anywhere, even from the tricky texts; either would end or change
    // the script element in a page.
    EXPECT_FALSE(script.contains(u"</script", Qt::CaseInsensitive));
    EXPECT_FALSE(script.contains(u"<!--"));

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("page.js")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script.toUtf8());
    file.close();
    QByteArray output;
    // --check only parses the file, so a syntax error is reported on its own, before anything
    // runs.
    ASSERT_EQ(RunNode({QStringLiteral("--check"), file.fileName()}, output), 0) << output.toStdString();

    QFile runnable(dir.filePath(QStringLiteral("run.js")));
    ASSERT_TRUE(runnable.open(QIODevice::WriteOnly));
    // The prelude supplies the browser globals and the recording context, and the epilogue prints
    // what fillText received.
    runnable.write(kPrelude + script.toUtf8() + kEpilogue);
    runnable.close();
    ASSERT_EQ(RunNode({runnable.fileName()}, output), 0) << output.toStdString();
    // Node's output is parsed as a JSON array of the drawn strings, in drawing order.
    const QJsonArray drawn = QJsonDocument::fromJson(output).array();
    QStringList expected = texts;
    // The helper call draws grad and solid after the ten texts.
    expected << QStringLiteral("grad") << QStringLiteral("solid");
    ASSERT_EQ(drawn.size(), expected.size()) << output.toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(drawn[i].toString(), expected[i]) << "text " << i;
}

TEST(HtmlScriptNode, TextHelperParsesAsWritten)
{
    if (NodePath().isEmpty())
        GTEST_SKIP() << "node is not on PATH";
    HtmlScriptFixture page;
    // A strict-mode opening like the page's, so the helper is checked under the same rule.
    page.Context().Script(u"'use strict';var x,f,g;\r\n");
    page.Context().RequestTextHelper();
    page.Context().EmitTextHelper();
    const QString script = page.Script();
    QString expected = CHtmlGenContext::TextHelperScript().toString();
    // Once the line breaks are removed, the output must equal the opening followed by
    // TextHelperScript, so writing the helper changes nothing else in its text.
    expected.remove(QStringLiteral("\r\n"));
    EXPECT_EQ(QString(script).remove(QStringLiteral("\r\n")), u"'use strict';var x,f,g;" + expected);

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("helper.js")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script.toUtf8());
    file.close();
    QByteArray output;
    // The helper alone, as written, must parse.
    EXPECT_EQ(RunNode({QStringLiteral("--check"), file.fileName()}, output), 0) << output.toStdString();
}

} // namespace
