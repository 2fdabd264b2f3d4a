// Glued line ends in the document: following their items inside the edit
// that moves them, freeing when the item goes, and the drawing record's glue
// table (stored by place, damaged entries dropped).

#include "TestShapes.h"
#include "TestSupport.h"

#include "archive/CArchive.h"
#include "document/CPlexaDoc.h"
#include "document/CUndoBuffer.h"
#include "items/CCRectItemBase.h"
#include "lines/CCConnectorItem.h"
#include "lines/CCLineItem.h"
#include "model/CCData.h"
#include "model/CCGlueLinks.h"
#include "model/CCItemFactory.h"

#include <gtest/gtest.h>

using plexa::test::LoadFromBytes;
using plexa::test::StoreToBytes;
namespace Point = CCConnectionPoint;

namespace {

std::shared_ptr<CCItem> Box(int tool, const QRectF& frame, float rotation = 0.0f)
{
    return plexa::test::MakeShape(tool, frame, rotation);
}

std::shared_ptr<CCLineItemBase> Line(const QPointF& from, const QPointF& to, int tool = CCTool::StraightLine)
{
    return plexa::test::MakeLineItem(from, to, tool);
}

CCLineItemBase& LineAt(const CCData& data, size_t index)
{
    // Casts without checking, so the index must name a line item.
    return static_cast<CCLineItemBase&>(*data.items.at(index));
}

void Glue(CCData& data, size_t line, bool atEnd, size_t item, int point)
{
    // Sets the glue on one end, then FollowAll places the glued ends across the drawing, so the
    // data is consistent before a test looks at it.
    LineAt(data, line).SetGlue(atEnd, CCGlue{data.items.at(item)->ItemId(), point});
    CCGlueLinks::FollowAll(data, nullptr);
}

// Where a glued end belongs: on its item's point, or on the outline on the
// way from its neighbour to the centre.
QPointF Expected(const CCData& data, const CCLineItemBase& line, bool atEnd)
{
    const CCGlue glue = line.GetGlue(atEnd);
    const size_t n = line.points.size();
    // The neighbour is the point next to the glued end: the second point for the start, the
    // second-to-last for the end. GluePoint uses it to decide where on an outline the end lands.
    const QPointF neighbour = line.points[atEnd ? n - 2 : 1].Pos();
    for (const auto& item : data.items) {
        QPointF at;
        if (item->ItemId() == glue.item && CCGlueLinks::GluePoint(*item, glue.point, neighbour, at))
            return at;
    }
    // Reached when no item has the glue's id, or when GluePoint refuses the point.
    ADD_FAILURE() << "the glue names no item";
    return QPointF();
}

void ExpectOnPoint(const CCData& data, size_t line, bool atEnd)
{
    const CCLineItemBase& l = LineAt(data, line);
    ASSERT_TRUE(l.GetGlue(atEnd).IsGlued());
    const QPointF at = (atEnd ? l.points.back() : l.points.front()).Pos();
    const QPointF expected = Expected(data, l, atEnd);
    // Compared within 0.01 because outline points are computed in floating point.
    EXPECT_NEAR(at.x(), expected.x(), 0.01);
    EXPECT_NEAR(at.y(), expected.y(), 0.01);
}

// Two boxes, a line from the first box's right side to the second box's
// outline.
CCData TwoBoxesAndALine()
{
    CCData data;
    data.width = 800;
    data.height = 600;
    // The line's first points are arbitrary. The two Glue calls move its start onto the
    // rectangle's right point and its end onto the ellipse's outline.
    data.items = {Box(CCTool::Rect, QRectF(50, 50, 100, 60)), Box(CCTool::Ellipse, QRectF(400, 200, 120, 80), 3000.0f),
                  Line(QPointF(0, 0), QPointF(300, 300))};
    Glue(data, 2, false, 0, Point::Right);
    Glue(data, 2, true, 1, Point::Outline);
    return data;
}

} // namespace

TEST(Glue, EndsLieOnTheirPointsAndTheOutlineTowardsTheCentre)
{
    const CCData data = TwoBoxesAndALine();
    // The right point of frame (50, 50, 100, 60) is the middle of its right side: (50 + 100, 50 +
    // 60 / 2) = (150, 80).
    EXPECT_EQ(LineAt(data, 2).points.front().Pos(), QPointF(150, 80));
    ExpectOnPoint(data, 2, true);
    // The outline end lies on the straight way from the other end to the
    // ellipse's centre.
    const QPointF start = LineAt(data, 2).points.front().Pos();
    const QPointF end = LineAt(data, 2).points.back().Pos();
    // The centre of frame (400, 200, 120, 80): (400 + 60, 200 + 40).
    const QPointF centre(460, 240);
    // The cross product of start→end and start→centre is zero when the three points lie on one
    // straight line; 0.5 allows for rounding.
    const double cross = (end.x() - start.x()) * (centre.y() - start.y()) - (end.y() - start.y()) * (centre.x() - start.x());
    EXPECT_NEAR(cross, 0.0, 0.5);
    // The end is nearer than the centre, so it stopped on the outline instead of reaching the
    // centre.
    EXPECT_LT(QLineF(start, end).length(), QLineF(start, centre).length());
}

TEST(Glue, AnEditThatMovesAnItemTakesItsLinesAlongInTheSameUndoStep)
{
    CPlexaDoc doc;
    *doc.GetData() = TwoBoxesAndALine();
    const std::shared_ptr<CCItem> lineBefore = doc.GetData()->items[2];
    const QPointF startBefore = LineAt(*doc.GetData(), 2).points.front().Pos();
    doc.GetData()->selection = {0};
    // Only the rectangle is selected; SetFlagsFromSelection brings the items' flags in line with
    // the new selection list before the edit opens.
    doc.GetData()->SetFlagsFromSelection();

    {
        // The line is not selected, yet it is re-routed inside this one edit, so a single undo
        // reverses both moves.
        CEditTransaction edit = doc.OpenEdit(CCChangeKind::NewStep, CPlexaDoc::EditScope::Selection);
        edit.Data().items[0]->MoveBy(30, -20);
        edit.Commit();
    }
    // (150, 80) moved by (30, -20) gives (180, 60).
    EXPECT_EQ(LineAt(*doc.GetData(), 2).points.front().Pos(), QPointF(180, 60));
    ExpectOnPoint(*doc.GetData(), 2, true);
    // The line was cloned: the step before still holds it as it was.
    EXPECT_NE(doc.GetData()->items[2], lineBefore);
    EXPECT_EQ(static_cast<CCLineItemBase&>(*lineBefore).points.front().Pos(), startBefore);

    doc.OnEditUndo();
    EXPECT_EQ(LineAt(*doc.GetData(), 2).points.front().Pos(), startBefore);
    doc.OnEditRedo();
    EXPECT_EQ(LineAt(*doc.GetData(), 2).points.front().Pos(), QPointF(180, 60));
}

TEST(Glue, DeletingAnItemLeavesItsLinesWithFreeEndsWhereTheyWere)
{
    CPlexaDoc doc;
    *doc.GetData() = TwoBoxesAndALine();
    const QPointF end = LineAt(*doc.GetData(), 2).points.back().Pos();
    doc.GetData()->selection = {1};
    doc.GetData()->SetFlagsFromSelection();
    // Deleting the ellipse frees the line end glued to it and leaves that end in place. The start
    // stays glued to the rectangle, and the line moves from index 2 to index 1.
    doc.OnEditDelete();
    ASSERT_EQ(doc.GetData()->items.size(), 2u);
    const CCLineItemBase& line = LineAt(*doc.GetData(), 1);
    EXPECT_FALSE(line.GetGlue(true).IsGlued());
    EXPECT_TRUE(line.GetGlue(false).IsGlued());
    EXPECT_EQ(line.points.back().Pos(), end);

    doc.OnEditUndo();
    // Undo brings back the snapshot where the end is still glued.
    EXPECT_TRUE(LineAt(*doc.GetData(), 2).GetGlue(true).IsGlued());
}

TEST(Glue, ALineMovedWithoutItsItemsLeavesThemAndWithThemStaysGlued)
{
    CCData data = TwoBoxesAndALine();
    data.selection = {2, 0};
    // Each glued end whose item is not selected is freed. The rectangle is selected together with
    // the line, so that end stays glued.
    CCGlueLinks::DetachFromUnselected(data);
    EXPECT_TRUE(LineAt(data, 2).GetGlue(false).IsGlued());    // its box moves with it
    EXPECT_FALSE(LineAt(data, 2).GetGlue(true).IsGlued());    // the ellipse stays
}

TEST(Glue, CopiesOfALineAndItsItemAreGluedAmongThemselvesAndALineAloneComesFree)
{
    const CCData data = TwoBoxesAndALine();
    const std::vector<std::shared_ptr<CCItem>> originals = {data.items[0], data.items[2]};
    // Duplicate gives new ids, so the copied line still names the original rectangle until
    // RemapCopies points its glue at the copy paired with that item. Glue to an item with no copy
    // is cleared.
    std::vector<std::shared_ptr<CCItem>> copies = {originals[0]->Duplicate(), originals[1]->Duplicate()};
    EXPECT_NE(copies[0]->ItemId(), originals[0]->ItemId());
    CCGlueLinks::RemapCopies(originals, copies);
    const auto& line = static_cast<const CCLineItemBase&>(*copies[1]);
    EXPECT_EQ(line.GetGlue(false), (CCGlue{copies[0]->ItemId(), Point::Right}));
    EXPECT_FALSE(line.GetGlue(true).IsGlued());
}

TEST(Glue, SwappingIdentitiesTwiceRestoresThemAndTheGlue)
{
    const CCData data = TwoBoxesAndALine();
    const std::vector<std::shared_ptr<CCItem>> a = {data.items[0], data.items[2]};
    const std::vector<std::shared_ptr<CCItem>> b = {a[0]->Duplicate(), a[1]->Duplicate()};
    // With true, glue to items outside the lists is kept instead of cleared, which the last check
    // below relies on.
    CCGlueLinks::RemapCopies(a, b, true);
    const quint64 first = a[0]->ItemId();
    // Exchanges the ids of paired items and rewrites the glue on both sides to match. A second
    // call restores the first state.
    CCGlueLinks::SwapIdentities(a, b);
    EXPECT_EQ(b[0]->ItemId(), first);
    EXPECT_EQ(static_cast<const CCLineItemBase&>(*b[1]).GetGlue(false).item, first);
    EXPECT_EQ(static_cast<const CCLineItemBase&>(*a[1]).GetGlue(false).item, a[0]->ItemId());
    CCGlueLinks::SwapIdentities(a, b);
    EXPECT_EQ(a[0]->ItemId(), first);
    EXPECT_EQ(static_cast<const CCLineItemBase&>(*a[1]).GetGlue(false).item, first);
    // The ellipse is outside both lists: glue to it stays on both lines.
    EXPECT_EQ(static_cast<const CCLineItemBase&>(*b[1]).GetGlue(true).item, data.items[1]->ItemId());
}

// ---- the drawing record -----------------------------------------------------------------

namespace {

QByteArray Store(CCData& data)
{
    return StoreToBytes([&](CArchive& ar) { data.Serialize(ar); });
}

// The record's version: the two bytes after the tag.
int RecordVersion(const QByteArray& bytes)
{
    return static_cast<unsigned char>(bytes[1]) | (static_cast<unsigned char>(bytes[2]) << 8);
}

} // namespace

TEST(GlueRecord, GlueIsStoredByPlaceAndComesBackOnTheLoadedItems)
{
    CCData data = TwoBoxesAndALine();
    const QByteArray bytes = Store(data);
    // A drawing with glue is stored with version 3.
    EXPECT_EQ(RecordVersion(bytes), 3);

    CCData read;
    ASSERT_TRUE(LoadFromBytes(bytes, [&](CArchive& ar) { read.Serialize(ar); }));
    ASSERT_EQ(read.items.size(), 3u);
    EXPECT_EQ(LineAt(read, 2).GetGlue(false), (CCGlue{read.items[0]->ItemId(), Point::Right}));
    EXPECT_EQ(LineAt(read, 2).GetGlue(true), (CCGlue{read.items[1]->ItemId(), Point::Outline}));
    ExpectOnPoint(read, 2, true);
    // Storing the loaded drawing gives the same bytes, so nothing in the record depends on ids
    // assigned during loading.
    EXPECT_EQ(Store(read), bytes);
}

TEST(GlueRecord, ADrawingWithoutGlueIsStoredAsBeforeGlueExisted)
{
    CCData data = TwoBoxesAndALine();
    LineAt(data, 2).SetGlue(false, CCGlue());
    LineAt(data, 2).SetGlue(true, CCGlue());
    // With no glued end, the record keeps the version without the table.
    EXPECT_EQ(RecordVersion(Store(data)), CCData::kVersionWithoutGlue);
    // Glue to an item that is not in the drawing is not stored either.
    LineAt(data, 2).SetGlue(true, CCGlue{Box(CCTool::Rect, QRectF(0, 0, 5, 5))->ItemId(), Point::Top});
    EXPECT_EQ(RecordVersion(Store(data)), CCData::kVersionWithoutGlue);
}

TEST(GlueRecord, ADamagedTableIsRefusedWholeAndTheDrawingKept)
{
    CCData data = TwoBoxesAndALine();
    const QByteArray bytes = Store(data);
    CCData read;
    // A marker value: it would change if a refused load still altered the drawing.
    read.width = 77;
    // Cut inside the last entry; then a count larger than the bytes left.
    EXPECT_FALSE(LoadFromBytes(bytes.left(bytes.size() - 3), [&](CArchive& ar) { read.Serialize(ar); }));
    QByteArray huge = bytes;
    // The arithmetic places a 4-byte count before two 13-byte entries at the end of the record.
    // Byte +3 is the count's high byte in the little-endian order RecordVersion reads, so 0x40
    // there makes the count far larger than the bytes left.
    const qsizetype countAt = bytes.size() - 2 * 13 - 4;
    huge[countAt + 3] = char(0x40);
    EXPECT_FALSE(LoadFromBytes(huge, [&](CArchive& ar) { read.Serialize(ar); }));
    // The whole load is refused, not just the table, so read keeps its width and gets no items.
    EXPECT_EQ(read.width, 77);
    EXPECT_TRUE(read.items.empty());
}

struct BadGlueCase
{
    const char* name;
    CCGlueLinks::CStoredGlue entry;
};

class GlueEntries : public testing::TestWithParam<BadGlueCase> {};

TEST_P(GlueEntries, AnEntryThatNamesNothingUsableIsDroppedAndTheRestKept)
{
    CCData data = TwoBoxesAndALine();
    LineAt(data, 2).SetGlue(false, CCGlue());
    LineAt(data, 2).SetGlue(true, CCGlue());
    const QPointF start = LineAt(data, 2).points.front().Pos();
    const CCGlueLinks::CStoredGlue good{2, true, 1, Point::Top};
    // All glue is cleared first, then Apply gets one good entry and one bad one. The bad entry
    // must neither glue nor move the start, while the good one still glues the end to the
    // ellipse's top.
    CCGlueLinks::Apply(data, {good, GetParam().entry});
    EXPECT_FALSE(LineAt(data, 2).GetGlue(false).IsGlued());
    EXPECT_EQ(LineAt(data, 2).points.front().Pos(), start);
    EXPECT_EQ(LineAt(data, 2).GetGlue(true), (CCGlue{data.items[1]->ItemId(), Point::Top}));
}

// Entries read line index, end, item index, point. Each case breaks one field in a three-item
// drawing. The last case shows that the first entry for an end is the one kept.
INSTANTIATE_TEST_SUITE_P(
    Damaged, GlueEntries,
    testing::Values(BadGlueCase{"LineOutOfRange", {3, false, 0, Point::Left}},
                    BadGlueCase{"NegativeLine", {-1, false, 0, Point::Left}},
                    BadGlueCase{"ItemOutOfRange", {2, false, 9, Point::Left}},
                    BadGlueCase{"PointOutOfRange", {2, false, 0, 9}},
                    BadGlueCase{"NegativePoint", {2, false, 0, -1}},
                    BadGlueCase{"GluedToItself", {2, false, 2, Point::Left}},
                    BadGlueCase{"NotALine", {0, false, 1, Point::Left}},
                    BadGlueCase{"SecondGlueOfTheSameEnd", {2, true, 0, Point::Left}}),
    [](const testing::TestParamInfo<BadGlueCase>& info) { return info.param.name; });

TEST(GlueRecord, AConnectorIsRoutedWhenLoaded)
{
    CCData data;
    data.width = 800;
    data.height = 600;
    // The connector's starting points are arbitrary; the two Glue calls route it between the
    // rectangles.
    auto connector = Line(QPointF(10, 10), QPointF(300, 200), CCTool::ElbowConnector);
    data.items = {Box(CCTool::Rect, QRectF(50, 50, 100, 60)), Box(CCTool::Rect, QRectF(400, 300, 100, 60)), connector};
    Glue(data, 2, false, 0, Point::Right);
    Glue(data, 2, true, 1, Point::Left);
    const QByteArray bytes = Store(data);
    CCData read;
    ASSERT_TRUE(LoadFromBytes(bytes, [&](CArchive& ar) { read.Serialize(ar); }));
    const CCLineItemBase& line = LineAt(read, 2);
    ASSERT_TRUE(IsKind<CCConnectorItem>(line));
    // Loading must give the same routed points the connector had before storing.
    ASSERT_EQ(line.points.size(), LineAt(data, 2).points.size());
    for (size_t i = 0; i < line.points.size(); ++i)
        EXPECT_EQ(line.points[i].Pos(), LineAt(data, 2).points[i].Pos()) << i;
    EXPECT_EQ(line.points.front().Pos(), QPointF(150, 80));
    // The left point of frame (400, 300, 100, 60) is (400, 300 + 60 / 2) = (400, 330).
    EXPECT_EQ(line.points.back().Pos(), QPointF(400, 330));
    // The routed connector stores to the same bytes it was loaded from.
    EXPECT_EQ(Store(read), bytes);
}

TEST(Glue, DuplicatesOfALineAndItsItemAreGluedToEachOther)
{
    CCData data = TwoBoxesAndALine();
    data.selection = {0, 2};
    data.SetFlagsFromSelection();
    // The copies of the rectangle and the line are appended at indices 3 and 4.
    data.DuplicateSelected(QPointF(20, 20));
    ASSERT_EQ(data.items.size(), 5u);
    const CCLineItemBase& copy = LineAt(data, 4);
    EXPECT_EQ(copy.GetGlue(false), (CCGlue{data.items[3]->ItemId(), Point::Right}));
    EXPECT_FALSE(copy.GetGlue(true).IsGlued()) << "the ellipse was not copied";
    // The original line is glued as before.
    EXPECT_EQ(LineAt(data, 2).GetGlue(true).item, data.items[1]->ItemId());
    // FollowAll places the copy's glued start on the copied rectangle, which sits 20, 20 away from
    // the original.
    CCGlueLinks::FollowAll(data, nullptr);
    ExpectOnPoint(data, 4, false);
}
