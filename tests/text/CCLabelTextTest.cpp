#include "TextTestSupport.h"

#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "items/CCItemLabel.h"
#include "items/CKeyInputResultItem.h"
#include "platform/CCommandIds.h"
#include "platform/CProfile.h"
#include "text/CCLabelText.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <cmath>

using namespace plexa::test;

namespace {

// A label holding `text` (paragraphs split at "\n"), 20 px text.
std::shared_ptr<CCLabelText> MakeLabel(const QString& text)
{
    auto label = CCLabelText::CreateForEditing(CProfile());
    CCLabelBody& body = *label->TextBody();
    body.InsertText(text, false);
    return label;
}

CCLabelFrame Frame(const QRectF& box, double degrees = 0.0)
{
    return CCLabelFrame{box, box.center(), degrees};
}

QStringList Rows(const CCLabelText& label)
{
    QStringList rows;
    for (const CCTextLinePtr& line : label.TextBody()->lines)
        rows.push_back(line->GetText());
    return rows;
}

CCKeyInput Key(int vk)
{
    CCKeyInput key;
    key.vk = vk;
    return key;
}

// What the canvas does with a key: ask, then apply inside the change.
void Press(CCTextItem& item, int vk)
{
    auto result = item.ClassifyKey(nullptr, Key(vk));
    if (result && result->applyAsChange)
        item.ApplyKey(Key(vk));
}

} // namespace

TEST(LabelLayoutTest, WrappingKeepsTheTextAndBreaksOnlyWhereTheScriptAllows)
{
    struct Case
    {
        const char* text;
        double width;
        QStringList rows;   // empty: only checks that rows fit and the text is kept
    };
    const Case cases[] = {
        // Latin words wrap at spaces; the spaces stay at the end of a row.
        {"alpha beta gamma", 75.0, {QStringLiteral("alpha "), QStringLiteral("beta "), QStringLiteral("gamma")}},
        // A word longer than the row breaks inside it.
        {"abcdefghijklmnopqrstuvwxyz", 60.0, {}},
        // Japanese wraps between any two characters ...
        {"承認待ちの書類があります", 65.0, {}},
        // ... but no row starts with closing punctuation.
        {"ああああ。いい", 85.0, {QStringLiteral("あああ"), QStringLiteral("あ。いい")}},
        // Text that fits stays one row.
        {"OK", 200.0, {QStringLiteral("OK")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        auto label = MakeLabel(text);
        label->TextBody()->margin = 0.0f;
        label->Place(Frame(QRectF(0, 0, c.width, 200)));
        const QStringList rows = Rows(*label);
        EXPECT_EQ(rows.join(QString()), text);
        EXPECT_EQ(label->GetText(), text);
        if (!c.rows.isEmpty()) {
            EXPECT_EQ(rows, c.rows);
        } else {
            EXPECT_GT(rows.size(), 1);
        }
        // Every row but a one-cluster row fits the width (trailing spaces hang).
        for (const CCTextLinePtr& line : label->TextBody()->lines) {
            if (line->Length() > 1 && !line->GetText().endsWith(u' ')) {
                EXPECT_LE(line->box.width(), c.width + 0.5) << line->GetText().toStdString();
            }
        }
    }
}

TEST(LabelLayoutTest, TheNineAlignmentsPlaceTheTextInTheInnerBox)
{
    const QRectF frame(100, 50, 200, 120);
    for (int h = 0; h < 3; ++h) {
        for (int v = 0; v < 3; ++v) {
            SCOPED_TRACE(QStringLiteral("h %1 v %2").arg(h).arg(v).toStdString());
            auto label = MakeLabel(QStringLiteral("Hi"));
            label->TextBody()->margin = 10.0f;
            label->TextBody()->verticalAlignment = v;
            label->TextBody()->alignment = h;
            label->Place(Frame(frame));
            const QRectF inner = frame.adjusted(10, 10, -10, -10);
            const QRectF box = label->TextBody()->TextBox();
            const double x[] = {inner.left(), inner.center().x() - box.width() / 2, inner.right() - box.width()};
            const double y[] = {inner.top(), inner.center().y() - box.height() / 2, inner.bottom() - box.height()};
            EXPECT_NEAR(box.left(), x[h], 0.01);
            EXPECT_NEAR(box.top(), y[v], 0.01);
        }
    }
}

TEST(LabelLayoutTest, TheLabelTurnsWithItsItemAndRewrapsWhenItsWidthChanges)
{
    auto label = MakeLabel(QStringLiteral("alpha beta gamma"));
    label->TextBody()->margin = 0.0f;
    const QRectF frame(0, 0, 300, 100);
    label->Place(Frame(frame, 90.0));
    EXPECT_FLOAT_EQ(label->TextBody()->rotation, 9000.0f);
    // Centred text turns about the frame's centre: its centre stays there.
    EXPECT_NEAR(label->TextBody()->GetCenter().x(), frame.center().x(), 0.01);
    EXPECT_NEAR(label->TextBody()->GetCenter().y(), frame.center().y(), 0.01);
    EXPECT_EQ(Rows(*label).size(), 1);

    label->Place(Frame(QRectF(0, 0, 75, 100)));
    EXPECT_EQ(Rows(*label).size(), 3);
    label->Place(Frame(frame));
    EXPECT_EQ(Rows(*label).size(), 1);

    // Scaling scales the fonts: it wraps again when placed.
    label->Scale(3.0);
    label->Place(Frame(frame));
    EXPECT_GT(Rows(*label).size(), 1);
}

TEST(LabelLayoutTest, TextThatDoesNotFitOverflowsTheBoxVisibly)
{
    auto label = MakeLabel(QStringLiteral("one two three four five six seven eight nine ten"));
    const QRectF frame(0, 0, 80, 30);
    label->Place(Frame(frame));
    const QRectF bounds = label->Bounds();
    EXPECT_LT(bounds.top(), frame.top());
    EXPECT_GT(bounds.bottom(), frame.bottom());
    // Still centred on the frame, every row laid out.
    EXPECT_NEAR(bounds.center().y(), frame.center().y(), 1.0);
    EXPECT_EQ(Rows(*label).join(QString()), label->GetText());
}

TEST(LabelEditTest, KeysEditTheParagraphsAcrossWrappedRows)
{
    auto label = MakeLabel(QStringLiteral("alpha beta gamma"));
    label->TextBody()->margin = 0.0f;
    label->Place(Frame(QRectF(0, 0, 75, 100)));
    CCLabelBody& body = *label->TextBody();
    ASSERT_EQ(body.lines.size(), 3u);

    // Backspace at the start of a wrapped row takes the character before it.
    body.MoveCaret({1, 0}, false);
    Press(body, CCVirtualKey::Back);
    EXPECT_EQ(label->GetText(), QStringLiteral("alphabeta gamma"));
    // Typing goes in where the caret is, and the rows follow.
    body.MoveCaret({0, 5}, false);
    body.ApplyText(QStringLiteral(" "));
    EXPECT_EQ(label->GetText(), QStringLiteral("alpha beta gamma"));
    EXPECT_EQ(Rows(*label).size(), 3);
    // Enter makes a paragraph of its own; Delete at a row end takes the next character.
    body.MoveCaret({2, 0}, false);
    body.ApplyText(QStringLiteral("\r"));
    EXPECT_EQ(label->GetText(), QStringLiteral("alpha beta \r\ngamma"));
    body.MoveCaret({0, 6}, false);
    ASSERT_TRUE(body.OnCommand(CCommandIds::ID_EDIT_CLEAR));
    body.ExecuteCommand(CCommandIds::ID_EDIT_CLEAR);
    EXPECT_EQ(label->GetText(), QStringLiteral("alpha eta \r\ngamma"));

    // A selection across rows copies the paragraph's text, without the wraps.
    body.Unflow();
    body.Flow(75.0);
    body.MoveCaret({0, 0}, false);
    body.MoveCaret({1, 2}, true);
    auto copy = std::static_pointer_cast<CCLabelBody>(body.Clone());
    copy->Unflow();
    EXPECT_EQ(copy->SelectedText(), QStringLiteral("alpha et"));
}

TEST(LabelEditTest, StylesReachTheLabelAndItsRowsFollowTheNewSizes)
{
    auto label = MakeLabel(QStringLiteral("alpha beta"));
    label->TextBody()->margin = 0.0f;
    label->Place(Frame(QRectF(0, 0, 200, 100)));
    ASSERT_EQ(Rows(*label).size(), 1);
    label->TextBody()->LeaveEditing();
    label->TextBody()->ApplyPropertyUpdate(SizeUpdate(6000.0f));
    EXPECT_GT(Rows(*label).size(), 1);
    for (const CCTextLinePtr& line : label->TextBody()->lines)
        EXPECT_FLOAT_EQ(line->runs.front()->style->fontSize, 6000.0f);
}

TEST(LabelRecordTest, StoresParagraphsAndLoadsWithItsChecks)
{
    auto label = MakeLabel(QStringLiteral("承認待ち review\nsecond"));
    label->TextBody()->verticalAlignment = CCLabelText::AlignBottom;
    label->TextBody()->margin = 7.5f;
    label->Place(Frame(QRectF(0, 0, 60, 100)));
    ASSERT_GT(label->TextBody()->lines.size(), 2u);
    const QByteArray bytes = CArchiveBlob::Store([&](CArchive& ar) { label->Serialize(ar); });

    CCLabelText loaded;
    ASSERT_TRUE(CArchiveBlob::Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }));
    EXPECT_EQ(loaded.GetText(), label->GetText());
    EXPECT_EQ(loaded.TextBody()->lines.size(), 2u);   // paragraphs, wrapped when placed
    EXPECT_EQ(loaded.TextBody()->verticalAlignment, CCLabelText::AlignBottom);
    EXPECT_FLOAT_EQ(loaded.TextBody()->margin, 7.5f);
    EXPECT_FALSE(loaded.IsEditing());

    // Every shorter piece fails to load.
    for (int cut = 0; cut < bytes.size(); cut += 3) {
        CCLabelText broken;
        EXPECT_FALSE(CArchiveBlob::Load(bytes.left(cut), [&](CArchive& ar) { broken.Serialize(ar); })) << cut;
    }
}
