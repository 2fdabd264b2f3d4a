// Saving and exporting work on a shallow copy of the drawing whose items are
// shared with the live drawing and the undo snapshots. Whatever the output
// cleans up (sub-selections, selected flags) must not reach those shared items.

#include "TestSupport.h"

#include "archive/CArchive.h"
#include "document/CPlexaDoc.h"
#include "document/CUndoBuffer.h"
#include "items/CCRectItem.h"
#include "lines/CCLinearLineElement.h"
#include "lines/CCLineItem.h"
#include "model/CCData.h"
#include "output/CHtmlExport.h"
#include "output/CImageExport.h"
#include "platform/CProfile.h"
#include "text/CCTextItem.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

std::shared_ptr<CCLineItem> Line()
{
    // Three points give the line the points[2] and segments[1] that the selection cases below
    // index; the first point takes no element and each later one a linear element.
    auto line = std::make_shared<CCLineItem>();
    line->width = 3.0f;
    line->AppendPoint(QPointF(20, 20), nullptr);
    line->AppendPoint(QPointF(120, 60), std::make_shared<CCLinearLineElement>());
    line->AppendPoint(QPointF(60, 140), std::make_shared<CCLinearLineElement>());
    return line;
}

std::shared_ptr<CCRectItem> Rect(double x)
{
    auto rect = std::make_shared<CCRectItem>();
    // Rectangles sit at y 200 and are 80 wide, so the x values 10, 150 and 300 used below give the
    // spans 10–90, 150–230 and 300–380, which never overlap.
    rect->SetFrame(QRectF(x, 200, 80, 50));
    rect->fillOn = true;
    rect->fill = CCColorSpec::SolidColor(0xFF3060C0u);
    return rect;
}

struct CSelectionCase
{
    const char* name;
    std::function<void(CCData&)> build;   // items and selection of the drawing
};

// Each case leaves some state on its items that an output might clear: selected points, selected
// segments, a text mid-edit, or a selection of several shapes. The selection holds indices into
// items.
const CSelectionCase kSelections[] = {
    {"LineWithSelectedPoints",
     [](CCData& d) {
         auto line = Line();
         line->points[0].selected = true;
         line->points[2].selected = true;
         d.items = {Rect(10), line};
         // Index 1 names the line, not the rectangle before it.
         d.selection = {1};
     }},
    {"LineWithSelectedSegments",
     [](CCData& d) {
         auto line = Line();
         line->segmentMode = true;
         line->segments[1].selected = true;
         d.items = {line, Rect(10)};
         d.selection = {0};
     }},
    {"TextBeingEdited",
     [](CCData& d) {
         auto text = std::make_shared<CCTextItem>();
         text->InitForTool(0, CProfile());
         text->InsertText(QStringLiteral("編集中 text"), false);
         text->anchor = {300.0f, 100.0f};
         // Two caret moves, the second with the flag set, leave the text in an editing state that
         // the outputs must not reset on the shared item.
         text->MoveCaret({0, 1}, false);
         text->MoveCaret({0, 3}, true);
         d.items = {Rect(10), text};
         d.selection = {1};
     }},
    {"TwoSelectedShapes",
     [](CCData& d) {
         d.items = {Rect(10), Rect(150), Rect(300)};
         // The indices are deliberately unsorted; the check after the output compares the
         // selection lists as they stand.
         d.selection = {2, 0};
     }},
};

struct COutputCase
{
    const char* name;
    std::function<void(CPlexaDoc&, const QString& folder)> write;
};

// Each output writes into the temporary folder and fails the test through its own expectation if
// writing reports failure.
const COutputCase kOutputs[] = {
    {"Save", [](CPlexaDoc& doc, const QString& folder) {
         EXPECT_TRUE(doc.DoSave(folder + QStringLiteral("/a.PlexaProject"), false));
     }},
    {"HtmlExport", [](CPlexaDoc& doc, const QString& folder) {
         EXPECT_TRUE(CHtmlExport::Export(*doc.GetData(), folder + QStringLiteral("/a.html")).written);
     }},
    {"ImageExport", [](CPlexaDoc& doc, const QString& folder) {
         EXPECT_EQ(CImageExport::ExportTo(*doc.GetData(), folder + QStringLiteral("/a.png")).Message(), QString());
     }},
};

// These let gtest print a case by its name in failure messages instead of its raw bytes.
void PrintTo(const CSelectionCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const COutputCase& c, std::ostream* os) { *os << c.name; }

// Everything a drawing would store, plus the selected flags of its items
// (which the file does not hold).
QByteArray Fingerprint(const CCData& drawing)
{
    std::shared_ptr<CCData> copy = drawing.ShallowCopy();
    QByteArray bytes = StoreToBytes([&](CArchive& ar) { copy->Serialize(ar); });
    // The file does not store the selected flags, so one '0' or '1' is appended per item in order;
    // three items with only the first selected add "100".
    for (const std::shared_ptr<CCItem>& item : drawing.items)
        bytes.append(item->m_selected ? '1' : '0');
    return bytes;
}

class SharedItemsUntouched : public testing::TestWithParam<std::tuple<COutputCase, CSelectionCase>>
{
};

TEST_P(SharedItemsUntouched, LiveDrawingAndUndoSnapshotKeepTheirBytes)
{
    const auto& [output, selection] = GetParam();
    CPlexaDoc doc;
    doc.OnNewDocument();
    // The drawing is built as one change, so the later edit has a snapshot to share items with.
    doc.RunOneShotChange([&](CCData& d) { selection.build(d); });
    // A second step: the drawing before it shares the unselected items with
    // the live one, and the selected ones become clones of its items.
    doc.OpenEdit(0).Commit();
    const std::shared_ptr<CUndoBuffer>& undo = doc.GetUndoBuffer();
    // Snapshot 1 is taken as the drawing before the second step.
    ASSERT_EQ(undo->GetCount(), 3);
    const CCData& live = *doc.GetData();
    const CCData& previous = *undo->GetSnapshot(1);
    // Both fingerprints are taken before the output runs, so any write to a shared item shows up
    // as a byte difference afterwards.
    const QByteArray liveBefore = Fingerprint(live);
    const QByteArray previousBefore = Fingerprint(previous);

    QTemporaryDir folder;
    output.write(doc, folder.path());

    EXPECT_EQ(Fingerprint(live), liveBefore);
    EXPECT_EQ(Fingerprint(previous), previousBefore);
    // The edit left the selection unchanged, so the live and previous selections must still match
    // after the output.
    EXPECT_EQ(live.selection, previous.selection);
}

// Combine runs every output with every selection, 3 × 4 = 12 tests, named as in
// "Save_LineWithSelectedPoints".
INSTANTIATE_TEST_SUITE_P(
    Outputs, SharedItemsUntouched, testing::Combine(testing::ValuesIn(kOutputs), testing::ValuesIn(kSelections)),
    [](const testing::TestParamInfo<SharedItemsUntouched::ParamType>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// The file still records the selection, with points and segments unselected.
TEST(SharedItemsUntouchedSave, SavedDrawingKeepsSelectionWithoutSubSelection)
{
    CPlexaDoc doc;
    doc.OnNewDocument();
    doc.RunOneShotChange([&](CCData& d) { kSelections[0].build(d); });
    // The document is serialized directly, with no save through the file dialog path, then read
    // back into a fresh document.
    const QByteArray saved = StoreToBytes([&](CArchive& ar) { doc.Serialize(ar); });

    CPlexaDoc reopened;
    ASSERT_TRUE(LoadFromBytes(saved, [&](CArchive& ar) { reopened.Serialize(ar); }));
    const CCData& d = *reopened.GetData();
    ASSERT_EQ(d.selection, std::vector<int>{1});
    // kSelections[0] put the line at index 1, which this cast relies on.
    const auto& line = static_cast<const CCLineItem&>(*d.items[1]);
    // Points 0 and 2 were selected when saved; none may come back selected.
    for (const LinePoint& p : line.points)
        EXPECT_FALSE(p.selected);
}

} // namespace
