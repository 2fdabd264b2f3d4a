/*
 * Checks the canvas script a text item writes for HTML output against exact expected strings. For
 * each test the fixture maps the face names Face and Other to the HTML families ff and oo in the
 * user profile, and it removes the mapping afterwards. Text builds a red item in Face from a spec
 * of runs and lines, and Emit runs EmitHtml against a script fixture and returns the joined
 * script. The last test passes the script of every alignment to node for a syntax check.
 */
#include "TextTestSupport.h"

#include "../output/HtmlTestSupport.h"
#include "platform/CProfile.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

// Text items in a face whose HTML family is fixed through the user's font
// mapping, so that the expected script does not depend on installed fonts.
class TextHtmlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_profile.WriteString(QStringLiteral("FontMapping"), QStringLiteral("Face"), QStringLiteral("ff"));
        m_profile.WriteString(QStringLiteral("FontMapping"), QStringLiteral("Other"), QStringLiteral("oo"));
    }
    void TearDown() override { m_profile.DeleteSection(QStringLiteral("FontMapping")); }

    // 2001 gives 20.01px in the script, a size different from the 20px of the other runs, so the
    // odd runs split off and the canvas font has to be switched.
    static CIPUP_TextItem Larger()
    {
        CIPUP_TextItem size;
        size.fieldMask = CIPUP_TextItem::FontSize;
        size.fontSize = 2001.0f;
        return size;
    }

    // Lines of runs: runs separated by "|", lines by "\n"; every second run
    // of a line gets `odd` (by default a slightly larger font).
    static std::shared_ptr<CCTextItem> Text(const QString& spec, int alignment = 0,
                                            const CIPUP_TextItem& odd = Larger())
    {
        // The face and the red colour are applied to the empty item first, so all inserted text
        // takes them. The run separators are stripped before insertion.
        auto item = MakeText();
        CIPUP_TextItem face;
        face.fieldMask = CIPUP_TextItem::FontFace | CIPUP_TextItem::TextColor;
        face.fontFace = QStringLiteral("Face");
        face.textColor = CCColorSpec::SolidColor(0xFFFF0000u);
        item->ApplyPropertyUpdate(face);
        item->InsertText(QString(spec).remove(u'|'), false);
        item->alignment = alignment;
        // Every expected script draws at this anchor: x 10 and baseline 20.
        item->anchor = {10.0f, 20.0f};
        // Cut the runs at the wanted places by toggling a harmless style bit.
        const QStringList lines = spec.split(u'\n');
        // Example: ab|cd|ef on one line selects 2 to 4 and applies odd to cd only, which leaves
        // the runs ab, cd and ef; runs at even indexes keep the base style.
        for (int l = 0; l < lines.size(); ++l) {
            const QStringList runs = lines[l].split(u'|');
            int at = 0;
            for (int r = 0; r < runs.size(); ++r) {
                const int length = static_cast<int>(runs[r].size());
                if (r % 2 == 1) {
                    item->MoveCaret({l, at}, false);
                    item->MoveCaret({l, at + length}, true);
                    item->ApplyPropertyUpdate(odd);
                }
                at += length;
            }
        }
        item->editing = false;
        return item;
    }

    static QString Emit(const CCTextItem& item)
    {
        HtmlScriptFixture body;
        item.EmitHtml(body.Context());
        return body.Joined();
    }

    CProfile m_profile;
};

} // namespace

TEST_F(TextHtmlTest, LeftLineOfOnePlainRunIsFontFillAndOneFillText)
{
    EXPECT_EQ(Emit(*Text(QStringLiteral("abc"))),
              QStringLiteral("x.font=\"20px ff\";x.fillStyle='#f00';x.fillText(\"abc\",10,20);"));
}

TEST_F(TextHtmlTest, LeftLineOfRunsAdvancesByMeasuredWidthsAndDrawsDecorations)
{
    CIPUP_TextItem underline = FlagUpdate(CIPUP_TextItem::Underline);
    // Only the odd run, cd, is underlined. The pen position p advances by widths the canvas
    // measures, and the last run is drawn without a measurement because nothing follows it.
    EXPECT_EQ(Emit(*Text(QStringLiteral("ab|cd|ef"), 0, underline)),
              QStringLiteral("var p=10;x.font=\"20px ff\";x.fillStyle='#f00';var s=\"ab\";"
                             "x.fillText(s,p,20);p+=x.measureText(s).width;"
                             "s=\"cd\";x.fillText(s,p,20);var w=x.measureText(s).width;"
                             "x.lineWidth=1.6;x.strokeStyle='#f00';x.beginPath();"
                             "x.moveTo(p,21.92);x.lineTo(p+w,21.92);x.stroke();p+=w;"
                             "x.fillText(\"ef\",p,20);"));
}

TEST_F(TextHtmlTest, CentredRunsMeasureOnceInOneFontAndPerRunInSeveral)
{
    CIPUP_TextItem blue;
    blue.fieldMask = CIPUP_TextItem::TextColor;
    blue.textColor = CCColorSpec::SolidColor(0xFF0000FFu);
    // Two runs in one font are measured in a single pass under one font setting. The line starts
    // at the anchor x minus half of the summed widths.
    EXPECT_EQ(Emit(*Text(QStringLiteral("ab|cd"), 1, blue)),
              QStringLiteral("var s=[\"ab\",\"cd\"];var a=[];x.font=\"20px ff\";"
                             "s.forEach(function(i){a.push(x.measureText(i).width);});var t=0;"
                             "a.forEach(function(i){t+=i;});var p=10-t/2;x.fillStyle='#f00';"
                             "x.fillText(s[0],p,20);p+=a[0];x.fillStyle='#00f';x.fillText(s[1],p,20);"));
    // With the larger odd run, the font is set before each measurement and again before each draw.
    EXPECT_EQ(Emit(*Text(QStringLiteral("ab|cd"), 1)),
              QStringLiteral("var s=[\"ab\",\"cd\"];var a=[];x.font=\"20px ff\";"
                             "a.push(x.measureText(s[0]).width);x.font=\"20.01px ff\";"
                             "a.push(x.measureText(s[1]).width);var t=0;"
                             "a.forEach(function(i){t+=i;});var p=10-t/2;x.font=\"20px ff\";"
                             "x.fillStyle='#f00';x.fillText(s[0],p,20);p+=a[0];"
                             "x.font=\"20.01px ff\";x.fillText(s[1],p,20);"));
    // A single run needs no measuring, because textAlign center places it about the anchor.
    EXPECT_EQ(Emit(*Text(QStringLiteral("abc"), 1)),
              QStringLiteral("x.textAlign='center';x.font=\"20px ff\";x.fillStyle='#f00';"
                             "x.fillText(\"abc\",10,20);"));
}

TEST_F(TextHtmlTest, RightAlignedRunsGoLastFirst)
{
    // With textAlign end, p starts at the anchor and moves left: ef is drawn first, then cd, then
    // ab.
    EXPECT_EQ(Emit(*Text(QStringLiteral("ab|cd|ef"), 2)),
              QStringLiteral("x.textAlign='end';var p=10;x.font=\"20px ff\";x.fillStyle='#f00';"
                             "var s=\"ef\";x.fillText(s,p,20);p-=x.measureText(s).width;"
                             "x.font=\"20.01px ff\";s=\"cd\";x.fillText(s,p,20);"
                             "p-=x.measureText(s).width;x.font=\"20px ff\";x.fillText(\"ab\",p,20);"));
}

TEST_F(TextHtmlTest, BlankLinesWriteNothingButAdvanceTheBaseline)
{
    // Baselines step by 28, which is 20px times the default spacing of 140: a sits at 20, the
    // blank line at 48 and b at 76.
    const QString script = Emit(*Text(QStringLiteral("a\n\nb")));
    EXPECT_TRUE(script.endsWith(QStringLiteral("x.fillText(\"b\",10,76);"))) << script.toStdString();
    EXPECT_EQ(script.count(QStringLiteral("fillText")), 2);
}

TEST_F(TextHtmlTest, TextLiteralsEscapeQuotesBackslashesAndControls)
{
    auto item = Text(QStringLiteral("x"));
    item->lines[0]->runs[0]->SetText(QString::fromUtf16(u"a\"b\\c\td</script>"));
    EXPECT_EQ(Emit(*item),
              QStringLiteral("x.font=\"20px ff\";x.fillStyle='#f00';"
                             "x.fillText(\"a\\\"b\\\\c d\\u003c/script>\",10,20);"));
}

TEST_F(TextHtmlTest, AnyGradientRunSendsTheWholeTextThroughTheHelper)
{
    CIPUP_TextItem gradient;
    gradient.fieldMask = CIPUP_TextItem::TextColor;
    gradient.textColor.kind = CCColorSpec::LinearGradient;
    gradient.textColor.points = {{0.0f, 0xFFFF0000u}, {1.0f, 0xFF0000FFu}};
    gradient.textColor.angle = 9000.0f;
    auto item = Text(QStringLiteral("plain\ng|r"), 1, gradient);
    item->lines[1]->runs[0]->style->underline = true;
    item->rotation = 3000.0f;

    HtmlScriptFixture page;
    // After PrepareHtml the page's tables hold the item's font and gradient, and they are written
    // before any item script.
    item->PrepareHtml(page.Context());
    EXPECT_TRUE(page.Context().TextHelperRequested());
    page.Context().EmitFontTable();
    page.Context().EmitGradientTable();
    page.File().CompleteScriptLine();
    const QString tables = page.Joined();
    EXPECT_EQ(tables.toStdString(), "var f=[\"20px ff\"];var g=[[[0,\"#f00\"],[0.333333,\"#f00\"],"
                                    "[0.666667,\"#00f\"],[1,\"#00f\"]]];");

    HtmlScriptFixture body;
    // The body fixture gets the same font and gradient registered directly, so its tables hold the
    // entries the helper call refers to.
    body.Context().RegisterFont(QStringLiteral("20px ff"));
    gradient.textColor.RegisterHtmlGradient(body.Context());
    body.Context().EmitFontTable();
    body.Context().EmitGradientTable();
    body.File().CompleteScriptLine();
    item->EmitHtml(body.Context());
    const QString script = body.Joined();
    // 60° relative to the text: sin and cos of the direction.
    EXPECT_TRUE(script.contains(QStringLiteral(
        "d([[[\"plain\",0,20,0,-1,\"#f00\"]],[[\"g\",0,20,1,-1,\"#f00\"],[\"r\",0,20,0,0,0]]],"
        "10,[20,48],1,[[0.866025,0.5]]);")))
        << script.toStdString();
    EXPECT_FALSE(script.contains(QStringLiteral("fillText")));
}

TEST_F(TextHtmlTest, RotatedTextIsWrappedInSaveTransformRestore)
{
    auto item = Text(QStringLiteral("abc"));
    // 9000 is a quarter turn about the anchor: transform(0,1,-1,0,30,10) maps (x, y) to (30 - y, x
    // + 10), which sends (10, 20) to itself.
    item->rotation = 9000.0f;
    EXPECT_EQ(Emit(*item),
              QStringLiteral("x.save();x.transform(0,1,-1,0,30,10);x.font=\"20px ff\";"
                             "x.fillStyle='#f00';x.fillText(\"abc\",10,20);x.restore();"));
    item->rotation = 0.0f;
    EXPECT_FALSE(Emit(*item).contains(QStringLiteral("save")));
}

TEST_F(TextHtmlTest, ScriptOfEveryLayoutParses)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    // The test is skipped, not failed, when node is missing.
    if (node.isEmpty())
        GTEST_SKIP() << "node is not on PATH";
    HtmlScriptFixture page;
    // The prelude declares x, f and g, which the emitted code uses without declaring them.
    page.Context().Script(u"'use strict';var x,f=[],g=[];\r\n");
    CIPUP_TextItem decorated = FlagUpdate(CIPUP_TextItem::StrikeOut);
    for (int alignment = 0; alignment < 3; ++alignment) {
        for (const QString& spec : {QStringLiteral("a"), QStringLiteral("a|b|c\n\nd|e")}) {
            Text(spec, alignment)->EmitHtml(page.Context());
            Text(spec, alignment, decorated)->EmitHtml(page.Context());
        }
    }
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("text.js")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(page.Script().toUtf8());
    file.close();
    QProcess process;
    // --check only parses the file, so this verifies syntax and not drawing.
    process.start(node, {QStringLiteral("--check"), file.fileName()});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}
