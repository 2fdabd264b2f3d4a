/*
 * Checks CHtmlOutputFile, which writes page text as UTF-8 either to a file it opens or to a device
 * it is given. Raw text and bytes pass through unchanged. Script text comes out compacted, as the
 * expected bytes show, and it stays on a pending line that the next raw write or Close ends with
 * CRLF. Close answers whether every write reached the device.
 */
#include "htmlwriter/CHtmlOutputFile.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include "HtmlTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(HtmlOutputFile, RawTextCompletesThePendingScriptLineAndIsUtf8)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CHtmlOutputFile file(buffer);
    // Bytes go through untouched, here a UTF-8 byte order mark.
    file.WriteBytes(QByteArray("\xEF\xBB\xBF"));
    file.WriteRaw(u"<p>\u56f3</p>\r\n<script>\r\n");
    file.WriteScript(u"var a = \"\u3042\U0001F600\";\r\n");
    file.WriteScript(u"x.fill();");
    file.WriteRaw(u"</script>\r\n");
    EXPECT_TRUE(file.Close());
    // The spaces around = are gone and the CRLF inside the first script call is not copied, so
    // both calls share one line. The following raw write ends that line with CRLF.
    EXPECT_EQ(buffer.data(), QByteArray("\xEF\xBB\xBF<p>\xE5\x9B\xB3</p>\r\n<script>\r\n"
                                        "var a=\"\xE3\x81\x82\xF0\x9F\x98\x80\";x.fill();\r\n"
                                        "</script>\r\n"));
}

TEST(HtmlOutputFile, LargeOutputCrossesTheBufferUnchanged)
{
    // Three-byte characters of varying run lengths make blocks end mid-text.
    QString raw;
    QByteArray expected;
    // Each piece has 1 to 7 three-byte characters, ASCII and a four-byte emoji. The uneven lengths
    // make buffer boundaries fall inside multi-byte sequences.
    for (int i = 0; i < 3000; ++i) {
        const QString piece = QString(i % 7 + 1, QChar(0x3042 + i % 50)) + u"ab" + QString::fromUcs4(U"\U0001F600");
        raw += piece;
        expected += piece.toUtf8();
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CHtmlOutputFile file(buffer);
    file.WriteRaw(raw);
    EXPECT_TRUE(file.Close());
    // More than three buffers' worth, so the data crosses several buffer boundaries.
    EXPECT_GT(expected.size(), 3 * CHtmlOutputFile::kBufferSize);
    EXPECT_EQ(buffer.data(), expected);
}

TEST(HtmlOutputFile, OpensWritesAndReportsFailures)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    {
        // Default-constructed, the writer has no device until Open creates the file.
        CHtmlOutputFile file;
        ASSERT_TRUE(file.Open(path));
        file.WriteRaw(u"<html>");
        file.WriteScript(u"var  a = 1 ;");
        EXPECT_TRUE(file.Close());
    }
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Close wrote out the pending script line, compacted and ended with CRLF.
    EXPECT_EQ(written.readAll(), QByteArray("<html>var a=1;\r\n"));

    CHtmlOutputFile missing;
    // Open fails when the folder does not exist.
    EXPECT_FALSE(missing.Open(dir.filePath(QStringLiteral("no/such/folder/page.html"))));

    // A device that refuses writes makes Close answer false.
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    CHtmlOutputFile failing(readOnly);
    failing.WriteRaw(u"text");
    EXPECT_FALSE(failing.Close());
    // The failure stays visible through HasError after Close.
    EXPECT_TRUE(failing.HasError());
}

} // namespace
