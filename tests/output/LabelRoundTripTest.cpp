// Labels travel with their items everywhere a drawing goes: the item
// clipboard, the project record inside an exported PNG, and every picture of
// the drawing.

#include "ScopedPictureStore.h"
#include "TestSupport.h"

#include "archive/CArchiveBlob.h"
#include "document/CCDataGetter.h"
#include "document/CPlexaDoc.h"
#include "items/CCRectItem.h"
#include "model/CCData.h"
#include "output/CClipboardMimeData.h"
#include "output/CImageExport.h"
#include "platform/CClipboardFormats.h"
#include "platform/CProfile.h"
#include "text/CCLabelText.h"

#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

// The label is created in editing state, given the text, then taken out of editing before it is
// attached, as a label the user has typed and left.
std::shared_ptr<CCRectItem> LabelledBox(const QRectF& frame, const QString& text)
{
    auto box = std::make_shared<CCRectItem>();
    box->SetFrame(frame);
    auto label = CCLabelText::CreateForEditing(CProfile());
    label->TextBody()->InsertText(text, false);
    label->TextBody()->LeaveEditing();
    box->SetLabel(label);
    return box;
}

// Returns an empty string for an item without a label, so tests compare text without a null check.
QString LabelText(const CCItem& item) { return item.Label() ? item.Label()->GetText() : QString(); }

} // namespace

// Copies the selected box, serialises it under the clipboard's item-data MIME type and pastes it
// back through CCDataGetter at the origin. The pasted item must carry the same text in a label
// object of its own, not the original's.
TEST(LabelRoundTrip, TheItemClipboardCarriesTheLabel)
{
    CCData drawing;
    drawing.width = 400;
    drawing.height = 300;
    drawing.items.push_back(LabelledBox(QRectF(20, 20, 160, 90), QStringLiteral("承認待ち review")));
    drawing.selection = {0};
    drawing.SetFlagsFromSelection();
    const std::shared_ptr<CCData> copy = CClipboardMimeData::BuildClipboardData(drawing, false);
    QMimeData mime;
    mime.setData(CClipboardFormats::kCDataMime, CArchiveBlob::Store([&](CArchive& ar) { copy->Serialize(ar); }));
    CCDataGetter getter(mime);
    const auto& result = getter.GetItems(QPointF(0, 0), &drawing);
    ASSERT_EQ(result.items.size(), 1u);
    EXPECT_EQ(LabelText(*result.items[0]), QStringLiteral("承認待ち review"));
    EXPECT_NE(result.items[0]->Label(), drawing.items[0]->Label());
}

// The project is saved first, then the PNG is written with the project record for its own absolute
// path. Reopening the PNG must restore the labelled item, and the drawing must serialise to the
// same bytes as the original.
TEST(LabelRoundTrip, TheEditablePngGivesTheLabelBackAndShowsIt)
{
    CScopedStore store;
    QTemporaryDir dir;
    CPlexaDoc doc;
    doc.GetData()->items.push_back(LabelledBox(QRectF(40, 40, 200, 100), QStringLiteral("承認待ち")));
    const QString saved = dir.filePath(QStringLiteral("saved.PlexaProject"));
    ASSERT_TRUE(doc.OnSaveDocument(saved).Succeeded());
    const QString png = dir.filePath(QStringLiteral("drawing.png"));
    CImageExport::COptions options;
    options.projectRecord = doc.ProjectRecordForImage(QFileInfo(png).absoluteFilePath());
    ASSERT_TRUE(CImageExport::ExportTo(*doc.GetData(), png, options).Succeeded());

    CPlexaDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(png).Succeeded());
    ASSERT_EQ(reopened.GetData()->items.size(), 1u);
    EXPECT_EQ(LabelText(*reopened.GetData()->items[0]), QStringLiteral("承認待ち"));
    // The drawing comes back byte for byte (the file differs only in the
    // export path the picture's record names).
    const auto drawingBytes = [](CPlexaDoc& d) {
        return CArchiveBlob::Store([&](CArchive& ar) { d.GetData()->Serialize(ar); });
    };
    EXPECT_EQ(drawingBytes(reopened), drawingBytes(doc));

    // The picture shows the label: without it the inside of the box is blank.
    const QImage with = CImageExport::Render(*doc.GetData());
    // The label is removed only after the comparison above, so the second render differs from the
    // first by the label alone.
    doc.GetData()->items[0]->SetLabel(nullptr);
    const QImage without = CImageExport::Render(*doc.GetData());
    // Compares a 160 x 60 patch from (60, 60), inside the box that spans 40 ... 240 by 40 ... 140.
    EXPECT_NE(with.copy(60, 60, 160, 60), without.copy(60, 60, 160, 60));
}
