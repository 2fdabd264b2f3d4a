/*
 * Tests the text item as a stored, laid-out and drawn object: record round trips, old and damaged
 * records, stored defaults, placement, line and cluster layout, property updates, rotation and
 * scaling, drawing, measurement caching, fonts, saving inside a drawing and the --info command.
 * Store and Load wrap the item's Serialize in the archive helpers. Render draws onto a white image
 * and InkInside counts the pixels that are not white, so a drawing test passes when ink falls
 * inside an expected rectangle and nowhere outside it.
 */
#include "TextTestSupport.h"

#include "TestSupport.h"
#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "items/CAllocationModeData.h"
#include "items/CGridSettings.h"
#include "items/CIPUP.h"
#include "items/COnDragResultItem.h"
#include "model/CCData.h"
#include "model/CCItemFactory.h"
#include "model/CProjectData.h"
#include "output/CCanvasRenderer.h"
#include "platform/CProfile.h"
#include "text/CCTextElement.h"
#include "text/CCTextItem.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QPainter>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

QByteArray Store(CCTextItem& item)
{
    return StoreToBytes([&item](CArchive& ar) { item.Serialize(ar); });
}

std::shared_ptr<CCTextItem> Load(const QByteArray& bytes, bool* ok = nullptr)
{
    // A new item is returned even when the load fails; ok, when given, tells which happened.
    auto item = std::make_shared<CCTextItem>();
    const bool loaded = LoadFromBytes(bytes, [&item](CArchive& ar) { item->Serialize(ar); });
    if (ok)
        *ok = loaded;
    return item;
}

// Counts pixels that differ from white inside `rect` of `image`.
int InkInside(const QImage& image, const QRect& rect)
{
    // Both edges of rect are inclusive and clamped to the image, so a rectangle reaching past the
    // edges counts only the pixels that exist.
    int ink = 0;
    for (int y = std::max(0, rect.top()); y <= std::min(image.height() - 1, rect.bottom()); ++y) {
        for (int x = std::max(0, rect.left()); x <= std::min(image.width() - 1, rect.right()); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ++ink;
        }
    }
    return ink;
}

QImage Render(const CCTextItem& item, QSize size = QSize(400, 200))
{
    // The item draws with a default CCDrawContext on a premultiplied ARGB image filled white.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter g(&image);
    item.Draw(g, CCDrawContext{});
    g.end();
    return image;
}

} // namespace

TEST(TextItemRecordTest, JapaneseTextWithStylesRoundTripsThroughTheRecord)
{
    // Kanji, kana and a character outside the basic plane, on two lines, all have to survive the
    // record.
    auto item = MakeText(QString::fromUtf16(u"日本語のテキスト\nsecond 𠀀 line"));
    item->anchor = {12.5f, 40.0f};
    item->rotation = 3000.0f;
    item->alignment = CCTextItem::AlignRight;
    item->lineSpacing = 180.0f;
    item->quality = 1;
    item->editing = false;
    CIPUP_TextItem gradient;
    gradient.fieldMask = CIPUP_TextItem::TextColor | CIPUP_TextItem::Bold;
    gradient.flag = true;
    gradient.textColor.kind = CCColorSpec::LinearGradient;
    gradient.textColor.points = {{0.0f, 0xFFFF0000u}, {1.0f, 0xFF0000FFu}};
    gradient.textColor.angle = 4500.0f;
    item->ApplyPropertyUpdate(gradient);

    const QByteArray bytes = Store(*item);
    // 0x55 is the tag the item record starts with, the same tag the version-zero test writes by
    // hand.
    EXPECT_EQ(static_cast<quint8>(bytes.at(0)), 0x55);
    bool ok = false;
    auto loaded = Load(bytes, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(loaded->GetText(), item->GetText());
    EXPECT_EQ(loaded->anchor.x, 12.5f);
    EXPECT_EQ(loaded->rotation, 3000.0f);
    EXPECT_EQ(loaded->alignment, CCTextItem::AlignRight);
    EXPECT_EQ(loaded->lineSpacing, 180.0f);
    EXPECT_EQ(loaded->quality, 1);
    ASSERT_EQ(loaded->lines.size(), 2u);
    // The loaded style must equal the original, and storing the loaded item must reproduce the
    // same bytes.
    const CCTextDeco& style = *loaded->lines[1]->runs.front()->style;
    EXPECT_EQ(style, *item->lines[1]->runs.front()->style);
    EXPECT_TRUE(style.bold);
    // The default face name comes back unchanged.
    EXPECT_EQ(style.fontName, QString::fromUtf16(u"ＭＳ Ｐゴシック"));
    EXPECT_EQ(Store(*loaded), bytes);
}

TEST(TextItemRecordTest, VersionZeroRecordsLoadWithDefaultSpacingAndQuality)
{
    // Item v0: one line with one run whose style is a v0 record (ARGB colour).
    const QByteArray bytes = StoreToBytes([](CArchive& ar) {
        SerializeRecordHeader(ar, 0x55, 0);
        ar.WriteInt(1);
        SerializeRecordHeader(ar, 0x89, 0);
        ar.WriteInt(1);
        SerializeRecordHeader(ar, 0xD3, 0);
        ar.WriteString(QStringLiteral("old"));
        SerializeRecordHeader(ar, 0x66, 0);
        ar.WriteString(QStringLiteral("Arial"));
        ar.WriteFloat(1200.0f);
        // A version-0 style holds a plain ARGB colour, which loads as a solid CCColorSpec.
        ar.WriteUInt(0xFF112233u);
        ar.WriteInt(CCTextDeco::Italic);
        ar.WriteFloat(5.0f);
        ar.WriteFloat(6.0f);
        ar.WriteFloat(0.0f);
        ar.WriteInt(1);
        ar.WriteInt(77);   // the unused field of version 0
    });
    bool ok = false;
    auto item = Load(bytes, &ok);
    ASSERT_TRUE(ok);
    // The fields version 0 lacks take their defaults: spacing 140 and quality 0.
    EXPECT_EQ(item->lineSpacing, 140.0f);
    EXPECT_EQ(item->quality, 0);
    EXPECT_EQ(item->alignment, 1);
    const CCTextDeco& style = *item->lines[0]->runs[0]->style;
    EXPECT_EQ(style.color, CCColorSpec::SolidColor(0xFF112233u));
    EXPECT_TRUE(style.italic);
    EXPECT_EQ(item->GetText(), QStringLiteral("old"));
}

TEST(TextItemRecordTest, DamagedRecordsFailTheLoad)
{
    auto item = MakeText(QStringLiteral("abc"));
    const QByteArray good = Store(*item);
    // Cutting off the last three bytes must fail the load rather than give a partial item.
    EXPECT_FALSE(LoadFromBytes(good.left(good.size() - 3),
                               [](CArchive& ar) { CCTextItem().Serialize(ar); }));
    QByteArray newer = good;
    // Byte 1, right after the tag, holds the record version.
    newer[1] = 3;   // version 3 is not known
    EXPECT_FALSE(LoadFromBytes(newer, [](CArchive& ar) { CCTextItem().Serialize(ar); }));
    // A line count far beyond the bytes present is refused before allocating.
    QByteArray huge = good.left(3) + Hex("FF FF FF 7F");
    EXPECT_FALSE(LoadFromBytes(huge, [](CArchive& ar) { CCTextItem().Serialize(ar); }, false));
}

TEST(TextItemDefaultsTest, NewItemTakesStoredDefaultsAndIgnoresBrokenBlobs)
{
    // Defaults are read from this profile; its Settings section is deleted at the end so that
    // later tests start from the built-in defaults.
    CProfile profile;
    auto fresh = MakeText();
    EXPECT_TRUE(fresh->editing);
    EXPECT_EQ(fresh->lineSpacing, 140.0f);
    EXPECT_EQ(fresh->CaretStyle().fontSize, 2000.0f);
    EXPECT_EQ(fresh->CaretStyle().fontName, QString::fromUtf16(u"ＭＳ Ｐゴシック"));
    // InitForTool fails for 1, while the factory makes a text item for tool 0 below.
    EXPECT_FALSE(CCTextItem().InitForTool(1, profile));

    CCTextDeco style;
    style.fontName = QStringLiteral("Arial");
    style.fontSize = 3300.0f;
    style.underline = true;
    // The style and the item store their defaults separately, and an item made by the factory
    // picks up both.
    style.SaveAsDefaults(profile);
    auto stored = MakeText();
    stored->alignment = 2;
    stored->lineSpacing = 200.0f;
    stored->quality = 1;
    stored->SaveAsDefaults(profile);

    auto made = KindCast<CCTextItem>(CCItemFactory::CreateItemForTool(0));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->CaretStyle(), style);
    EXPECT_EQ(made->alignment, 2);
    EXPECT_EQ(made->lineSpacing, 200.0f);
    EXPECT_EQ(made->quality, 1);

    // Malformed blobs are ignored, and a new item falls back to size 2000 and alignment 0.
    profile.WriteBinary(QStringLiteral("Settings"), QStringLiteral("DefaultTextElementProperties"),
                        Hex("66 01"));
    profile.WriteBinary(QStringLiteral("Settings"), QStringLiteral("DefaultTextProperties"),
                        Hex("72 00 00"));
    auto fallback = MakeText();
    EXPECT_EQ(fallback->CaretStyle().fontSize, 2000.0f);
    EXPECT_EQ(fallback->alignment, 0);
    profile.DeleteSection(QStringLiteral("Settings"));
}

TEST(TextItemPlacementTest, EmptyItemIsDiscardedWhenPlacementFinishes)
{
    auto empty = MakeText();
    // FinishPlacement returns null for an item with no text or with only blank lines, and it
    // returns the item itself otherwise.
    EXPECT_EQ(empty->FinishPlacement(empty), nullptr);
    auto blankLines = MakeText(QStringLiteral("\n\n"));
    EXPECT_EQ(blankLines->FinishPlacement(blankLines), nullptr);
    auto typed = MakeText(QStringLiteral("x"));
    EXPECT_EQ(typed->FinishPlacement(typed), typed);
}

TEST(TextItemLayoutTest, SecondBaselineFollowsSpacingTimesItsLargestFont)
{
    auto item = MakeText(QStringLiteral("small\nlarge"));
    item->MoveCaret({1, 0}, false);
    item->MoveCaret({1, 5}, true);
    item->ApplyPropertyUpdate(SizeUpdate(4000.0f));
    const std::vector<double> baselines = item->Baselines();
    ASSERT_EQ(baselines.size(), 2u);
    EXPECT_DOUBLE_EQ(baselines[1] - baselines[0], 56.0);

    // Box height: first ascent + the step + the last line's bottom.
    const QRectF box = item->TextBox();
    const double bottom = item->lines[1]->box.bottom();
    // Line box tops are negative ascents measured from the baseline, hence the minus sign; the
    // first baseline is anchor.y.
    EXPECT_NEAR(box.height(), -item->lines[0]->box.top() + 56.0 + bottom, 1e-9);
    EXPECT_DOUBLE_EQ(box.top(), item->anchor.y + item->lines[0]->box.top());
}

TEST(TextItemLayoutTest, TrailingSpaceWidensARun)
{
    auto plain = MakeText(QStringLiteral("ab"));
    auto spaced = MakeText(QStringLiteral("ab "));
    // The trailing space is measured too and adds more than a pixel.
    EXPECT_GT(spaced->TextBox().width(), plain->TextBox().width() + 1.0);
    EXPECT_GT(plain->TextBox().width(), 0.0);
    // An empty item still has the height of its font.
    EXPECT_GT(MakeText()->TextBox().height(), 15.0);
    // The width stays 0 when there is no text.
    EXPECT_EQ(MakeText()->TextBox().width(), 0.0);
}

TEST(TextItemLayoutTest, ClusterRectanglesAdvanceAndCoverTheRun)
{
    auto item = MakeText(QString::fromUtf16(u"Ae\u0301𠀀あ"));
    item->Layout();
    const CCTextElement& run = *item->lines[0]->runs[0];
    // There are four clusters: A, e with its accent, the surrogate pair and あ.
    ASSERT_EQ(run.Clusters().size(), 4u);
    const auto& m = run.Measure(0);
    ASSERT_EQ(m.clusterRects.size(), 4u);
    EXPECT_EQ(m.clusterRects.front().x(), 0.0);
    // Each cluster starts where the previous one ends, the first at 0, and the last right edge
    // equals the run width, so the rectangles cover the run without gaps.
    for (size_t i = 1; i < m.clusterRects.size(); ++i)
        EXPECT_NEAR(m.clusterRects[i].x(), m.clusterRects[i - 1].right(), 1e-6);
    EXPECT_DOUBLE_EQ(m.box.width(), m.clusterRects.back().right());
    for (const QRectF& r : m.clusterRects)
        EXPECT_GT(r.width(), 1.0);
}

TEST(TextItemLayoutTest, AlignmentChangeKeepsTheBoxInPlace)
{
    auto item = MakeText(QStringLiteral("some text\nlonger second line"));
    item->anchor = {100.0f, 80.0f};
    const QRectF before = item->TextBox();
    CIPUP_TextItem right;
    right.fieldMask = CIPUP_TextItem::Alignment;
    right.alignment = CCTextItem::AlignRight;
    // Switching to right alignment moves the anchor to the old right edge, so the box keeps its
    // left and top.
    item->ApplyPropertyUpdate(right);
    EXPECT_FLOAT_EQ(item->anchor.x, static_cast<float>(before.right()));
    EXPECT_EQ(item->anchor.y, 80.0f);
    const QRectF after = item->TextBox();
    EXPECT_NEAR(after.left(), before.left(), 1e-3);
    EXPECT_NEAR(after.top(), before.top(), 1e-9);

    // With a rotation the anchor moves along the turned baseline.
    auto turned = MakeText(QStringLiteral("turned"));
    turned->rotation = 9000.0f;
    const double width = turned->TextBox().width();
    CIPUP_TextItem centre = right;
    centre.alignment = CCTextItem::AlignCenter;
    turned->ApplyPropertyUpdate(centre);
    // At 9000 the baseline points down the y axis. Centring moves the anchor half the width along
    // it, from (0, 0) to (0, width / 2).
    EXPECT_NEAR(turned->anchor.x, 0.0, 1e-4);
    EXPECT_NEAR(turned->anchor.y, width / 2.0, 1e-4);
}

TEST(TextItemLayoutTest, LineSpacingUpdatesAreClamped)
{
    auto item = MakeText(QStringLiteral("a"));
    struct Case { int mask; float value; float factor; float expected; };
    const Case cases[] = {
        {CIPUP_TextItem::LineSpacing, 50.0f, 1.0f, 100.0f},
        {CIPUP_TextItem::LineSpacing, 999.0f, 1.0f, 300.0f},
        {CIPUP_TextItem::LineSpacing, 150.0f, 1.0f, 150.0f},
        {CIPUP_TextItem::LineSpacingFactor, 0.0f, 10.0f, 300.0f},
        {CIPUP_TextItem::LineSpacingFactor, 0.0f, 0.1f, 100.0f},
    };
    for (const Case& c : cases) {
        // Each case starts from 200. A plain value is clamped to the range 100 to 300; a factor
        // multiplies the current value first, so 200 × 10 = 2000 clamps to 300 and 200 × 0.1 = 20
        // clamps to 100.
        item->lineSpacing = 200.0f;
        CIPUP_TextItem u;
        u.fieldMask = c.mask;
        u.lineSpacing = c.value;
        u.lineSpacingFactor = c.factor;
        item->ApplyPropertyUpdate(u);
        EXPECT_EQ(item->lineSpacing, c.expected) << c.mask << " " << c.value << " " << c.factor;
    }
}

TEST(TextItemPropertyTest, SelectedRunsAreSplitStyledAndMerged)
{
    auto item = MakeText(QStringLiteral("abcdef"));
    // Bold on characters 2 to 4 splits abcdef into ab, cd and ef.
    item->MoveCaret({0, 2}, false);
    item->MoveCaret({0, 4}, true);
    ASSERT_TRUE(item->WillApplyPropertyUpdate(FlagUpdate(CIPUP_TextItem::Bold), false));
    item->ApplyPropertyUpdate(FlagUpdate(CIPUP_TextItem::Bold));
    const auto& runs = item->lines[0]->runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1]->GetText(), QStringLiteral("cd"));
    EXPECT_TRUE(runs[1]->style->bold);
    EXPECT_FALSE(runs[0]->style->bold);

    // Undoing the style by hand merges the runs back into one.
    item->ApplyPropertyUpdate(FlagUpdate(CIPUP_TextItem::Bold, false));
    EXPECT_EQ(item->lines[0]->runs.size(), 1u);

    // Not editing: every run changes.
    item->editing = false;
    item->ApplyPropertyUpdate(SizeUpdate(3000.0f));
    EXPECT_EQ(item->lines[0]->runs[0]->style->fontSize, 3000.0f);
    // A property update meant for another item type is neither accepted nor applied.
    EXPECT_FALSE(item->WillApplyPropertyUpdate(CIPUP_Image(), false));
    EXPECT_EQ(item->ApplyPropertyUpdate(CIPUP_Image()), nullptr);
}

TEST(TextItemGeometryTest, RotateAndScaleActOnAnchorFontsAndGradients)
{
    auto item = MakeText(QStringLiteral("x"));
    item->anchor = {10.0f, 0.0f};
    CIPUP_TextItem colour;
    colour.fieldMask = CIPUP_TextItem::TextColor;
    colour.textColor.kind = CCColorSpec::LinearGradient;
    colour.textColor.angle = 17000.0f;
    colour.wholeItem = true;
    item->ApplyPropertyUpdate(colour);

    item->RotateAbout(QPointF(0, 0), 2000.0f);
    EXPECT_EQ(item->rotation, 2000.0f);
    EXPECT_EQ(item->CaretStyle().color.angle, -17000.0f);
    // The second turn brings the total to 9000, so the anchor (10, 0) goes a quarter turn about
    // the origin to (0, 10).
    item->RotateAbout(QPointF(0, 0), 7000.0f);
    EXPECT_NEAR(item->anchor.x, 0.0, 1e-5);
    EXPECT_NEAR(item->anchor.y, 10.0, 1e-5);

    // Scaling by 2 about the origin doubles the anchor's distance, from 10 to 20, and the font
    // size, from 2000 to 4000.
    item->ScaleAbout(QPointF(0, 0), 2.0);
    EXPECT_NEAR(item->anchor.y, 20.0, 1e-5);
    EXPECT_EQ(item->CaretStyle().fontSize, 4000.0f);

    // A quarter turn: the bounds stand upright about the anchor.
    const QRectF box = item->TextBox();
    const QRectF bounds = item->GetBounds();
    EXPECT_NEAR(bounds.width(), box.height(), 1e-6);
    EXPECT_NEAR(bounds.height(), box.width(), 1e-6);
}

TEST(TextItemDrawTest, JapaneseTextLeavesInkInsideItsBoxOnly)
{
    // Both quality settings are drawn. The box is grown by one pixel on each side to allow for
    // edge pixels.
    for (int quality : {0, 1}) {
        auto item = MakeText(QString::fromUtf16(u"日本語テキスト"));
        item->anchor = {20.0f, 60.0f};
        item->quality = quality;
        const QImage image = Render(*item);
        const QRect box = item->TextBox().toAlignedRect();
        const int inside = InkInside(image, box.adjusted(-1, -1, 1, 1));
        EXPECT_GT(inside, 100) << "quality " << quality;
        EXPECT_EQ(InkInside(image, image.rect()), inside);
    }
}

TEST(TextItemDrawTest, UnchangedTextIsMeasuredOnceAcrossDrawsAndClones)
{
    auto item = MakeText(QStringLiteral("measure me once\nand the second line"));
    Render(*item);
    // The count is read after the first draw has measured the runs. Another draw, a clone and
    // GetBounds then add no measurement.
    const qint64 before = CCTextElement::MeasureCount();
    Render(*item);
    auto clone = std::static_pointer_cast<CCTextItem>(item->Clone());
    Render(*clone);
    item->GetBounds();
    EXPECT_EQ(CCTextElement::MeasureCount(), before);

    // Each of the two lines holds one run, so changing the whole item's size re-measures two runs,
    // hence before + 2.
    clone->ApplyPropertyUpdate(SizeUpdate(2400.0f));   // editing: no selection, nothing changes
    clone->editing = false;
    clone->ApplyPropertyUpdate(SizeUpdate(2400.0f));
    Render(*clone);
    EXPECT_EQ(CCTextElement::MeasureCount(), before + 2);
}

TEST(TextItemDrawTest, RedrawRectCoversTheInk)
{
    auto item = MakeText(QString::fromUtf16(u"gjpqy ÀÉ 漢字"));
    item->anchor = {50.0f, 80.0f};
    item->rotation = 3000.0f;
    const QImage image = Render(*item, QSize(500, 300));
    // For a rotated item, the redraw rectangle must hold every inked pixel and the item's bounds.
    const QRect redraw = item->GetRedrawRect(CCHandleContext{}, nullptr).toAlignedRect();
    EXPECT_GT(InkInside(image, redraw), 50);
    EXPECT_EQ(InkInside(image, image.rect()), InkInside(image, redraw));
    EXPECT_TRUE(redraw.contains(item->GetBounds().toAlignedRect()));
}

TEST(TextFontTest, WindowsFaceNamesResolveToAnInstalledJapaneseFace)
{
    const QStringList families = QFontDatabase::families();
    if (!families.contains(QStringLiteral("Noto Sans CJK JP")))
        GTEST_SKIP() << "fonts-noto-cjk is not installed";
    CCTextDeco deco;
    // The face name is written in full-width letters; like the Mincho name below, it has to
    // resolve to an installed CJK face.
    deco.fontName = QString::fromUtf16(u"ＭＳ Ｐゴシック");
    deco.fontSize = 2000.0f;
    const QFont font = deco.MakeFont(96.0, true);
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Noto Sans CJK JP"));
    deco.fontName = QString::fromUtf16(u"ＭＳ 明朝");
    EXPECT_TRUE(QFontInfo(deco.MakeFont(96.0, true)).family().contains(QStringLiteral("CJK")));
}

TEST(TextItemDrawTest, TextKeepsItsCanvasSizeOnDevicesOfAnotherResolution)
{
    auto item = MakeText(QStringLiteral("MMMM"));
    item->anchor = {10.0f, 60.0f};
    QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
    // 300 / 0.0254 is about 11811 dots per metre. The ink must still fall inside the box in canvas
    // units.
    const int dotsPerMeter = qRound(300 / 0.0254);   // a printer-like 300 dpi
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter g(&image);
    item->Draw(g, CCDrawContext{});
    g.end();
    const QRect box = item->TextBox().toAlignedRect();
    EXPECT_GT(InkInside(image, box), 100);
    EXPECT_EQ(InkInside(image, image.rect()), InkInside(image, box.adjusted(-1, -1, 1, 1)));
}

TEST(TextItemLayoutTest, LongRunsMeasureLikeOneLayoutOfTheWholeText)
{
    QString text;
    // 100 repeats of a six-character piece give 600 characters in one run.
    for (int i = 0; i < 100; ++i)
        text += QString::fromUtf16(u"Wi あ漢 ");
    auto item = MakeText(text);
    const CCTextElement& run = *item->lines[0]->runs[0];
    const auto& m = run.Measure(0);
    ASSERT_EQ(m.clusterRects.size(), run.Clusters().size());
    for (size_t i = 1; i < m.clusterRects.size(); ++i)
        ASSERT_NEAR(m.clusterRects[i].x(), m.clusterRects[i - 1].right(), 1e-6) << i;
    // The first line of the run's own layout is the reference: the run width and the x of cluster
    // 400 must agree with it within half a pixel.
    const QTextLine whole = m.layout->lineAt(0);
    EXPECT_NEAR(m.box.width(), whole.cursorToX(run.Length()), 0.5);
    EXPECT_NEAR(m.clusterRects[400].x(), whole.cursorToX(run.Clusters()[400].start), 0.5);
}

TEST(TextItemDrawTest, GradientSpansTheWholeTextAcrossLines)
{
    auto item = MakeText(QString::fromUtf16(u"■■■■■■■■\n■■■■■■■■"));
    item->anchor = {20.0f, 60.0f};
    CIPUP_TextItem colour;
    colour.fieldMask = CIPUP_TextItem::TextColor;
    colour.wholeItem = true;
    colour.textColor.kind = CCColorSpec::LinearGradient;
    colour.textColor.points = {{0.0f, 0xFFFF0000u}, {1.0f, 0xFF0000FFu}};
    colour.textColor.angle = 0.0f;   // left to right
    item->ApplyPropertyUpdate(colour);
    const QImage image = Render(*item);
    const QRectF box = item->TextBox();
    // Sample the middle of the first and last glyph of the second line.
    const double y = item->Baselines()[1] - 6.0;
    const QColor left = image.pixelColor(QPointF(box.left() + 8.0, y).toPoint());
    const QColor right = image.pixelColor(QPointF(box.right() - 8.0, y).toPoint());
    // The second line is red at its left and blue at its right, just as the whole box would be, so
    // the gradient spans the text box rather than each line.
    EXPECT_GT(left.red(), left.blue());
    EXPECT_GT(right.blue(), right.red());
}

TEST(TextItemPropertyTest, PanelStylesFollowTheCaretOrTheSelection)
{
    auto item = MakeText(QStringLiteral("abcd"));
    item->MoveCaret({0, 2}, false);
    item->MoveCaret({0, 4}, true);
    item->ApplyPropertyUpdate(FlagUpdate(CIPUP_TextItem::Italic));
    // With the caret at 2, between plain ab and italic cd, the panel shows the run before the
    // caret.
    item->MoveCaret({0, 2}, false);
    ASSERT_EQ(item->StylesForPanel().size(), 1u);
    EXPECT_FALSE(item->StylesForPanel()[0].italic);   // the run before the caret
    item->MoveCaret({0, 1}, false);
    item->MoveCaret({0, 3}, true);
    // A selection from 1 to 3 spans both runs and gives two styles; the reconversion text is the
    // selected bc.
    EXPECT_EQ(item->StylesForPanel().size(), 2u);
    EXPECT_EQ(item->GetReconversionText(), QStringLiteral("bc"));
    // Out of editing, the panel lists the styles of both runs and there is no reconversion text.
    item->editing = false;
    EXPECT_EQ(item->StylesForPanel().size(), 2u);
    EXPECT_EQ(item->GetReconversionText(), QString());
}

TEST(TextItemDrawingTest, DrawingWithTextSavesLoadsAndRenders)
{
    CCData data;
    data.width = 300;
    data.height = 120;
    auto text = MakeText(QString::fromUtf16(u"図形エディタ"));
    text->anchor = {10.0f, 60.0f};
    text->editing = false;
    data.items.push_back(text);
    data.items.push_back(MakeText());   // empty: dropped by the save clean-up

    CCData copy = data;
    // SaveCleanup on the copy drops the empty item, so only the text item is stored.
    copy.SaveCleanup();
    ASSERT_EQ(copy.items.size(), 1u);
    const QByteArray bytes = StoreToBytes([&copy](CArchive& ar) { copy.Serialize(ar); });
    CCData loaded;
    ASSERT_TRUE(LoadFromBytes(bytes, [&loaded](CArchive& ar) { loaded.Serialize(ar); }));
    ASSERT_EQ(loaded.items.size(), 1u);
    ASSERT_EQ(loaded.items[0]->GetTypeId(), CCTypeId::TextItem);
    const auto& back = static_cast<const CCTextItem&>(*loaded.items[0]);
    EXPECT_EQ(back.GetText(), text->GetText());

    // The bitmap is converted to RGB32 so that its pixels compare against opaque white in
    // InkInside.
    const QImage image = CCanvasRenderer(loaded).RenderToBitmap(true, true);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(InkInside(image.convertToFormat(QImage::Format_RGB32), back.TextBox().toAlignedRect()), 100);
}

TEST(TextItemPlacementTest, AnchorFollowsTheSnappedPointer)
{
    // The application grid is global, so it is saved here and restored at the end.
    CGridSettings& grid = CGridSettings::Application();
    const CGridSettings saved = grid;
    grid.gridOn = true;
    grid.altHeld = false;
    grid.presets[0] = CGridPreset{8.0f, 8.0f, 0.0f, 0.0f};
    grid.currentPreset = 0;

    auto item = MakeText();
    EXPECT_EQ(item->GetPlacementCursorIndex(), 10);
    // With an 8-unit grid, (13, 21) snaps to (16, 24).
    const auto placement = item->BeginPlacement(QPointF(13.0, 21.0));
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->statusText, QString::fromUtf8("ドラッグ中  Alt:グリッド"));
    EXPECT_EQ(item->GetPosition(), QPointF(16.0, 24.0));
    // (17, 23) snaps to the same point, so nothing changes; (30, 23) snaps to (32, 24).
    EXPECT_FALSE(item->WouldPlacementChange(placement, QPointF(17.0, 23.0), 0));
    EXPECT_TRUE(item->WouldPlacementChange(placement, QPointF(30.0, 23.0), 0));
    const auto moved = item->TrackPlacement(placement, QPointF(30.0, 23.0), 0);
    ASSERT_TRUE(moved);
    EXPECT_TRUE(moved->changed);
    EXPECT_EQ(item->GetPosition(), QPointF(32.0, 24.0));
    item->EndPlacement(placement);
    EXPECT_EQ(item->GetPosition(), QPointF(32.0, 24.0));

    grid.altHeld = true;   // Alt turns snapping off
    item->TrackPlacement(placement, QPointF(30.5, 23.25), 0);
    EXPECT_EQ(item->GetPosition(), QPointF(30.5, 23.25));
    grid = saved;
}

TEST(TextItemDrawingTest, InfoCommandDescribesTextItems)
{
    auto data = std::make_shared<CCData>();
    auto text = MakeText(QString::fromUtf16(u"一行目\nsecond"));
    text->anchor = {5.0f, 30.0f};
    data->items.push_back(text);
    CProjectData project;
    project.data = data;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("text.PlexaProject"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(StoreToBytes([&project](CArchive& ar) { project.Serialize(ar); }));
    file.close();

    QProcess process;
    // The program from PlexaBinary runs with --info on the saved project; its output must name the
    // item class and contain the first line of text.
    process.start(PlexaBinary(), {QStringLiteral("--info"), path});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QString info = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(info.contains(QString::fromUtf16(u"一行目"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("CCTextItem"))) << info.toStdString();
}

// A tab or a break stored inside a run takes the room of one space, as the
// page writes it: the line is measured and placed alike in both outputs.
TEST(TextItemMeasureTest, TabsAndBreaksInsideARunMeasureAsSpaces)
{
    const CCTextDeco style = CCTextDeco::StoredDefaults(CProfile());
    // Both runs below match this one in length and differ only by a tab or a vertical tab where it
    // has spaces, so the widths and cluster rectangles must match exactly.
    const CCTextElement spaced(QStringLiteral("ab cd ef"), style);
    for (const QString& text : {QStringLiteral("ab\tcd ef"), QStringLiteral("ab\vcd\tef")}) {
        const CCTextElement run(text, style);
        EXPECT_DOUBLE_EQ(run.Measure(0).box.width(), spaced.Measure(0).box.width()) << text.toStdString();
        EXPECT_EQ(run.Measure(0).clusterRects, spaced.Measure(0).clusterRects) << text.toStdString();
    }
}
