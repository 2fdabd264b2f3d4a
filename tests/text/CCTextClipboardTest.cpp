// The text formats a text selection gives to the clipboard and to drags, and
// pasting them back into a text box: styles survive the private record,
// other programs get CR LF plain text, bad payloads change nothing.

#include "TextTestSupport.h"

#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "platform/CAnsiCodePage.h"
#include "platform/CClipboardFormats.h"
#include "text/CCTextClipboard.h"

#include <QMimeData>
#include <gtest/gtest.h>

using namespace plexa::test;
using CCTextClipboard::PasteResult;

namespace {

// "plain BOLD" over two lines, "BOLD" in bold, with "ain B" / "xy" selected.
std::shared_ptr<CCTextItem> StyledSelection()
{
    auto item = MakeText(QStringLiteral("plain BOLD\nxyz"));
    item->MoveCaret({0, 6}, false);
    item->MoveCaret({0, 10}, true);
    item->ApplyPropertyUpdate(FlagUpdate(CIPUP_TextItem::Bold));
    item->MoveCaret({0, 2}, false);
    item->MoveCaret({1, 2}, true);
    return item;
}

// The QMimeData is returned raw; each caller takes ownership by wrapping it in a unique_ptr.
QMimeData* Offer(const QString& mime, const QByteArray& bytes)
{
    auto* data = new QMimeData;
    data->setData(mime, bytes);
    return data;
}

} // namespace

TEST(TextClipboard, CopyOffersCrLfPlainTextTheNarrowFormAndThePrivateRecord)
{
    auto item = StyledSelection();
    std::unique_ptr<QMimeData> data = CCTextClipboard::Build(*item);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasFormat(CClipboardFormats::kCTextMime));
    EXPECT_EQ(data->data(CClipboardFormats::kPlainTextUtf8Mime), QByteArray("ain BOLD\r\nxy"));
    EXPECT_EQ(data->text(), QStringLiteral("ain BOLD\r\nxy"));
    // The selection is all ASCII, so the Shift_JIS form has the same bytes as the UTF-8 one.
    EXPECT_EQ(data->data(QStringLiteral("text/plain;charset=shift_jis")), QByteArray("ain BOLD\r\nxy"));

    auto japanese = MakeText(QStringLiteral("日本語\U0001F600"));
    japanese->MoveCaret({0, 0}, false);
    // Columns 0 to 5 cover three characters plus the two UTF-16 units of the emoji. The code page
    // has no code for the emoji, so it decodes as "?".
    japanese->MoveCaret({0, 5}, true);
    const QByteArray narrow = CCTextClipboard::Build(*japanese)->data(QStringLiteral("text/plain;charset=cp932"));
    EXPECT_EQ(CAnsiCodePage::Decode(narrow), QStringLiteral("日本語?"));

    // Collapsing the selection to a bare caret leaves nothing to offer, so Build returns null.
    item->MoveCaret({0, 3}, false);
    EXPECT_FALSE(CCTextClipboard::Build(*item));
}

TEST(TextClipboard, ThePrivateRecordKeepsRunStylesWhenPasted)
{
    std::unique_ptr<QMimeData> data = CCTextClipboard::Build(*StyledSelection());
    auto target = MakeText(QStringLiteral("[]"));
    target->MoveCaret({0, 1}, false);
    ASSERT_EQ(CCTextClipboard::Paste(*target, *data, true), PasteResult::Pasted);
    // Pasted lines are joined with CR LF, and the inserted text is left selected.
    EXPECT_EQ(target->GetText(), QStringLiteral("[ain BOLD\r\nxy]"));
    EXPECT_EQ(target->SelectedText(), QStringLiteral("ain BOLD\r\nxy"));
    const CCTextLine& first = *target->lines[0];
    ASSERT_EQ(first.runs.size(), 2u);   // "[" and "ain " share their style
    EXPECT_EQ(first.runs[0]->GetText(), QStringLiteral("[ain "));
    EXPECT_FALSE(first.runs[0]->style->bold);
    EXPECT_EQ(first.runs[1]->GetText(), QStringLiteral("BOLD"));
    EXPECT_TRUE(first.runs[1]->style->bold);
}

TEST(TextClipboard, PlainTextTakesTheStyleAtTheCaretWithTabsAsSpaces)
{
    auto target = MakeText(QStringLiteral("ab"));
    target->MoveCaret({0, 0}, false);
    target->MoveCaret({0, 2}, true);
    target->ApplyPropertyUpdate(FlagUpdate(CIPUP_TextItem::Italic));
    target->MoveCaret({0, 1}, false);

    // QByteArrayLiteral keeps the embedded NUL. The expected "ax y\r\nzb" shows the text stops at
    // the NUL and the tab becomes one space.
    std::unique_ptr<QMimeData> utf8(Offer(CClipboardFormats::kPlainTextUtf8Mime, QByteArrayLiteral("x\ty\r\nz\0ignored")));
    ASSERT_EQ(CCTextClipboard::Paste(*target, *utf8, false), PasteResult::Pasted);
    EXPECT_EQ(target->GetText(), QStringLiteral("ax y\r\nzb"));
    for (const CCTextLinePtr& line : target->lines) {
        for (const CCTextElementPtr& run : line->runs)
            EXPECT_TRUE(run->style->italic);
    }
    std::unique_ptr<QMimeData> narrow(Offer(QStringLiteral("text/plain;charset=shift_jis"), "\x93\xfa"));
    ASSERT_EQ(CCTextClipboard::Paste(*target, *narrow, false), PasteResult::Pasted);
    EXPECT_EQ(target->lines[1]->GetText(), QStringLiteral("z日b"));
    std::unique_ptr<QMimeData> empty(Offer(CClipboardFormats::kPlainTextMime, QByteArray()));
    // An empty payload reports Nothing rather than Refused.
    EXPECT_EQ(CCTextClipboard::Paste(*target, *empty, false), PasteResult::Nothing);
}

TEST(TextClipboard, BadPrivateRecordsAreRefusedWithTheTextUnchanged)
{
    const QByteArray good = CCTextClipboard::Build(*StyledSelection())->data(CClipboardFormats::kCTextMime);
    // The record opens with its header (tag, version) and the line count.
    QByteArray hugeLines = good;
    // Each variant alters a single field of a valid record, so only that field can cause the
    // refusal.
    hugeLines.replace(3, 4, QByteArray("\xff\xff\xff\x7f", 4));
    QByteArray negativeLines = good;
    negativeLines.replace(3, 4, QByteArray("\xff\xff\xff\xff", 4));
    QByteArray hugeRuns = good;   // the first line's run count, after its own header
    hugeRuns.replace(10, 4, QByteArray("\x00\x00\x00\x40", 4));
    QByteArray wrongTag = good;
    wrongTag[0] = 0x12;
    // Truncations, an empty record, bad counts, a wrong tag and 4096 bytes of 0xff must all be
    // refused without reading past the data.
    const QByteArray cases[] = {good.left(good.size() / 2), good.left(5), QByteArray(), hugeLines,
                                negativeLines, hugeRuns, wrongTag, QByteArray(4096, '\xff')};
    for (const QByteArray& bytes : cases) {
        auto target = MakeText(QStringLiteral("keep"));
        target->MoveCaret({0, 2}, false);
        QMimeData data;
        data.setData(CClipboardFormats::kCTextMime, bytes);
        // Plain text is offered too; Refused shows that a bad private record does not fall back to
        // it.
        data.setText(QStringLiteral("plain is not tried"));
        EXPECT_EQ(CCTextClipboard::Paste(*target, data, false), PasteResult::Refused) << bytes.toHex().left(40).constData();
        EXPECT_EQ(target->GetText(), QStringLiteral("keep"));
        // The caret, not just the text, must be exactly where it was.
        EXPECT_EQ(target->caret, CCTextPosition({0, 2}));
    }
}

TEST(TextClipboard, TextBeyondTheItemLimitsIsRefusedWhole)
{
    auto target = MakeText(QStringLiteral("keep"));
    QString tooManyLines;
    // This builds at least one line more than kMaxLines, and none of it may be inserted.
    for (int i = 0; i < CCTextItem::kMaxLines + 1; ++i)
        tooManyLines += QStringLiteral("x\n");
    QMimeData data;
    data.setText(tooManyLines);
    EXPECT_EQ(CCTextClipboard::Paste(*target, data, false), PasteResult::Refused);
    EXPECT_EQ(target->GetText(), QStringLiteral("keep"));
}
