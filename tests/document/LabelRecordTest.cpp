// Labels in the drawing record: stored by place only when a drawing has one,
// loaded with the checks of every record, copied with their items, and
// described by `plexa --info`.

#include "TestSupport.h"

#include "archive/CArchive.h"
#include "items/CCRectItemBase.h"
#include "lines/CCLineItemBase.h"
#include "model/CCData.h"
#include "model/CCItemFactory.h"
#include "model/CProjectData.h"
#include "model/CProjectInfo.h"
#include "platform/CProfile.h"
#include "text/CCLabelText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using plexa::test::LoadFromBytes;
using plexa::test::StoreToBytes;

namespace {

// Creates a rectangle through the factory as the drawing tool would. The static cast has no check,
// so it relies on the Rect tool yielding a CCRectItemBase.
std::shared_ptr<CCItem> Box(const QRectF& frame)
{
    auto box = std::static_pointer_cast<CCRectItemBase>(CCItemFactory::CreateItemForTool(CCTool::Rect));
    box->SetFrame(frame);
    return box;
}

// Builds a label the way typing does: created in editing state from a default profile, filled,
// then taken out of editing, so its text is what GetText returns and what gets stored.
std::shared_ptr<CCLabelText> Label(const QString& text)
{
    auto label = CCLabelText::CreateForEditing(CProfile());
    label->TextBody()->InsertText(text, false);
    label->TextBody()->LeaveEditing();
    return label;
}

// A 640 by 480 drawing with two unlabelled boxes, so items 0 and 1 exist for labels to name by
// place.
CCData Drawing()
{
    CCData data;
    data.width = 640;
    data.height = 480;
    data.items = {Box(QRectF(10, 10, 120, 60)), Box(QRectF(200, 100, 80, 80))};
    return data;
}

QByteArray Store(CCData& data)
{
    return StoreToBytes([&](CArchive& ar) { data.Serialize(ar); });
}

// Reads bytes 1 and 2 as a little-endian 16-bit number and skips byte 0; for 0x02 then 0x00 it
// gives 2.
int RecordVersion(const QByteArray& bytes)
{
    return static_cast<unsigned char>(bytes[1]) | (static_cast<unsigned char>(bytes[2]) << 8);
}

// Gives an empty string for an item without a label, so comparisons need no null check.
QString LabelText(const CCItem& item) { return item.Label() ? item.Label()->GetText() : QString(); }

} // namespace

TEST(LabelRecord, LabelsAreStoredByPlaceOnlyWhenADrawingHasOne)
{
    CCData data = Drawing();
    const QByteArray plain = Store(data);
    // With no label the older record version is written, so drawings without labels keep that
    // version.
    EXPECT_EQ(RecordVersion(plain), CCData::kVersionWithoutGlue);
    // An empty label (a caret shown, nothing typed) stores nothing.
    data.items[0]->SetLabel(CCLabelText::CreateForEditing(CProfile()));
    // Byte equality shows the empty label neither adds an entry nor raises the version.
    EXPECT_EQ(Store(data), plain);

    data.items[1]->SetLabel(Label(QStringLiteral("承認待ち\r\nreview")));
    const QByteArray bytes = Store(data);
    EXPECT_EQ(RecordVersion(bytes), CCData::kVersion);

    CCData read;
    ASSERT_TRUE(LoadFromBytes(bytes, [&](CArchive& ar) { read.Serialize(ar); }));
    ASSERT_EQ(read.items.size(), 2u);
    // The empty label on item 0 was not stored, so it loads back as no label at all.
    EXPECT_EQ(read.items[0]->Label(), nullptr);
    // The text keeps its CRLF and non-ASCII characters through the round trip.
    EXPECT_EQ(LabelText(*read.items[1]), QStringLiteral("承認待ち\r\nreview"));
    // Storing what was read gives the same bytes, so the load lost nothing the store writes.
    EXPECT_EQ(Store(read), bytes);
}

TEST(LabelRecord, ADamagedLabelTableFailsTheLoadAndLeavesTheDrawing)
{
    CCData data = Drawing();
    data.items[0]->SetLabel(Label(QStringLiteral("abc")));
    const QByteArray bytes = Store(data);
    // Cuts off 1 to 79 trailing bytes, one at a time; for a 500-byte record, cut runs from 499
    // down to 421. Every shortened record must fail to load.
    for (qsizetype cut = bytes.size() - 1; cut > bytes.size() - 80; --cut) {
        CCData read;
        // If a failed load wrote fields into read before finding the damage, the check below would
        // see 640 instead of 77.
        read.width = 77;
        EXPECT_FALSE(LoadFromBytes(bytes.left(cut), [&](CArchive& ar) { read.Serialize(ar); })) << cut;
        EXPECT_EQ(read.width, 77);
    }
}

TEST(LabelRecord, ALabelForNoItemOrASecondOneIsDropped)
{
    // Store three labelled boxes, then make the second entry name the
    // first item again and the third one an item beyond the list.
    CCData data = Drawing();
    data.items.push_back(Box(QRectF(300, 300, 40, 40)));
    data.items[0]->SetLabel(Label(QStringLiteral("a")));
    data.items[1]->SetLabel(Label(QStringLiteral("b")));
    data.items[2]->SetLabel(Label(QStringLiteral("c")));
    QByteArray bytes = Store(data);
    // Builds the exact bytes of one label entry, the item index followed by the label, so the
    // entry can be found in the whole record by search.
    const QByteArray entryOf1 = StoreToBytes([&](CArchive& ar) {
        ar.WriteInt(1);
        static_cast<CCLabelText&>(*data.items[1]->Label()).Serialize(ar);
    });
    const QByteArray entryOf2 = StoreToBytes([&](CArchive& ar) {
        ar.WriteInt(2);
        static_cast<CCLabelText&>(*data.items[2]->Label()).Serialize(ar);
    });
    const qsizetype at1 = bytes.indexOf(entryOf1);
    const qsizetype at2 = bytes.indexOf(entryOf2);
    ASSERT_GT(at1, 0);
    ASSERT_GT(at2, 0);
    // Changing only the first byte changes the index, which relies on the index's low byte coming
    // first in the entry.
    bytes[at1] = 0;   // names item 0, which has its label already
    bytes[at2] = 9;   // names no item
    CCData read;
    ASSERT_TRUE(LoadFromBytes(bytes, [&](CArchive& ar) { read.Serialize(ar); }));
    // The earlier entry for item 0 wins, and the later one naming it again is discarded rather
    // than replacing it.
    EXPECT_EQ(LabelText(*read.items[0]), QStringLiteral("a"));
    // Item 1's own entry was retargeted, so nothing names it any more.
    EXPECT_EQ(read.items[1]->Label(), nullptr);
    // An index past the item list is dropped without failing the load.
    EXPECT_EQ(read.items[2]->Label(), nullptr);
}

TEST(LabelRecord, AShapeWithoutFillOrOutlineIsKeptForItsLabel)
{
    CCData data = Drawing();
    auto& box = static_cast<CCRectItemBase&>(*data.items[0]);
    box.fillOn = false;
    box.lineOn = false;
    // Turning off both fill and outline makes the box invisible, which is the case SaveCleanup
    // removes.
    ASSERT_TRUE(box.IsInvisible());
    data.items[0]->SetLabel(Label(QStringLiteral("only text")));
    // SaveCleanup keeps an invisible shape while it carries a label. Once the label is removed,
    // the next cleanup drops it, leaving one item.
    data.SaveCleanup();
    ASSERT_EQ(data.items.size(), 2u);
    EXPECT_EQ(LabelText(*data.items[0]), QStringLiteral("only text"));
    data.items[0]->SetLabel(nullptr);
    data.SaveCleanup();
    EXPECT_EQ(data.items.size(), 1u);
}

TEST(LabelRecord, ACloneOwnsItsLabel)
{
    auto box = Box(QRectF(0, 0, 100, 50));
    box->SetLabel(Label(QStringLiteral("one")));
    auto copy = box->Clone();
    ASSERT_NE(copy->Label(), nullptr);
    // Different pointers show the clone got its own label object rather than a shared one.
    EXPECT_NE(copy->Label(), box->Label());
    // Typing into the clone's label must not reach the original; the text lands after "one",
    // giving "onetwo".
    static_cast<CCLabelText&>(*copy->Label()).TextBody()->InsertText(QStringLiteral("two"), false);
    EXPECT_EQ(LabelText(*box), QStringLiteral("one"));
    EXPECT_EQ(LabelText(*copy), QStringLiteral("onetwo"));
    // Duplicate copies the label too, with the original's text.
    EXPECT_EQ(LabelText(*box->Duplicate()), QStringLiteral("one"));
}

TEST(LabelRecord, InfoShowsTheLabelTextAndItsRows)
{
    CProjectData project;
    project.data = std::make_shared<CCData>(Drawing());
    project.data->items[0]->SetLabel(Label(QStringLiteral("承認待ち approval")));
    // Describe adds a label object, with its text and its laid-out rows, only to items that have a
    // label.
    const QJsonObject info = CProjectInfo::Describe(project);
    const QJsonArray items = info.value(QStringLiteral("items")).toArray();
    const QJsonObject label = items.at(0).toObject().value(QStringLiteral("label")).toObject();
    EXPECT_EQ(label.value(QStringLiteral("text")).toString(), QStringLiteral("承認待ち approval"));
    EXPECT_FALSE(label.value(QStringLiteral("rows")).toArray().isEmpty());
    EXPECT_FALSE(items.at(1).toObject().contains(QStringLiteral("label")));
}

TEST(LabelRecord, ALineHoldsItsLabelAtTheMiddleOfItsLength)
{
    auto line = std::static_pointer_cast<CCLineItemBase>(CCItemFactory::CreateItemForTool(CCTool::StraightLine));
    line->points.front().x = 0.0f;
    line->points.front().y = 0.0f;
    line->points.back().x = 200.0f;
    line->points.back().y = 100.0f;
    CCLabelFrame frame;
    // The frame is asked for before any label is set, so a line offers a place for a label even
    // without one. For ends (0,0) and (200,100) its centre is (100,50).
    ASSERT_TRUE(line->GetLabelFrame(frame));
    EXPECT_NEAR(frame.box.center().x(), 100.0, 0.01);
    EXPECT_NEAR(frame.box.center().y(), 50.0, 0.01);
    line->SetLabel(Label(QStringLiteral("yes")));
    // With text set, the bounds stay centred on that point, with a looser tolerance in y than in
    // x.
    EXPECT_NEAR(line->LabelBounds().center().x(), 100.0, 0.5);
    EXPECT_NEAR(line->LabelBounds().center().y(), 50.0, 2.0);
}
