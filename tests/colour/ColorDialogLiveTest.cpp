// The dialog's reports applied live to a document, as a property panel
// applies them: every Changed report becomes a fill update of the selected
// items in a change of the report's kind, every GestureEnded sets the
// document's change kind to 0. One gesture must be one undo step.
#include "ColourTestSupport.h"

#include "colour/CColorPickerCtrl.h"
#include "colour/CGradBarCtrl.h"
#include "colour/CXSelectColorDialog.h"
#include "document/CPlexaDoc.h"
#include "document/CUndoBuffer.h"
#include "items/CCRectItem.h"
#include "items/CIPUP.h"
#include "model/CCData.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

// Applies the dialog's colour to the fill of the selected items through the
// items' property-update records, inside the document's change protocol.
class CSelectionFillOwner : public CXColorDialogOwner
{
public:
    explicit CSelectionFillOwner(CPlexaDoc& doc) : m_doc(doc) {}

    void OnColorDialogNotify(CXSelectColorDialog&, const CXColorDialogNotice& notice) override
    {
        if (notice.state == CXColorDialogNotice::GestureEnded) {
            m_doc.SetChangeKind(0);
            return;
        }
        if (notice.state != CXColorDialogNotice::Changed)
            return;
        CIPUP_ClosedShapeBase update;
        update.changeKind = CXColorDialogNotice::ChangeKindFor(notice.change);
        update.fieldMask = CIPUP_ClosedShapeBase::Fill;
        update.fill = notice.spec;
        std::vector<std::shared_ptr<CCItem>> items = m_doc.GetData()->GetSelectedItems();
        if (items.empty())
            return;
        CEditTransaction edit = m_doc.OpenEdit(update.changeKind, CPlexaDoc::EditScope::Selection);
        for (const std::shared_ptr<CCItem>& item : edit.Data().GetSelectedItems())
            item->ApplyPropertyUpdate(update);
        edit.Commit();
    }

private:
    CPlexaDoc& m_doc;
};

class ColorDialogLiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        doc.OnNewDocument();
        doc.RunOneShotChange([](CCData& data) {
            for (int i = 0; i < 2; ++i) {
                auto rect = std::make_shared<CCRectItem>();
                rect->SetFrame(QRectF(10 + 60 * i, 10, 40, 30));
                rect->fillOn = true;
                rect->fill = CCColorSpec::SolidColor(0xFFFFFFFFu);
                data.items.push_back(rect);
            }
            data.selection = {0, 1};
        });
        steps = doc.GetUndoBuffer()->GetCount();
        main.show();
    }

    const CCColorSpec& Fill(int index) const
    {
        return dynamic_cast<const CCRectItem&>(*doc.GetData()->items.at(size_t(index))).fill;
    }
    int NewSteps() const { return doc.GetUndoBuffer()->GetCount() - steps; }

    CTestPaletteHost host;
    CPlexaDoc doc;
    CSelectionFillOwner owner{doc};
    QMainWindow main;
    int steps = 0;
};

} // namespace

TEST_F(ColorDialogLiveTest, DraggingInTheHueFieldChangesBothRectanglesInOneUndoStep)
{
    CXSelectColorDialog::Options options;
    options.spec = CCColorSpec::SolidColor(0xFFFFFFFFu);
    auto* dialog = new CXSelectColorDialog(host, &owner, options, &main);
    dialog->show();
    // Middle lightness first, so the field's colours show.
    dialog->FieldEdit(CXSelectColorDialog::FieldL)->setText(QString());
    Q_EMIT dialog->FieldEdit(CXSelectColorDialog::FieldL)->textEdited(QStringLiteral("120"));
    Q_EMIT dialog->FieldEdit(CXSelectColorDialog::FieldL)->editingFinished();
    ASSERT_EQ(NewSteps(), 1);

    LeftDrag(dialog->Picker(), {QPoint(10, 0), QPoint(40, 0), QPoint(80, 0)});
    EXPECT_EQ(Fill(0), CCColorSpec::SolidColor(0xFF00FF00u));   // hue 80 at full saturation
    EXPECT_EQ(Fill(1), Fill(0));
    EXPECT_EQ(NewSteps(), 2);
    doc.OnEditUndo();
    // One undo goes back to the grey from before the drag, not to a step in it.
    EXPECT_EQ(Fill(0).color, 0xFF7F7F7Fu);
    EXPECT_EQ(Fill(1).color, 0xFF7F7F7Fu);
    doc.OnEditRedo();

    // A second pick after the gesture ended is a step of its own.
    LeftDrag(dialog->Picker(), {QPoint(160, 0)});
    EXPECT_EQ(Fill(1), CCColorSpec::SolidColor(0xFF0000FFu));
    EXPECT_EQ(NewSteps(), 3);
    doc.OnEditUndo();
    EXPECT_EQ(Fill(0).color, 0xFF00FF00u);
    EXPECT_EQ(Fill(1).color, 0xFF00FF00u);
    dialog->close();
}

TEST_F(ColorDialogLiveTest, DraggingAGradientStopIsOneUndoStep)
{
    CXSelectColorDialog::Options options;
    options.spec = CCColorSpec::SolidColor(0xFFFF0000u);
    auto* dialog = new CXSelectColorDialog(host, &owner, options, &main);
    dialog->show();
    Q_EMIT dialog->KindCombo()->activated(1);
    ASSERT_EQ(NewSteps(), 1);
    ASSERT_EQ(Fill(0).kind, CCColorSpec::LinearGradient);

    CGradBarCtrl* bar = dialog->GradBar();
    const CGradBarGeometry geometry = bar->Geometry();
    const int y = geometry.BarHeight() + 4;
    const int x = geometry.XOf(0.0f);
    LeftDrag(bar, {QPoint(x, y), QPoint(x + 10, y), QPoint(x + 30, y), QPoint(x + 60, y)});
    EXPECT_EQ(NewSteps(), 2);
    EXPECT_EQ(Fill(0).points[0].position, float(geometry.PercentAt(x + 60) / 100.0));
    EXPECT_EQ(Fill(1), Fill(0));
    doc.OnEditUndo();
    EXPECT_EQ(Fill(1).points[0].position, 0.0f);
    dialog->close();
}
