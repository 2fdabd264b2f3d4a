#include "htmlwriter/CScriptMinifier.h"

#include <QRandomGenerator>
#include <QStringList>
#include "HtmlTestSupport.h"

#include <gtest/gtest.h>

namespace {

QString Minify(const QString& script)
{
    CScriptMinifier minifier;
    QString out;
    minifier.Feed(script, out);
    minifier.Finish(out);
    return out;
}

TEST(ScriptMinifier, DropsWhiteSpaceButKeepsOneSpaceBetweenWords)
{
    const struct { const char16_t* in; const char16_t* out; } cases[] = {
        {u"var p=1;\r\nx.moveTo(p, 2);\r\n", u"var p=1;x.moveTo(p,2);\r\n"},
        {u"  if ( a )\t{ return b ; }\n", u"if(a){return b;}\r\n"},
        {u"var\x01\x1fq = 0.5 ;", u"var q=0.5;\r\n"},
        {u"x.font = 'bold  12px a' ; y=\"a  b\" ;", u"x.font='bold  12px a';y=\"a  b\";\r\n"},
        // Operators that white space kept apart stay apart.
        {u"a - -b; c + +d; e - +f", u"a- -b;c+ +d;e-+f\r\n"},
        {u"for(i=0;i<n;i++){}", u"for(i=0;i<n;i++){}\r\n"},
        {u"a=\u3042+\u3044;", u"a=\u3042+\u3044;\r\n"},
        {u"", u""},
        {u" \r\n\t", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Minify(QString::fromUtf16(c.in)), QString::fromUtf16(c.out))
            << QString::fromUtf16(c.in).toStdString();
}

TEST(ScriptMinifier, StringEndsOnlyAtAQuoteWithAnEvenRunOfBackslashesBeforeIt)
{
    const struct { const char16_t* in; const char16_t* out; } cases[] = {
        // The literal "a\\" ends at its second quote; the code after it is squeezed.
        {u"s = \"a\\\\\" ; t = \"b  c\" ;", u"s=\"a\\\\\";t=\"b  c\";\r\n"},
        {u"s = \"say \\\"hi  there\\\"\" ;", u"s=\"say \\\"hi  there\\\"\";\r\n"},
        {u"s = 'it\\'s  \\\\' ; t = 1", u"s='it\\'s  \\\\';t=1\r\n"},
        {u"s = \"it's\" + 'a \"q\"'", u"s=\"it's\"+'a \"q\"'\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Minify(QString::fromUtf16(c.in)), QString::fromUtf16(c.out))
            << QString::fromUtf16(c.in).toStdString();
}

TEST(ScriptMinifier, TokensMaySpanFeedCallsAndNulEndsOne)
{
    CScriptMinifier minifier;
    QString out;
    for (const char16_t* part : {u"x.mo", u"veTo(1", u"2.5,\"a b", u"\\\\\"", u");var", u" a=1;"})
        minifier.Feed(QString::fromUtf16(part), out);
    minifier.Feed(u"var", out);
    minifier.EndToken(out);           // "var" is complete ...
    minifier.Feed(u"b=2;", out);      // ... and "b" a word of its own
    minifier.Feed(QStringView(u"c\0d;", 4), out);
    minifier.Finish(out);
    EXPECT_EQ(out, u"x.moveTo(12.5,\"a b\\\\\");var a=1;var b=2;c d;\r\n");
}

// Checks the line rules on the output of `script` and answers the joined lines.
QString CheckLines(const QString& script, const QString& minified)
{
    const QStringList lines = minified.split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.last().isEmpty()) << "output ends with a line break";
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QString& line = lines[i];
        EXPECT_FALSE(line.isEmpty()) << "line " << i;
        EXPECT_FALSE(line.endsWith(u' ')) << "line " << i;
        EXPECT_FALSE(line.startsWith(u' ')) << "line " << i;
        // Only a single token longer than the limit may exceed it: a string.
        if (line.size() > CScriptMinifier::kMaxLine) {
            EXPECT_TRUE(line.startsWith(u'"') && line.endsWith(u'"')) << "line " << i;
        }
    }
    return lines.join(QString());
}

TEST(ScriptMinifier, LinesStayWithinTheLimitAndNeverSplitAnOperator)
{
    // Statements of random lengths so that the limit falls everywhere, with
    // operators that a careless break would split or change (++ += ==).
    QRandomGenerator random(12345);
    QString script;
    QString expected;
    for (int i = 0; i < 4000; ++i) {
        const QString n = QString::number(random.bounded(1, 100000));
        QString statement;
        switch (random.bounded(5)) {
        case 0: statement = u"x.lineTo(" + n + u", " + n + u".25);"; break;
        case 1: statement = u"for(var i=1;i<" + n + u";i++){p+=a[i];}"; break;
        case 2: statement = u"if(p==" + n + u"){q=-p-" + n + u"}"; break;
        case 3: statement = u"var v" + n + u"=\"t " + n + u"\";"; break;
        default: statement = u"return p" + n + u"++;"; break;
        }
        script += statement + u"\r\n";
        statement.replace(QStringLiteral(", "), QStringLiteral(","));
        expected += statement;
    }
    const QString minified = Minify(script);
    EXPECT_EQ(CheckLines(script, minified), expected);

    // No break where the script would read differently: before "++", inside an
    // operator, or after a word (return, a name before a postfix operator).
    const QStringList lines = minified.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QChar last = lines[i].back();
        EXPECT_TRUE(QStringView(u";,{}([").contains(last)) << lines[i].right(20).toStdString();
    }
}

TEST(ScriptMinifier, ALongTokenGetsALineOfItsOwn)
{
    const QString longString = u'"' + QString(1500, u'a') + u'"';
    const QString script = u"var a=1;var s=" + longString + u";var b=2;";
    const QString minified = Minify(script);
    EXPECT_EQ(minified, u"var a=1;var s=\r\n" + longString + u"\r\n;var b=2;\r\n");
    CheckLines(script, minified);
}

TEST(ScriptMinifier, BreaksAtTheLimitWhenNoSafePointExists)
{
    // 600 words in a row have no statement boundary: the break falls between
    // words and the space that joined them is dropped.
    QString script;
    for (int i = 0; i < 600; ++i)
        script += u"abc ";
    const QString minified = Minify(script);
    const QStringList lines = minified.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3);
    for (const QString& line : lines) {
        EXPECT_LE(line.size(), CScriptMinifier::kMaxLine);
        EXPECT_FALSE(line.endsWith(u' '));
        EXPECT_FALSE(line.startsWith(u' '));
    }
    EXPECT_EQ(lines.join(u' '), script.trimmed());
}

} // namespace
