// The side panel on a real document: which panel a selection gets, mixed
// values, edits through every control (the record each sends, and that the
// items end up as the model's ApplyPropertyUpdate makes them), the undo steps
// a run of edits makes, the item about to be placed, the colour dialog's
// reports, the floating slider, "既定値にする" and the item palette.

#include "ScopedPictureStore.h"
#include "TestSupport.h"

#include "archive/CArchive.h"
#include "canvas/CPlexaCtrl.h"
#include "canvas/CPlexaView.h"
#include "colour/CCheckerBackground.h"
#include "document/CDefaultCanvas.h"
#include "document/CDefaultFolders.h"
#include "document/CPlexaDoc.h"
#include "document/CUndoBuffer.h"
#include "items/CCGridItem.h"
#include "items/CCImageItem.h"
#include "colour/CColorPalette.h"
#include "colour/CColorPaletteHost.h"
#include "colour/CXSelectColorDialog.h"
#include "items/CCItemTypes.h"
#include "items/CCRectItem.h"
#include "items/CIPUP.h"
#include "lines/CCLineItem.h"
#include "model/CCData.h"
#include "model/CCImageItemTools.h"
#include "model/CCItemFactory.h"
#include "panels/CCPropertyView.h"
#include "panels/CColorDialogBridge.h"
#include "panels/CColorDialogLink.h"
#include "panels/CFloatingSlider.h"
#include "panels/CFontComboBox.h"
#include "panels/CPanelControls.h"
#include "panels/CPropertyCanvasDialog.h"
#include "panels/CPropertyClosedShapeDialog.h"
#include "panels/CPropertyImageDialog.h"
#include "panels/CPropertyLineDialog.h"
#include "panels/CPropertyTextDialog.h"
#include "panels/CSelectItemView.h"
#include "platform/CProfile.h"
#include "platform/CUserMessage.h"
#include "text/CCTextDeco.h"
#include "text/CCTextItem.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

// Copies every record a panel hands to the document, before it is applied.
class RecordTap
{
public:
    // Records in the order they were sent. Each one is copied as its own concrete kind, so its
    // fields, such as fieldMask, can still be read after the signal has returned.
    std::vector<std::shared_ptr<CIPUP>> records;

    void Watch(CCPropertyView& view)
    {
        // Every panel is connected, not only the current one, so records are still caught when a
        // selection switches the panel.
        for (CPropertyBaseDialog* panel : view.Panels())
            QObject::connect(panel, &CPropertyBaseDialog::updateSending, panel, [this](const CIPUP& record) { Copy(&record); });
    }

private:
    void Copy(const CIPUP* record)
    {
        // Each record is copied as the first kind KindCast matches. A record of none of these
        // kinds is copied as a plain CIPUP, which keeps only the base fields.
        if (auto* r = KindCast<const CIPUP_Canvas>(record))
            records.push_back(std::make_shared<CIPUP_Canvas>(*r));
        else if (auto* r = KindCast<const CIPUP_ClosedShapeBase>(record))
            records.push_back(std::make_shared<CIPUP_ClosedShapeBase>(*r));
        else if (auto* r = KindCast<const CIPUP_LineBase>(record))
            records.push_back(std::make_shared<CIPUP_LineBase>(*r));
        else if (auto* r = KindCast<const CIPUP_TextItem>(record))
            records.push_back(std::make_shared<CIPUP_TextItem>(*r));
        else if (auto* r = KindCast<const CIPUP_Image>(record))
            records.push_back(std::make_shared<CIPUP_Image>(*r));
        else
            records.push_back(std::make_shared<CIPUP>(*record));
    }
};

// A colour dialog stand-in: a plain window the panel can own and be told about.
class FakeOpener : public CColorDialogOpener
{
public:
    QWidget* OpenColorDialog(QWidget* owner, const QString& caption, const CCColorSpec&, bool solidOnly) override
    {
        // The fake dialog is created as a Tool window parented to the owner, so it is torn down
        // together with the panel that asked for it.
        auto* dialog = new QWidget(owner, Qt::Tool);
        captions.append(caption);
        // Each open appends one caption and one solidOnly flag, so tests can count the opens and
        // check the latest one.
        this->solidOnly.append(solidOnly);
        last = dialog;
        return dialog;
    }
    QStringList captions;
    QList<bool> solidOnly;
    QWidget* last = nullptr;
};

int FieldMask(const CIPUP& record)
{
    // Returns the field mask of whichever record kind matches, or 0 for a record of any other
    // kind.
    if (auto* r = KindCast<const CIPUP_Canvas>(&record))
        return r->fieldMask;
    if (auto* r = KindCast<const CIPUP_ClosedShapeBase>(&record))
        return r->fieldMask;
    if (auto* r = KindCast<const CIPUP_LineBase>(&record))
        return r->fieldMask;
    if (auto* r = KindCast<const CIPUP_TextItem>(&record))
        return r->fieldMask;
    if (auto* r = KindCast<const CIPUP_Image>(&record))
        return r->fieldMask;
    return 0;
}

QByteArray ItemBytes(CCItem& item)
{
    // Serialized bytes let the tests compare whole items and documents exactly, field by field.
    return StoreToBytes([&](CArchive& ar) { item.Serialize(ar); });
}

QByteArray DocumentBytes(CPlexaDoc& doc)
{
    return StoreToBytes([&](CArchive& ar) { doc.Serialize(ar); });
}

std::shared_ptr<CCItem> Rect(const QRectF& frame, float width = 2.0f)
{
    auto item = std::make_shared<CCRectItem>();
    item->SetFrame(frame);
    item->lineWidth = width;
    return item;
}

std::shared_ptr<CCItem> Line(QPointF from, QPointF to)
{
    // The line is built through the same placement gesture the canvas uses: begin at from, track
    // to to, end.
    std::shared_ptr<CCItem> line = CCItemFactory::CreateItemForTool(CCTool::StraightLine);
    auto placement = line->BeginPlacement(from);
    line->TrackPlacement(placement, to, 0);
    line->EndPlacement(placement);
    // Clearing the sub-selection leaves the new line in its resting state before it is loaded.
    line->ClearSubSelection();
    return line;
}

std::shared_ptr<CCItem> Text(const QString& text)
{
    std::shared_ptr<CCItem> item = CCItemFactory::CreateItemForTool(CCTool::Text);
    auto* t = KindCast<CCTextItem>(item.get());
    // The insert turns the text's editing state on, so it is set back to false: otherwise a
    // selected text could hold styles at a caret instead of applying them.
    t->InsertText(text, false);
    t->editing = false;
    t->SetPosition(QPointF(50, 80));
    return item;
}

// These profile values hold what "set as default" stores. SetUp and TearDown delete them so that
// no test inherits defaults saved by another.
const QStringList kDefaultValues = {"DefaultClosedShapeProperties", "DefaultLineProperties", "DefaultArrowProperties",
                                    "DefaultTextProperties", "DefaultTextElementProperties", "DefaultCanvasProperties"};

class PropertyPanels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearDefaults();
        doc.OnNewDocument();
        window = std::make_unique<QWidget>();
        // The palette, the property panel and the canvas share one document, just as they would in
        // a real window.
        auto* row = new QHBoxLayout(window.get());
        palette = new CSelectItemView(doc, window.get());
        properties = new CCPropertyView(doc, window.get());
        view = new CPlexaView(doc, std::make_shared<CCheckerBackground>(), 100.0, window.get());
        row->addWidget(palette);
        row->addWidget(properties);
        row->addWidget(view, 1);
        properties->SetCanvasWindow(&view->Canvas());
        properties->SetColorDialogOpener(&opener);
        palette->SetCanvasWindow(&view->Canvas());
        window->resize(1000, 700);
        window->show();
        // The panels and their shortcuts need a shown, active window. ASSERT stops SetUp, and so
        // the test, if the display cannot provide one.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get())) << "the panels need a display";
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get())) << "the panels' shortcuts need an active window";
        // The tap is connected only after the panels exist and before any test step, so every
        // record a test causes is caught.
        tap.Watch(*properties);
    }

    void TearDown() override { ClearDefaults(); }

    static void ClearDefaults()
    {
        CProfile profile;
        for (const QString& value : kDefaultValues)
            profile.DeleteValue(QStringLiteral("Settings"), value);
    }

    // Puts the items into the drawing and selects those at `selected`, as
    // the start of the test's history.
    void Load(std::vector<std::shared_ptr<CCItem>> items, std::vector<int> selected)
    {
        // Items and selection are written straight into the data, and then one HintReplaced update
        // reloads the panels.
        CCData& data = *doc.GetData();
        data.items = std::move(items);
        data.selection = std::move(selected);
        data.SetFlagsFromSelection();
        doc.UpdateAllViews(CPlexaDoc::HintReplaced);
        // Steps are counted from here on, so a test checks how many undo steps its own actions
        // added.
        baseSteps = Steps();
    }

    CPropertyBaseDialog* Panel() const { return properties->CurrentPanel(); }
    template <typename T>
    T* Control(int id) const
    {
        // Controls are found by an object name equal to their decimal id. A missing control fails
        // the test here and returns null.
        T* control = Panel() ? Panel()->findChild<T*>(QString::number(id)) : nullptr;
        EXPECT_TRUE(control) << "control " << id;
        return control;
    }
    int Steps() const { return doc.GetUndoBuffer()->GetCurrentPosition(); }
    CCItem& Item(int index) const { return *doc.GetData()->items.at(size_t(index)); }

    // A click on a button's left end, where a check box has its box.
    static void Click(QAbstractButton* button)
    {
        ASSERT_TRUE(button);
        // The click lands at most 8 pixels from the left edge, so it hits a check box's box rather
        // than its caption.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(std::min(8, button->width() / 2), button->height() / 2));
    }

    void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        // Selecting all first means the typed text replaces the old value. keyClicks then sends
        // one key per character, and the panel sends one record per key.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    CPlexaDoc doc;
    std::unique_ptr<QWidget> window;
    CSelectItemView* palette = nullptr;
    CCPropertyView* properties = nullptr;
    CPlexaView* view = nullptr;
    FakeOpener opener;
    RecordTap tap;
    int baseSteps = 0;
};

// ---- choosing the panel ------------------------------------------------------------

TEST_F(PropertyPanels, EachSelectionGetsThePanelThatFitsIt)
{
    // Loaded with nothing selected, the panel shows the canvas.
    Load({Rect({10, 10, 50, 40}), Line({100, 100}, {200, 150}), Text("abc"), Rect({70, 10, 50, 40})}, {});
    EXPECT_TRUE(dynamic_cast<CPropertyCanvasDialog*>(Panel()));

    const struct
    {
        std::vector<int> selection;
        int templateId;   // 0: no panel
    } cases[] = {{{0}, 331}, {{0, 3}, 331}, {{1}, 350}, {{2}, 312}, {{0, 1}, 0}, {{2, 0}, 0}, {{}, 357}};
    for (const auto& c : cases) {
        doc.GetData()->selection = c.selection;
        doc.UpdateAllViews(CPlexaDoc::HintSelection);
        EXPECT_EQ(Panel() ? Panel()->TemplateId() : 0, c.templateId) << c.selection.size();
        // Only the chosen panel is shown and enabled.
        for (CPropertyBaseDialog* panel : properties->Panels())
            EXPECT_EQ(panel->isVisible() && panel->isEnabled(), panel == Panel());
    }
    // The panels were made in their fixed order.
    std::vector<int> order;
    for (CPropertyBaseDialog* panel : properties->Panels())
        order.push_back(panel->TemplateId());
    // The fixed order of the panels is text, closed shape, line, canvas, image.
    EXPECT_EQ(order, (std::vector<int>{312, 331, 350, 357, 365}));
}

TEST_F(PropertyPanels, MixedValuesShowBlankOrIndeterminateAndAgreeingOnesShow)
{
    auto a = Rect({10, 10, 50, 40}, 2.0f);
    auto b = Rect({70, 10, 50, 40}, 5.0f);
    KindCast<CCRectItem>(b.get())->fillOn = true;
    KindCast<CCRectItem>(b.get())->fill = CCColorSpec::SolidColor(0xFFFF0000u);
    Load({a, b}, {0, 1});
    ASSERT_TRUE(dynamic_cast<CPropertyClosedShapeDialog*>(Panel()));
    // The two rectangles differ in width (2 and 5), so the width box is blank. Their fills differ,
    // so the fill box is indeterminate and the fill sample shows no colour. Both outlines are on,
    // so that box is checked.
    EXPECT_EQ(Control<QLineEdit>(1041)->text(), QString());
    EXPECT_EQ(Control<QCheckBox>(1040)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(Control<QCheckBox>(1039)->checkState(), Qt::Checked);
    EXPECT_EQ(Control<QComboBox>(1037)->currentIndex(), 0);
    EXPECT_FALSE(Control<CColorSample>(1057)->HasColor());
    // Loading wrote the controls without sending anything.
    EXPECT_TRUE(tap.records.empty());
    EXPECT_EQ(Steps(), baseSteps);

    // Clicking the indeterminate fill box fills both, in one step.
    Click(Control<QCheckBox>(1040));
    EXPECT_TRUE(KindCast<CCRectItem>(&Item(0))->fillOn);
    EXPECT_TRUE(KindCast<CCRectItem>(&Item(1))->fillOn);
    EXPECT_EQ(Steps(), baseSteps + 1);
    EXPECT_EQ(Control<QCheckBox>(1040)->checkState(), Qt::Checked);
}

// Each colour row of the closed-shape panel names what it colours, left of
// its sample, as the other rows do.
TEST_F(PropertyPanels, EveryColourRowOfTheShapePanelHasItsCaption)
{
    Load({Rect({10, 10, 50, 40})}, {0});
    ASSERT_TRUE(dynamic_cast<CPropertyClosedShapeDialog*>(Panel()));
    const std::pair<int, const char*> rows[] = {{1043, "線の色"}, {1057, "塗りつぶし色"}};
    for (const auto& [id, caption] : rows) {
        SCOPED_TRACE(caption);
        CColorSample* sample = Control<CColorSample>(id);
        ASSERT_TRUE(sample);
        // Both rectangles are mapped into the panel's coordinates, so the label and the sample can
        // be compared wherever they sit.
        const QRect sampleRect(sample->mapTo(Panel(), QPoint(0, 0)), sample->size());
        bool found = false;
        for (QLabel* label : Panel()->findChildren<QLabel*>()) {
            const QRect r(label->mapTo(Panel(), QPoint(0, 0)), label->size());
            // The caption counts only if it is visible, ends left of the sample, and has its
            // vertical centre within the sample's height.
            if (label->text() == QString::fromUtf8(caption) && label->isVisible() && r.right() < sampleRect.left()
                && r.center().y() >= sampleRect.top() && r.center().y() <= sampleRect.bottom())
                found = true;
        }
        EXPECT_TRUE(found);
    }
}

// ---- undo steps ----------------------------------------------------------------------

TEST_F(PropertyPanels, TypingIntoAWidthBoxIsOneUndoStep)
{
    Load({Rect({10, 10, 50, 40})}, {0});
    Type(Control<QLineEdit>(1041), "12");
    // "12" is two keys, so two WidthBox records are sent, yet they fold into one undo step.
    ASSERT_EQ(tap.records.size(), 2u);
    for (const auto& record : tap.records)
        EXPECT_EQ(record->changeKind, CCChangeKind::WidthBox);
    EXPECT_FLOAT_EQ(KindCast<CCRectItem>(&Item(0))->lineWidth, 12.0f);
    EXPECT_EQ(Steps(), baseSteps + 1);
    EXPECT_TRUE(doc.IsModified());

    // Another control starts another step; undo takes back one at a time.
    Click(Control<QCheckBox>(1052));
    EXPECT_EQ(Steps(), baseSteps + 2);
    doc.OnEditUndo();
    doc.OnEditUndo();
    EXPECT_FLOAT_EQ(KindCast<CCRectItem>(&Item(0))->lineWidth, 2.0f);
    // After both undos the box shows the restored width, formatted with two decimals.
    EXPECT_EQ(Control<QLineEdit>(1041)->text(), QStringLiteral("2.00"));
}

TEST_F(PropertyPanels, ARecordNoSelectedItemWouldTakeMakesNoStep)
{
    // A text record while a text is being edited with an empty selection in
    // a non-blank line is held for the next typing, not applied.
    auto text = Text("abc");
    // The text is in its editing state with no characters selected, so the bold click is kept for
    // the next typing.
    KindCast<CCTextItem>(text.get())->editing = true;
    Load({text}, {0});
    const QByteArray before = DocumentBytes(doc);
    Click(Control<QPushButton>(1004));
    EXPECT_EQ(Steps(), baseSteps);
    // Neither the undo buffer nor the saved bytes of the document may change.
    EXPECT_EQ(DocumentBytes(doc), before);
}

TEST_F(PropertyPanels, SliderDragFromOneHundredToFortyIsOneUndoStep)
{
    // The picture is written to a temporary file so that an image item can be made from a real
    // file.
    CScopedStore store;
    QTemporaryDir dir;
    const QString path = dir.filePath("p.png");
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(0xFF3366CCu);
    ASSERT_TRUE(picture.save(path));
    std::shared_ptr<CCItem> image = CCImageItemTools::CreateItemForToolFromFile(CCTool::Picture, path);
    ASSERT_TRUE(image);
    image->SetPosition(QPointF(20, 20));
    Load({image}, {0});
    ASSERT_TRUE(dynamic_cast<CPropertyImageDialog*>(Panel()));
    QLineEdit* box = Control<QLineEdit>(1055);
    EXPECT_EQ(box->text(), QStringLiteral("100.00"));

    CFloatingSliderDialog* slider = static_cast<CPropertyImageDialog*>(Panel())->SliderTrigger()->ShowSlider();
    ASSERT_TRUE(slider);
    // The slider opens at its top position because the opacity is 100 %.
    EXPECT_EQ(slider->Slider()->value(), 0);   // the top is 100 %
    Q_EMIT slider->Slider()->sliderPressed();
    // Three moves between the press and the release: with the start and the end, that makes at
    // least five records.
    for (int position : {1000, 3000, 6000})
        slider->Slider()->setValue(position);
    Q_EMIT slider->Slider()->sliderReleased();

    EXPECT_EQ(box->text(), QStringLiteral("40.00"));
    EXPECT_FLOAT_EQ(dynamic_cast<CCImageProperty*>(Item(0).GetProperty())->opacity, 40.0f);
    EXPECT_EQ(Steps(), baseSteps + 1);
    ASSERT_GE(tap.records.size(), 5u);
    // The first record opens the series and marks itself continuing, and the last one closes it.
    // Together they make the whole drag one undo step.
    EXPECT_EQ(FieldMask(*tap.records.front()), CIPUP_Image::SliderStart);
    EXPECT_TRUE(tap.records.front()->continuing);
    EXPECT_EQ(FieldMask(*tap.records.back()), CIPUP_Image::SliderEnd);
    EXPECT_FALSE(tap.records.back()->continuing);
    for (const auto& record : tap.records)
        EXPECT_EQ(record->changeKind, CCChangeKind::ImageOpacity);

    // Closing the slider in the middle of a drag still ends the change.
    slider = static_cast<CPropertyImageDialog*>(Panel())->SliderTrigger()->ShowSlider();
    Q_EMIT slider->Slider()->sliderPressed();
    // Position 9000 is 10 %, 100 positions per percent down from the top.
    slider->Slider()->setValue(9000);
    EXPECT_TRUE(doc.IsPropertySeriesOpen());
    // Closing the slider in the middle of a drag must still close the series and end the change,
    // or the document would stay inside a change.
    slider->close();
    EXPECT_FALSE(doc.IsPropertySeriesOpen());
    EXPECT_FALSE(doc.IsInChange());
    EXPECT_EQ(box->text(), QStringLiteral("10.00"));
    doc.OnEditUndo();
    EXPECT_FLOAT_EQ(dynamic_cast<CCImageProperty*>(Item(0).GetProperty())->opacity, 100.0f);
}

TEST_F(PropertyPanels, ColourReportsOfOnePhaseShareAStepUntilTheGestureEnds)
{
    Load({Rect({10, 10, 50, 40})}, {0});
    Click(Control<QPushButton>(1013));
    ASSERT_TRUE(opener.last);
    EXPECT_EQ(opener.captions.last(), QStringLiteral("塗りつぶし色"));
    EXPECT_FALSE(opener.solidOnly.last());
    QWidget* dialog = opener.last;
    // Sends a notice to the panel as if the dialog it opened had sent it. The phase and colour are
    // filled in, and the code tells which kind of notice it is.
    auto report = [&](int code, int phase, quint32 argb) {
        CColorDialogNotice notice;
        notice.code = code;
        notice.phase = phase;
        notice.color = CCColorSpec::SolidColor(argb);
        Panel()->OnColorNotice(dialog, notice);
    };
    // Two colour reports in the same phase share one undo step.
    report(CColorDialogNotice::ColorChanged, 1, 0xFF112233u);
    report(CColorDialogNotice::ColorChanged, 1, 0xFF445566u);
    EXPECT_EQ(Steps(), baseSteps + 1);
    // Once the gesture has ended, the next report opens a second step.
    report(CColorDialogNotice::GestureEnded, 0, 0);
    report(CColorDialogNotice::ColorChanged, 1, 0xFF778899u);
    EXPECT_EQ(Steps(), baseSteps + 2);
    EXPECT_EQ(KindCast<CCRectItem>(&Item(0))->fill.color, 0xFF778899u);
    EXPECT_EQ(tap.records.front()->changeKind, CCChangeKind::ColorDialogFirst);

    // Pressing "..." again while the dialog is open opens no second one.
    Click(Control<QPushButton>(1013));
    EXPECT_EQ(opener.captions.size(), 1);
    // After it closed, a report from it changes nothing and "..." opens anew.
    report(CColorDialogNotice::Closed, 0, 0);
    report(CColorDialogNotice::ColorChanged, 1, 0xFF000000u);
    EXPECT_EQ(KindCast<CCRectItem>(&Item(0))->fill.color, 0xFF778899u);
    Click(Control<QPushButton>(1013));
    EXPECT_EQ(opener.captions.size(), 2);
}

TEST_F(PropertyPanels, WithoutAColourDialogTheDotButtonsAreDisabled)
{
    // With no opener set, the outline and fill "..." buttons must be disabled.
    properties->SetColorDialogOpener(nullptr);
    Load({Rect({10, 10, 50, 40})}, {0});
    EXPECT_FALSE(Control<QPushButton>(1044)->isEnabled());
    EXPECT_FALSE(Control<QPushButton>(1013)->isEnabled());
}

// ---- every control: its record, and the items as the model applies it ---------------------

struct ControlCase
{
    const char* name;
    int templateId;
    int control;
    // TypeText types text into a box, Click presses a button, and SpinUp and SpinDown press a
    // spin's arrows. ChooseIndex reads the index from text.
    enum Action { TypeText, Click, SpinUp, SpinDown, ChooseIndex } action;
    const char* text;      // typed, or the index chosen
    // The fieldMask expected on the last record sent.
    int mask;              // of the last record
    // Compared with the last record's changeKind.
    int kind;
    // Compared with the last record's refreshPanel.
    bool refresh;
};

const ControlCase kControls[] = {
    {"outline on", 331, 1039, ControlCase::Click, "", 0x1, 0, true},
    {"dash", 331, 1037, ControlCase::ChooseIndex, "3", 0x4, 0, false},
    {"outline width", 331, 1041, ControlCase::TypeText, "7.5", 0x2, 5, false},
    {"outline width too wide", 331, 1041, ControlCase::TypeText, "1e309", 0x2, 5, false},
    {"outline width negative", 331, 1041, ControlCase::TypeText, "-4", 0x2, 5, false},
    {"outline width spin", 331, 1042, ControlCase::SpinUp, "", 0x2, 5, false},
    {"round joins", 331, 1052, ControlCase::Click, "", 0x10, 0, true},
    {"fill on", 331, 1040, ControlCase::Click, "", 0x20, 0, true},
    {"line dash", 350, 1037, ControlCase::ChooseIndex, "2", 0x2, 0, false},
    {"line width", 350, 1041, ControlCase::TypeText, "abc", 0x1, 5, false},
    {"line width spin", 350, 1042, ControlCase::SpinDown, "", 0x1, 5, false},
    {"line round joins", 350, 1052, ControlCase::Click, "", 0x8, 0, true},
    {"start arrow", 350, 1200, ControlCase::Click, "", 0x10, 0, true},
    {"end arrow", 350, 1201, ControlCase::Click, "", 0x20, 0, true},
    {"arrow kind", 350, 1053, ControlCase::ChooseIndex, "2", 0x40, 0, false},
    {"arrow width", 350, 1045, ControlCase::TypeText, "9", 0x80, 15, false},
    {"arrow width spin", 350, 1046, ControlCase::SpinUp, "", 0x80, 15, false},
    {"arrow length", 350, 1047, ControlCase::TypeText, "250", 0x100, 16, false},
    {"arrow length spin", 350, 1048, ControlCase::SpinDown, "", 0x100, 16, false},
    {"text size", 312, 1008, ControlCase::TypeText, "0", 0x2, 11, false},
    {"text size spin", 312, 1003, ControlCase::SpinUp, "", 0x200, 11, true},
    {"bold", 312, 1004, ControlCase::Click, "", 0x8, 0, false},
    {"italic", 312, 1005, ControlCase::Click, "", 0x10, 0, false},
    {"underline", 312, 1006, ControlCase::Click, "", 0x20, 0, false},
    {"strike-out", 312, 1007, ControlCase::Click, "", 0x40, 0, false},
    {"alignment", 312, 1016, ControlCase::ChooseIndex, "2", 0x80, 0, false},
    {"quality", 312, 1074, ControlCase::ChooseIndex, "1", 0x800, 0, false},
    {"line spacing", 312, 1009, ControlCase::TypeText, "180", 0x100, 12, false},
    {"line spacing spin", 312, 1010, ControlCase::SpinDown, "", 0x400, 12, true},
    {"font face", 312, 1002, ControlCase::ChooseIndex, "0", 0x1, 10, false},
    {"opacity", 365, 1055, ControlCase::TypeText, "-3", 0x1, 19, false},
    {"flip left-right", 365, 1058, ControlCase::Click, "", 0x2, 0, true},
    {"flip top-bottom", 365, 1057, ControlCase::Click, "", 0x4, 0, true},
};

class PanelControls : public PropertyPanels, public ::testing::WithParamInterface<ControlCase>
{
};

// The panel's own result must match the model's: clones taken before the edit get every recorded
// record through ApplyPropertyUpdate, and must then serialize to the same bytes as the edited
// items.
TEST_P(PanelControls, SendsItsRecordAndTheItemsChangeAsTheModelAppliesIt)
{
    const ControlCase& c = GetParam();
    CScopedStore store;
    QTemporaryDir dir;
    std::vector<std::shared_ptr<CCItem>> items;
    switch (c.templateId) {
    case 331:
        // The second rectangle has a different width, so the two start out with mixed values.
        items = {Rect({10, 10, 50, 40}), Rect({70, 10, 50, 40}, 4.0f)};
        break;
    case 350:
        items = {Line({10, 10}, {90, 60}), Line({30, 80}, {120, 90})};
        break;
    case 312:
        items = {Text("abc"), Text("de")};
        break;
    // The image case writes a picture into the temporary directory and makes a single image item
    // from it.
    default: {
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(0xFF00AA00u);
        ASSERT_TRUE(picture.save(dir.filePath("p.png")));
        items = {CCImageItemTools::CreateItemForToolFromFile(CCTool::Picture, dir.filePath("p.png"))};
        ASSERT_TRUE(items[0]);
    }
    }
    // The expectation starts from private copies of the items as they are.
    std::vector<std::shared_ptr<CCItem>> expected;
    // Clones are taken before Load, so they hold the state from before the edit.
    for (const auto& item : items)
        expected.push_back(item->Clone());
    std::vector<int> all;
    for (size_t i = 0; i < items.size(); ++i)
        all.push_back(int(i));
    Load(items, all);
    ASSERT_TRUE(Panel());
    ASSERT_EQ(Panel()->TemplateId(), c.templateId);

    switch (c.action) {
    case ControlCase::TypeText:
        Type(Control<QLineEdit>(c.control), QString::fromUtf8(c.text));
        break;
    case ControlCase::Click:
        Click(Control<QAbstractButton>(c.control));
        break;
    case ControlCase::SpinUp:
        // The arrow buttons are clicked directly, so they take the same path as a user's click.
        QTest::mouseClick(Control<CPanelSpin>(c.control)->UpButton(), Qt::LeftButton);
        break;
    case ControlCase::SpinDown:
        QTest::mouseClick(Control<CPanelSpin>(c.control)->DownButton(), Qt::LeftButton);
        break;
    case ControlCase::ChooseIndex: {
        QComboBox* combo = Control<QComboBox>(c.control);
        ASSERT_GT(combo->count(), 0);
        const int index = QString::fromUtf8(c.text).toInt();
        // setCurrentIndex alone does not emit activated, so the signal is sent by hand to run the
        // panel's handler.
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
        break;
    }
    }

    ASSERT_FALSE(tap.records.empty());
    const CIPUP& last = *tap.records.back();
    EXPECT_EQ(FieldMask(last), c.mask);
    EXPECT_EQ(last.changeKind, c.kind);
    EXPECT_EQ(last.refreshPanel, c.refresh);
    // The last record must not be continuing; otherwise the step would stay open.
    EXPECT_FALSE(last.continuing);
    // Whatever the action, one control's edit is exactly one undo step.
    EXPECT_EQ(Steps(), baseSteps + 1);

    for (size_t i = 0; i < expected.size(); ++i) {
        // Every record is applied in order, because a typed value is sent as one record per key.
        for (const auto& record : tap.records)
            expected[i]->ApplyPropertyUpdate(*record);
        EXPECT_EQ(ItemBytes(Item(int(i))), ItemBytes(*expected[i])) << "item " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(AllControls, PanelControls, ::testing::ValuesIn(kControls),
                         [](const ::testing::TestParamInfo<ControlCase>& info) {
                             // gtest test names must be identifiers, so spaces and hyphens in the
                             // case names become underscores.
                             QString name = QString::fromUtf8(info.param.name);
                             name.replace(u' ', u'_').replace(u'-', u'_');
                             return name.toStdString();
                         });

// The limited values that reach the items (the table checks they match the model).
TEST_F(PropertyPanels, TypedValuesReachTheItemsLimited)
{
    Load({Rect({10, 10, 50, 40})}, {0});
    const struct
    {
        const char* typed;
        float width;
    } cases[] = {{"1e309", 100.0f}, {"-4", 0.0f}, {"abc", 0.0f}, {"", 0.0f}, {"250", 100.0f}, {"3.5", 3.5f}};
    for (const auto& c : cases) {
        // Each entry is typed over the last one in the same box. For example, "250" ends at 100
        // and "abc" at 0.
        Type(Control<QLineEdit>(1041), QString::fromUtf8(c.typed));
        // Typing an empty string sends no keys, so the box is cleared directly to send the empty
        // text.
        if (!*c.typed)
            Control<QLineEdit>(1041)->clear();
        EXPECT_FLOAT_EQ(KindCast<CCRectItem>(&Item(0))->lineWidth, c.width) << c.typed;
    }
    // The width spin's own rules.
    Control<QLineEdit>(1041)->setText("1.1");
    QTest::mouseClick(Control<CPanelSpin>(1042)->UpButton(), Qt::LeftButton);
    EXPECT_EQ(Control<QLineEdit>(1041)->text(), QStringLiteral("1.25"));
    EXPECT_FLOAT_EQ(KindCast<CCRectItem>(&Item(0))->lineWidth, 1.25f);
    Control<QLineEdit>(1041)->clear();
    QTest::mouseClick(Control<CPanelSpin>(1042)->UpButton(), Qt::LeftButton);
    EXPECT_EQ(Control<QLineEdit>(1041)->text(), QStringLiteral("2.00"));
}

TEST_F(PropertyPanels, CanvasSizeAndBackgroundChangeTheDrawing)
{
    Load({}, {});
    ASSERT_TRUE(dynamic_cast<CPropertyCanvasDialog*>(Panel()));
    EXPECT_EQ(Control<QLineEdit>(1054)->text(), QStringLiteral("800"));
    EXPECT_EQ(Control<QLineEdit>(1001)->text(), QStringLiteral("600"));
    // Each extent is limited: "5" gives 8, "99999" gives 4000, and "1e309" gives 8.
    Type(Control<QLineEdit>(1054), "5");
    EXPECT_EQ(doc.GetData()->width, 8);
    Type(Control<QLineEdit>(1054), "99999");
    EXPECT_EQ(doc.GetData()->width, 4000);
    // Both edits were typed in the width box, so they share one step. The height box opens a
    // second one.
    EXPECT_EQ(Steps(), baseSteps + 1);   // one box, one step
    Type(Control<QLineEdit>(1001), "1e309");
    EXPECT_EQ(doc.GetData()->height, 8);
    EXPECT_EQ(Steps(), baseSteps + 2);
    for (const auto& record : tap.records) {
        EXPECT_FALSE(record->refreshPanel);
        EXPECT_TRUE(record->changeKind == CCChangeKind::CanvasWidth || record->changeKind == CCChangeKind::CanvasHeight);
    }
    // The box keeps what was typed while typing goes on.
    EXPECT_EQ(Control<QLineEdit>(1054)->text(), QStringLiteral("99999"));
    doc.OnEditUndo();
    doc.OnEditUndo();
    // The two undos restore the starting 800, and the box shows it again.
    EXPECT_EQ(doc.GetData()->width, 800);
    EXPECT_EQ(Control<QLineEdit>(1054)->text(), QStringLiteral("800"));

    Click(Control<QPushButton>(1012));
    ASSERT_TRUE(opener.last);
    EXPECT_EQ(opener.captions.last(), QStringLiteral("キャンバスの色"));
    CColorDialogNotice notice;
    // The notice's code is left at its default. Phase 3 shows up on the record as
    // ColorDialogThird.
    notice.phase = 3;
    notice.color = CCColorSpec::SolidColor(0xFF202020u);
    Panel()->OnColorNotice(opener.last, notice);
    EXPECT_EQ(doc.GetData()->background.color, 0xFF202020u);
    EXPECT_EQ(tap.records.back()->changeKind, CCChangeKind::ColorDialogThird);
}

TEST_F(PropertyPanels, OutlineColourFromAGradientTakesItsFirstStop)
{
    Load({Rect({10, 10, 50, 40})}, {0});
    Click(Control<QPushButton>(1044));
    ASSERT_TRUE(opener.last);
    // The outline opens the dialog with solidOnly set, because an outline has a single colour.
    EXPECT_TRUE(opener.solidOnly.last());
    CColorDialogNotice notice;
    notice.phase = 1;
    notice.color.kind = CCColorSpec::LinearGradient;
    // The stops are sent as position and ARGB pairs, and the outline takes the colour of the first
    // one.
    notice.color.points = {{0.0f, 0xFF0000FFu}, {1.0f, 0xFFFF0000u}};
    Panel()->OnColorNotice(opener.last, notice);
    EXPECT_EQ(KindCast<CCRectItem>(&Item(0))->lineColor, 0xFF0000FFu);
    EXPECT_EQ(tap.records.back()->changeKind, CCChangeKind::OutlineColor);
}

// ---- the item about to be placed ------------------------------------------------------------

TEST_F(PropertyPanels, ChoosingTheTextToolEditsOnlyTheItemAboutToBePlaced)
{
    Load({Rect({10, 10, 50, 40})}, {0});
    // The text tool clears the selection. Its panel then edits the prototype, the item the next
    // placement creates.
    palette->ChooseButton(1026);
    EXPECT_EQ(doc.GetToolIndex(), CCTool::Text);
    EXPECT_FALSE(doc.GetData()->HasSelection());
    ASSERT_TRUE(dynamic_cast<CPropertyTextDialog*>(Panel()));
    // The prototype's defaults: 20-pixel text and line spacing 140.
    EXPECT_EQ(Control<QLineEdit>(1008)->text(), QStringLiteral("20.00"));
    EXPECT_EQ(Control<QLineEdit>(1009)->text(), QStringLiteral("140"));
    EXPECT_EQ(palette->HighlightedButton(), 1026);

    const QByteArray before = DocumentBytes(doc);
    Type(Control<QLineEdit>(1008), "30");
    QTest::mouseClick(Control<CPanelSpin>(1003)->UpButton(), Qt::LeftButton);
    const auto* prototype = KindCast<CCTextItem>(doc.GetPrototype().get());
    ASSERT_TRUE(prototype);
    // Each up-click multiplies the size by 1.01, so 30 pixels (3000 hundredths) becomes 3030.
    EXPECT_NEAR(prototype->CaretStyle().fontSize, 3030.0f, 0.01f);
    EXPECT_EQ(Control<QLineEdit>(1008)->text(), QStringLiteral("30.30"));   // the spin reloads the panel
    // Editing the prototype adds no undo step, does not mark the document modified and leaves its
    // bytes unchanged.
    EXPECT_EQ(Steps(), baseSteps);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(DocumentBytes(doc), before);
}

TEST_F(PropertyPanels, TenSpinClicksUpMakeATwentyPixelTextAboutTwentyTwoPixels)
{
    Load({Text("abc")}, {0});
    for (int i = 0; i < 10; ++i)
        QTest::mouseClick(Control<CPanelSpin>(1003)->UpButton(), Qt::LeftButton);
    // Ten clicks at 1.01 each: 2000 × 1.01^10 ≈ 2209.2 hundredths. All ten clicks make one undo
    // step.
    EXPECT_NEAR(KindCast<CCTextItem>(&Item(0))->StylesForPanel().front().fontSize, 2209.2f, 0.1f);
    EXPECT_EQ(Control<QLineEdit>(1008)->text(), QStringLiteral("22.09"));
    EXPECT_EQ(Steps(), baseSteps + 1);
}

// ---- set as default ------------------------------------------------------------------------

TEST_F(PropertyPanels, SetAsDefaultGivesTheNextItemOfTheToolTheStoredValues)
{
    Load({Rect({10, 10, 50, 40})}, {0});
    Type(Control<QLineEdit>(1041), "7");
    Click(Control<QCheckBox>(1040));
    const QByteArray drawing = DocumentBytes(doc);
    const int steps = Steps();
    // Set as default only stores the values; the drawing and the undo history stay as they were.
    Click(Control<QPushButton>(1089));
    EXPECT_EQ(DocumentBytes(doc), drawing);   // nothing in the drawing changes
    EXPECT_EQ(Steps(), steps);
    // An ellipse is also a closed shape, so it takes the defaults stored from a rectangle.
    ASSERT_TRUE(palette->ArmTool(CCTool::Ellipse));
    const auto* shape = dynamic_cast<CCClosedShapeProperty*>(doc.GetPrototype()->GetProperty());
    ASSERT_TRUE(shape);
    EXPECT_FLOAT_EQ(shape->lineWidth, 7.0f);
    EXPECT_TRUE(shape->fillOn);

    // Line and arrowhead values.
    palette->ArmTool(CCTool::Select);
    Load({Line({10, 10}, {90, 60})}, {0});
    Type(Control<QLineEdit>(1041), "3");
    Type(Control<QLineEdit>(1045), "11");
    Click(Control<QPushButton>(1089));
    // The arrow tool takes both the line width and the arrowhead width stored from the line panel.
    std::shared_ptr<CCItem> line = CCItemFactory::CreateItemForTool(CCTool::Arrow);
    const auto* pen = dynamic_cast<CCLineProperty*>(line->GetProperty());
    EXPECT_FLOAT_EQ(pen->width, 3.0f);
    EXPECT_FLOAT_EQ(pen->arrowWidth, 11.0f);

    // Canvas: the next new drawing.
    Load({}, {});
    Type(Control<QLineEdit>(1054), "640");
    Type(Control<QLineEdit>(1001), "99999");
    Click(Control<QPushButton>(1089));
    // Canvas defaults reach the next new drawing, with the height already limited to 4000.
    doc.OnNewDocument();
    EXPECT_EQ(doc.GetData()->width, 640);
    EXPECT_EQ(doc.GetData()->height, 4000);
}

// Texts left in their editing state and selected together show no caret: a
// style set in the panel reaches all of their text, as one undo step, rather
// than waiting at a caret nobody sees.
TEST_F(PropertyPanels, AStyleReachesTextsInEditingStateThatShowNoCaret)
{
    auto first = Text("abc");
    auto second = Text("de");
    for (const auto& item : {first, second})
        KindCast<CCTextItem>(item.get())->editing = true;
    Load({first, second}, {0, 1});
    // The precondition of the test: neither editing text shows a caret.
    ASSERT_FALSE(view->Canvas().IsCaretShown());
    Click(Control<QPushButton>(1004));
    for (int i = 0; i < 2; ++i) {
        const auto* text = KindCast<CCTextItem>(&Item(i));
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->StylesForPanel().front().bold) << i;
    }
    EXPECT_EQ(Steps(), baseSteps + 1);
}

// A text typed earlier and taken again by a rubber band shows no caret, and a
// style set then reaches all of it.
TEST_F(PropertyPanels, ATextTakenAgainByARubberBandIsStyledAsAWhole)
{
    auto typed = Text("abc");
    KindCast<CCTextItem>(typed.get())->editing = true;
    Load({typed}, {});
    CPlexaCtrl& canvas = view->Canvas();
    const QRectF bounds = Item(0).GetBounds();
    const QPoint from = canvas.CanvasToWindow(bounds.topLeft() - QPointF(10, 10)).toPoint();
    const QPoint to = canvas.CanvasToWindow(bounds.bottomRight() + QPointF(10, 10)).toPoint();
    QTest::mousePress(canvas.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(canvas.viewport(), (from + to) / 2);
    QTest::mouseMove(canvas.viewport(), to);
    QTest::mouseRelease(canvas.viewport(), Qt::LeftButton, {}, to);
    ASSERT_EQ(doc.GetData()->selection, std::vector<int>{0});
    EXPECT_FALSE(canvas.IsCaretShown());
    Click(Control<QPushButton>(1004));
    EXPECT_TRUE(KindCast<CCTextItem>(&Item(0))->StylesForPanel().front().bold);
    EXPECT_EQ(Steps(), baseSteps + 1);
}

TEST_F(PropertyPanels, TextDefaultsNeedAgreeingValuesAndReachTheNextText)
{
    auto big = Text("abc");
    // The second text's first run is set to 36 pixels, so the two texts disagree on size.
    KindCast<CCTextItem>(big.get())->lines[0]->runs[0]->style->fontSize = 3600.0f;
    Load({Text("abc"), big}, {0, 1});
    // Set as default stays disabled while a value such as the size is mixed, and typing 18 makes
    // the values agree.
    EXPECT_FALSE(Control<QPushButton>(1089)->isEnabled());
    Type(Control<QLineEdit>(1008), "18");
    EXPECT_TRUE(Control<QPushButton>(1089)->isEnabled());
    Click(Control<QPushButton>(1004));
    Control<QComboBox>(1016)->setCurrentIndex(1);
    Q_EMIT Control<QComboBox>(1016)->activated(1);
    Click(Control<QPushButton>(1089));

    std::shared_ptr<CCItem> next = CCItemFactory::CreateItemForTool(CCTool::Text);
    const auto* text = KindCast<CCTextItem>(next.get());
    EXPECT_FLOAT_EQ(text->CaretStyle().fontSize, 1800.0f);
    EXPECT_TRUE(text->CaretStyle().bold);
    EXPECT_EQ(text->alignment, 1);
}

// ---- keys --------------------------------------------------------------------------------

TEST_F(PropertyPanels, UndoKeysInAnEditBoxRunTheCommandAndEditingKeysStayInTheBox)
{
    Load({Rect({10, 10, 50, 40})}, {0});
    int undos = 0;
    int deletes = 0;
    auto* undo = new QAction(window.get());
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QObject::connect(undo, &QAction::triggered, [&] { ++undos; });
    auto* erase = new QAction(window.get());
    erase->setShortcut(QKeySequence(Qt::Key_Delete));
    QObject::connect(erase, &QAction::triggered, [&] { ++deletes; });
    window->addAction(undo);
    window->addAction(erase);
    QLineEdit* box = Control<QLineEdit>(1041);
    box->setFocus();
    // With the cursor at the start, Delete removes the "2" of "2.00". The window's Delete action
    // must not fire.
    box->setCursorPosition(0);
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(deletes, 0);
    EXPECT_EQ(box->text(), QStringLiteral(".00"));
    // Ctrl+Z is a command key, so it leaves the box and triggers the window's undo action.
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undos, 1);
    // Delete on a check box of the panel deletes nothing either.
    Control<QCheckBox>(1040)->setFocus();
    QTest::keyClick(Control<QCheckBox>(1040), Qt::Key_Delete);
    EXPECT_EQ(deletes, 0);
    // Enter hands the keyboard to the canvas.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(view->Canvas().hasFocus());
}

TEST_F(PropertyPanels, TheFontListKeepsTheChosenFaceWhenItIsFilledAgain)
{
    Load({Text("abc")}, {0});
    auto* faces = Control<CFontComboBox>(1002);
    ASSERT_GE(faces->count(), 2) << "the font list needs installed fonts";
    const QString face = faces->itemText(faces->count() - 1);
    faces->setCurrentIndex(faces->count() - 1);
    Q_EMIT faces->activated(faces->count() - 1);
    EXPECT_EQ(KindCast<CCTextItem>(&Item(0))->StylesForPanel().front().fontName, face);
    // Refilling the list must keep the chosen face selected.
    faces->Refresh();
    EXPECT_EQ(faces->currentText(), face);
    // A face that is not installed shows the installed family drawing it,
    // and still stands for the stored name, also after a refill.
    faces->SelectFace(QStringLiteral("No Such Face 12345"));
    EXPECT_GE(faces->currentIndex(), 0);
    faces->Refresh();
    EXPECT_EQ(faces->ChosenFace(), QStringLiteral("No Such Face 12345"));
    // Mixed faces show no choice.
    faces->SelectFace(QString());
    EXPECT_EQ(faces->currentIndex(), -1);
    faces->Refresh();
    EXPECT_EQ(faces->currentIndex(), -1);
    EXPECT_EQ(faces->ChosenFace(), QString());
}

// New text uses the built-in Windows face, which this system lacks: the box
// names the family the text is really drawn with, the mapping dialog opens
// for the stored name, and the stored name stays in the text.
TEST_F(PropertyPanels, TheBuiltInFaceShowsTheFaceThatDrawsItAndOpensItsMapping)
{
    Load({Text("abc")}, {0});
    const CCTextDeco style = KindCast<CCTextItem>(&Item(0))->StylesForPanel().front();
    ASSERT_EQ(style.fontName, CCTextDeco::DefaultFaceName());
    auto* text = static_cast<CPropertyTextDialog*>(Panel());
    ASSERT_TRUE(dynamic_cast<CPropertyTextDialog*>(Panel()));
    QStringList opened;
    text->SetFontMappingDialog([&](QWidget*, const QString& face) { opened.append(face); });
    doc.UpdateAllViews(CPlexaDoc::HintSelection);

    auto* faces = Control<CFontComboBox>(1002);
    ASSERT_GE(faces->currentIndex(), 0) << "the face box is blank";
    // The box must show the family that QFontInfo reports for the default style's font.
    EXPECT_EQ(faces->currentText(), QFontInfo(style.MakeFont(96.0, true)).family());
    ASSERT_TRUE(Control<QPushButton>(1066)->isEnabled());
    Click(Control<QPushButton>(1066));
    // The mapping dialog is opened for the stored name, not for the family that is shown.
    EXPECT_EQ(opened, QStringList{CCTextDeco::DefaultFaceName()});

    // Another style change leaves the stored face alone.
    Click(Control<QPushButton>(1004));
    EXPECT_TRUE(KindCast<CCTextItem>(&Item(0))->StylesForPanel().front().bold);
    EXPECT_EQ(KindCast<CCTextItem>(&Item(0))->StylesForPanel().front().fontName, CCTextDeco::DefaultFaceName());
}

// A text box just placed (empty, with its caret) and the armed text tool
// show the face new texts get.
TEST_F(PropertyPanels, ANewTextBoxShowsItsFaceInTheFaceBox)
{
    Load({}, {});
    CPlexaCtrl& canvas = view->Canvas();
    palette->ChooseButton(1026);
    ASSERT_TRUE(dynamic_cast<CPropertyTextDialog*>(Panel()));
    auto* faces = Control<CFontComboBox>(1002);
    EXPECT_GE(faces->currentIndex(), 0) << "the armed tool's face box is blank";
    // One click with the text tool armed places an empty text box, which is then selected.
    QTest::mouseClick(canvas.viewport(), Qt::LeftButton, {}, canvas.CanvasToWindow(QPointF(100, 100)).toPoint());
    ASSERT_EQ(doc.GetData()->items.size(), 1u);
    ASSERT_TRUE(dynamic_cast<CPropertyTextDialog*>(Panel()));
    EXPECT_GE(faces->currentIndex(), 0) << "the new text box's face box is blank";
    EXPECT_EQ(faces->ChosenFace(), CCTextDeco::DefaultFaceName());
}

// ---- the palette -------------------------------------------------------------------------------

TEST_F(PropertyPanels, ThePaletteArmsToolsAndFollowsTheDocumentsTool)
{
    Load({Rect({10, 10, 50, 40})}, {0});
    // Choosing a placement tool arms it, makes a prototype and shows the panel for that prototype.
    palette->ChooseButton(1028);
    EXPECT_EQ(doc.GetToolIndex(), CCTool::Rect);
    EXPECT_TRUE(KindCast<CCRectItem>(doc.GetPrototype().get()));
    EXPECT_TRUE(dynamic_cast<CPropertyClosedShapeDialog*>(Panel()));
    EXPECT_TRUE(palette->Button(1028)->IsHighlighted());

    // A selection tool has no prototype and takes the highlight off the tool button.
    palette->ChooseButton(1024);
    EXPECT_EQ(doc.GetToolIndex(), CCTool::RangeSelect);
    EXPECT_FALSE(doc.GetPrototype());
    EXPECT_FALSE(palette->Button(1028)->IsHighlighted());

    // A placement or Escape elsewhere returns the tool to plain selection.
    palette->ChooseButton(1061);
    EXPECT_TRUE(dynamic_cast<CPropertyLineDialog*>(Panel()));
    // Resetting the tool from outside the palette must move its highlight to plain selection and
    // bring back the canvas panel.
    doc.SetTool(CCTool::Select, nullptr);
    doc.UpdateAllViews(CPlexaDoc::HintSelection);
    EXPECT_EQ(palette->HighlightedButton(), 1023);
    EXPECT_TRUE(dynamic_cast<CPropertyCanvasDialog*>(Panel()));
}

// The same in the real canvas window: a placement uses the tool up and
// Escape disarms it; the palette frames plain selection at once, and with
// nothing selected the panel is the canvas's, not the used tool's.
TEST_F(PropertyPanels, ThePaletteAndThePanelFollowAPlacementAndEscapeInTheCanvas)
{
    Load({}, {});
    CPlexaCtrl& canvas = view->Canvas();
    palette->ChooseButton(1028);
    ASSERT_TRUE(palette->Button(1028)->IsHighlighted());
    const QPoint at = canvas.CanvasToWindow(QPointF(100, 100)).toPoint();
    // A single click places the rectangle. The tool is then used up, and the placed item stays
    // selected.
    QTest::mouseClick(canvas.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(doc.GetData()->items.size(), 1u);
    EXPECT_EQ(palette->HighlightedButton(), 1023);
    EXPECT_TRUE(dynamic_cast<CPropertyClosedShapeDialog*>(Panel())) << "the placed item is selected";

    palette->ChooseButton(1061);
    ASSERT_TRUE(dynamic_cast<CPropertyLineDialog*>(Panel()));
    ASSERT_FALSE(doc.GetData()->HasSelection());
    canvas.setFocus();
    // Escape on the canvas disarms the line tool. Nothing is selected, so the canvas panel
    // returns.
    QTest::keyClick(&canvas, Qt::Key_Escape);
    EXPECT_EQ(doc.GetToolIndex(), int(CCTool::Select));
    EXPECT_EQ(palette->HighlightedButton(), 1023);
    EXPECT_TRUE(dynamic_cast<CPropertyCanvasDialog*>(Panel()));
}

TEST_F(PropertyPanels, PictureToolsAskForAFileAndReportOneThatCannotBeUsed)
{
    CScopedStore store;
    QTemporaryDir dir;
    // Without a file dialog the picture tools are disabled.
    EXPECT_FALSE(palette->Button(1067)->isEnabled());

    QString answer;
    QList<CFileDialogDFRequest> asked;
    palette->SetFileDialog([&](const CFileDialogDFRequest& request) {
        asked.append(request);
        // An empty answer stands for a cancelled dialog.
        return answer;
    });
    EXPECT_TRUE(palette->Button(1068)->isEnabled());
    QStringList shown;
    CUserMessage::ScopedHandler messages([&](const QString& text, CUserMessage::Icon) { shown.append(text); });

    // Cancelled: nothing armed, nothing said.
    palette->ChooseButton(1067);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_FALSE(asked[0].save);
    EXPECT_EQ(doc.GetToolIndex(), CCTool::Select);
    EXPECT_TRUE(shown.isEmpty());

    // A file that is no picture.
    answer = dir.filePath("bad.png");
    QFile bad(answer);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The file exists but is not an image, so the tool stays unarmed and one message is shown.
    bad.write("not a picture");
    bad.close();
    palette->ChooseButton(1067);
    EXPECT_EQ(doc.GetToolIndex(), CCTool::Select);
    EXPECT_EQ(shown, QStringList{QStringLiteral("画像をロードできません。")});
    EXPECT_EQ(palette->HighlightedButton(), 1023);

    // A picture.
    answer = dir.filePath("good.png");
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(0xFF112233u);
    ASSERT_TRUE(picture.save(answer));
    palette->ChooseButton(1067);
    EXPECT_EQ(doc.GetToolIndex(), CCTool::Picture);
    // A readable picture arms the picture tool with an image prototype and the image panel.
    EXPECT_TRUE(doc.GetPrototype()->HasProperty(u"CCImageProperty"));
    EXPECT_TRUE(dynamic_cast<CPropertyImageDialog*>(Panel()));
}

TEST_F(PropertyPanels, PaletteButtonsShowTheirPictures)
{
    // The artwork is compiled in: a button is not plain white.
    const QImage shown = palette->Button(1028)->grab().toImage();
    int coloured = 0;
    for (int y = 0; y < shown.height(); ++y) {
        // Counts the pixels that are not opaque white. More than 20 shows that the button is
        // drawing its picture.
        for (int x = 0; x < shown.width(); ++x)
            coloured += shown.pixel(x, y) != 0xFFFFFFFFu;
    }
    EXPECT_GT(coloured, 20);
}

TEST_F(PropertyPanels, TheGridToolAsksForItsCountsWhenADialogIsThere)
{
    Load({}, {});
    // Without a dialog: the factory's 2 x 2.
    ASSERT_TRUE(palette->ArmTool(CCTool::Grid));
    // With no grid dialog, the factory's 2 × 2 grid is kept.
    EXPECT_EQ(KindCast<CCGridItem>(doc.GetPrototype().get())->columns, 2);

    std::optional<std::pair<int, int>> answer;
    palette->SetGridDialog([&] { return answer; });
    const struct
    {
        std::optional<std::pair<int, int>> counts;
        int tool;
    } cases[] = {{std::nullopt, CCTool::Select}, {std::pair(3, 4), CCTool::Grid}, {std::pair(0, 4), CCTool::Select},
                 {std::pair(65, 1), CCTool::Select}};
    for (const auto& c : cases) {
        answer = c.counts;
        palette->ChooseButton(1052);
        EXPECT_EQ(doc.GetToolIndex(), c.tool);
    }
    answer = std::pair(3, 4);
    palette->ChooseButton(1052);
    const auto* grid = KindCast<CCGridItem>(doc.GetPrototype().get());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->columns, 3);
    EXPECT_EQ(grid->rows, 4);
}

TEST_F(PropertyPanels, TheHtmlFontButtonWorksOnlyWithADialogAndAChosenFace)
{
    Load({Text("abc")}, {0});
    auto* text = static_cast<CPropertyTextDialog*>(Panel());
    ASSERT_TRUE(dynamic_cast<CPropertyTextDialog*>(Panel()));
    EXPECT_FALSE(Control<QPushButton>(1066)->isEnabled());
    QStringList opened;
    text->SetFontMappingDialog([&](QWidget*, const QString& face) { opened.append(face); });
    auto* faces = Control<CFontComboBox>(1002);
    ASSERT_GE(faces->count(), 1) << "the font list needs installed fonts";
    // The text's face is not installed here: nothing is chosen yet.
    faces->SelectFace(QString());
    doc.UpdateAllViews(CPlexaDoc::HintSelection);
    // The HTML font button is enabled exactly when a face is chosen in the box.
    EXPECT_EQ(Control<QPushButton>(1066)->isEnabled(), faces->currentIndex() >= 0);
    faces->setCurrentIndex(0);
    Q_EMIT faces->activated(0);
    ASSERT_TRUE(Control<QPushButton>(1066)->isEnabled());
    Click(Control<QPushButton>(1066));
    EXPECT_EQ(opened, QStringList{faces->itemText(0)});
}

} // namespace

// The real colour dialog behind a panel's sample: it opens on the item's
// colour, each pick changes the selection at once, and each pick after the
// previous one ended is an undo step of its own.
TEST_F(PropertyPanels, FillColourSampleOpensTheLiveDialogAndEachPickIsOneStep)
{
    struct PaletteHost : CColorPaletteHost
    {
        CColorPalette& Palette() override { return palette; }
        void PaletteEdited() override {}
        CColorPalette palette;
    } host;
    // The bridge opens the real colour dialog and puts the host's palette in it.
    CColorDialogBridge bridge(host, [] { return std::make_shared<const CCheckerBackground>(); });
    properties->SetColorDialogOpener(&bridge);
    Load({Rect({10, 10, 50, 40}), Rect({80, 10, 50, 40})}, {0, 1});
    Click(Control<QPushButton>(1013));
    auto* dialog = window->findChild<CXSelectColorDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());

    const auto pick = [&](const QString& hex) {
        // A pick types a hex colour and confirms it with Return. It applies at once to both
        // selected rectangles.
        Type(dialog->HexEdit(), hex);
        QTest::keyClick(dialog->HexEdit(), Qt::Key_Return);
    };
    pick(QStringLiteral("#00FF00"));
    for (int i : {0, 1}) {
        EXPECT_EQ(KindCast<CCRectItem>(&Item(i))->fill, CCColorSpec::SolidColor(0xFF00FF00u));
    }
    EXPECT_EQ(Steps(), baseSteps + 1);
    // A second pick after the first one ended makes a step of its own, so undo goes back only to
    // the green.
    pick(QStringLiteral("#0000FF"));
    EXPECT_EQ(KindCast<CCRectItem>(&Item(1))->fill, CCColorSpec::SolidColor(0xFF0000FFu));
    EXPECT_EQ(Steps(), baseSteps + 2);
    doc.OnEditUndo();
    EXPECT_EQ(KindCast<CCRectItem>(&Item(0))->fill, CCColorSpec::SolidColor(0xFF00FF00u));

    dialog->close();
    // Pending events are processed before checking that the closed dialog is no longer a child of
    // the window.
    QApplication::processEvents();
    EXPECT_FALSE(window->findChild<CXSelectColorDialog*>());
}
