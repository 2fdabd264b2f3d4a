// Command 32938 "座標" in the real canvas window on a real document: the
// selected item's coordinate dialog is typed into with QTest, and the saved
// project bytes and the undo buffer show what OK and "キャンセル" did.

#include "ScopedPictureStore.h"
#include "TestSupport.h"

#include "../lines/LineTestSupport.h"

#include "archive/CArchive.h"
#include "canvas/CPlexaCtrl.h"
#include "canvas/CPlexaView.h"
#include "colour/CCheckerBackground.h"
#include "document/CPlexaDoc.h"
#include "document/CUndoBuffer.h"
#include "items/CCBitmapItem.h"
#include "items/CCBlockArrowItem.h"
#include "items/CCGridItem.h"
#include "items/CCRectBalloonItem.h"
#include "items/CCRoundRectItem.h"
#include "items/CCSectorBalloonItem.h"
#include "items/CCSectorItem.h"
#include "items/CCTriangleItem.h"
#include "lines/CCArcLineElement.h"
#include "model/CCData.h"
#include "model/CCItemFactory.h"
#include "panels/CLocationInfoDialog.h"
#include "platform/CUserMessage.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace plexa::test;
using namespace plexa::test::lines;

namespace {

// The command id the canvas both reports as enabled (UpdateCommandUI) and runs (OnCommand).
constexpr int kCoordinates = 32938;

// Replaces the text of edit `id` by typing `text` as the user would.
void Type(CLocationInfoDialog& dialog, int id, const QString& text)
{
    // Edit returns null for an id the dialog lacks. An ASSERT in a void helper only returns from
    // this helper, so the calling test goes on and later checks fail instead.
    QLineEdit* edit = dialog.Edit(id);
    ASSERT_NE(edit, nullptr) << "no edit " << id << " in " << dialog.objectName().toStdString();
    // Focus first, then select all and Delete, so the keys replace the shown text rather than
    // adding to it.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void Press(CLocationInfoDialog& dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    // Clicking the standard button runs the dialog's own accept or reject handling, including its
    // checks.
    QTest::mouseClick(box->button(which), Qt::LeftButton);
}

using Edits = QList<std::pair<int, const char*>>;

class LocationDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view = std::make_unique<CPlexaView>(doc, std::make_shared<CCheckerBackground>(), 100.0);
        view->resize(500, 400);
        view->show();
        // The canvas needs a real display. Without an exposed window the test fails rather than
        // skips.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get())) << "the canvas window needs a display";
        // Every test starts from an empty document with no selection.
        doc.GetData()->items.clear();
        doc.GetData()->selection.clear();
    }

    CPlexaCtrl& Canvas() const { return view->Canvas(); }
    CCData& Data() const { return *doc.GetData(); }
    // The undo position counts undoable steps. Comparing it before and after shows whether an
    // action added none or exactly one.
    int Steps() const { return doc.GetUndoBuffer()->GetCurrentPosition(); }
    // Serializes the whole document. Equal bytes prove nothing changed, including fields that no
    // expectation checks by name.
    QByteArray Bytes() { return StoreToBytes([this](CArchive& ar) { doc.Serialize(ar); }); }

    // The item is both flagged m_selected and listed as selection index 0. The command is enabled
    // only for a single selected item (see CommandIsOffForNoneOrSeveralSelectedItems).
    void Put(std::shared_ptr<CCItem> item)
    {
        item->m_selected = true;
        Data().items = {std::move(item)};
        Data().selection = {0};
    }
    // at(0) throws on an empty item list, so this must only be called after Put.
    std::shared_ptr<CCItem> Item() const { return Data().items.at(0); }

    // Runs 32938 on the selected item; `drive` types into the dialog it
    // opens and presses a button. Answers the name of the dialog shown.
    QString Run(const std::function<void(CLocationInfoDialog&)>& drive)
    {
        // Stays empty if the canvas never opened a dialog, so a test comparing the name catches
        // that case.
        QString shown;
        // The canvas calls this runner instead of running the dialog modally, so `drive` works
        // synchronously. The runner answers the result code that the pressed button set (accepted
        // or rejected).
        Canvas().SetLocationDialogRunner([&](CLocationInfoDialog& dialog) {
            shown = dialog.objectName();
            dialog.show();
            drive(dialog);
            return dialog.result();
        });
        CCmdUI ui;
        // The command must be enabled before it runs, as it would be when picked from a menu.
        EXPECT_TRUE(Canvas().UpdateCommandUI(kCoordinates, ui) && ui.enabled);
        EXPECT_TRUE(Canvas().OnCommand(kCoordinates));
        return shown;
    }
    QString RunTyping(const Edits& edits, QDialogButtonBox::StandardButton button)
    {
        return Run([&](CLocationInfoDialog& dialog) {
            // Edits are typed in the given order, which matters where one field updates others
            // (image scales, the arrow's head and shaft).
            for (const auto& [id, text] : edits)
                Type(dialog, id, QString::fromUtf8(text));
            Press(dialog, button);
        });
    }

    CPlexaDoc doc;
    std::unique_ptr<CPlexaView> view;
};

std::shared_ptr<CCItem> Shape(int tool, const QRectF& frame)
{
    // static_pointer_cast does not check the type. The tool must create an item derived from
    // CCRectItemBase.
    auto item = std::static_pointer_cast<CCRectItemBase>(CCItemFactory::CreateItemForTool(tool));
    item->SetFrame(frame);
    return item;
}

template <class T>
const T& As(const std::shared_ptr<CCItem>& item)
{
    // Unchecked downcast: the caller must know the item's real type.
    return *std::static_pointer_cast<const T>(item);
}

CCLocationInfo InfoOf(const std::shared_ptr<CCItem>& item)
{
    CCLocationInfo info;
    // The location info the item reports is what its dialog shows, so this reads back values the
    // dialog would display, such as a balloon's tip.
    std::static_pointer_cast<const CCRectItemBase>(item)->GetLocationInfo(info);
    return info;
}

// One row per item kind: the item, the dialog it opens, the edits of a
// change and what the changed item must be.
struct KindCase
{
    // Used in SCOPED_TRACE to name the failing row.
    const char* name;
    std::function<std::shared_ptr<CCItem>()> make;
    // The objectName the opened dialog must have.
    const char* dialog;
    // Pairs of field id and typed text, applied in order.
    Edits edits;
    std::function<void(const std::shared_ptr<CCItem>&)> expect;
};

std::vector<KindCase> KindCases()
{
    // The same 200 by 100 frame at (10, 20) serves every shape row. Worked ratios: the triangle's
    // apex of 50 px on width 200 is stored as 0.25, and the round rect's radius 7 is stored as is.
    const QRectF frame(10, 20, 200, 100);
    return {
        {"rect", [=] { return Shape(CCTool::Rect, frame); }, "CLocationInfoRectItemBaseDialog",
         {{1201, "30"}, {1054, "80.5"}},
         [](const std::shared_ptr<CCItem>& item) {
             // 1201 sets x to 30 and 1054 sets the width to 80.5, while y and height keep 20 and
             // 100.
             EXPECT_EQ(As<CCRectItemBase>(item).GetFrame(), QRectF(30, 20, 80.5, 100));
         }},
        {"ellipse", [=] { return Shape(CCTool::Ellipse, frame); }, "CLocationInfoRectItemBaseDialog",
         {{1202, "-5"}, {1001, "40"}},
         [](const std::shared_ptr<CCItem>& item) {
             // 1202 sets y and 1001 sets the height, while x and width stay as they were.
             EXPECT_EQ(As<CCRectItemBase>(item).GetFrame(), QRectF(10, -5, 200, 40));
         }},
        {"round rect", [=] { return Shape(CCTool::RoundRect, frame); }, "CLocationInfoRoundRectItemDialog",
         {{1021, "7"}},
         [](const std::shared_ptr<CCItem>& item) { EXPECT_EQ(As<CCRoundRectItem>(item).radius, 7.0f); }},
        {"triangle", [=] { return Shape(CCTool::Triangle, frame); }, "CLocationInfoTriangleItemDialog",
         {{1204, "50"}},
         [](const std::shared_ptr<CCItem>& item) { EXPECT_EQ(As<CCTriangleItem>(item).Apex(), 0.25f); }},
        {"sector", [=] { return Shape(CCTool::Sector, frame); }, "CLocationInfoSectorItemDialog",
         {{1055, "200"}, {1056, "90"}},
         [](const std::shared_ptr<CCItem>& item) {
             // The start angle 200° folds to -160° and is stored in hundredths, -16000. The end
             // angle 90° is stored as 9000.
             EXPECT_EQ(As<CCSectorItem>(item).startAngle, -16000.0f);
             EXPECT_EQ(As<CCSectorItem>(item).endAngle, 9000.0f);
         }},
        {"block arrow", [=] { return Shape(CCTool::ArrowRight, frame); }, "CLocationInfoBlockArrowItemDialog",
         {{1056, "50"}, {1055, "20"}},
         [](const std::shared_ptr<CCItem>& item) {
             // Relative to the cross size, 100: head 50 px, shaft 2 x 20 px.
             EXPECT_FLOAT_EQ(As<CCBlockArrowItem>(item).headLength, 0.5f);
             EXPECT_FLOAT_EQ(As<CCBlockArrowItem>(item).shaftWidth, 0.4f);
         }},
        {"sector balloon", [=] { return Shape(CCTool::EllipseBalloon, frame); },
         "CLocationInfoSectorBalloonItemDialog", {{1207, "45"}, {1208, "10"}, {1203, "300"}, {1204, "250"}},
         [](const std::shared_ptr<CCItem>& item) {
             // The tail angle 45° and the root width 10° (1208) are both stored in hundredths. The
             // root width is stored as a half width: 10° gives 1000.
             EXPECT_EQ(As<CCSectorBalloonItem>(item).tailAngle, 4500.0f);
             EXPECT_EQ(As<CCSectorBalloonItem>(item).tailHalfWidth, 1000.0f);
             const CCLocationInfo info = InfoOf(item);
             // The tip is checked through the item's reported info because it is stored in some
             // other form. The tolerance allows float rounding.
             EXPECT_NEAR(info.tipX, 300.0, 1e-3);
             EXPECT_NEAR(info.tipY, 250.0, 1e-3);
         }},
        {"rect balloon", [=] { return Shape(CCTool::RectBalloon, frame); }, "CLocationInfoRectBalloonItemDialog",
         {{1021, "10"}, {1054, "100"}, {1203, "0"}, {1204, "200"}},
         [](const std::shared_ptr<CCItem>& item) {
             // Radius 10 over the new size 100 gives the ratio 0.1. Width and height are both 100
             // here, so either gives the same ratio.
             EXPECT_FLOAT_EQ(As<CCRectBalloonItem>(item).cornerRatio, 0.1f);
             const CCLocationInfo info = InfoOf(item);
             EXPECT_NEAR(info.tipX, 0.0, 1e-3);
             EXPECT_NEAR(info.tipY, 200.0, 1e-3);
             EXPECT_NEAR(info.radius, 10.0, 1e-4);
         }},
        {"grid", [=] { return Shape(CCTool::Grid, frame); }, "CLocationInfoGridItemDialog",
         {{1075, "5"}, {1209, "64"}},
         [](const std::shared_ptr<CCItem>& item) {
             // 64 is the highest row count the checks accept.
             EXPECT_EQ(As<CCGridItem>(item).columns, 5);
             EXPECT_EQ(As<CCGridItem>(item).rows, 64);
         }},
        {"star", [=] { return Shape(CCTool::Star, frame); }, "CLocationInfoRectItemBaseDialog",
         {{1054, "30"}},
         [](const std::shared_ptr<CCItem>& item) {
             // A star opens the plain frame dialog, and only its width changes.
             EXPECT_EQ(As<CCRectItemBase>(item).GetFrame(), QRectF(10, 20, 30, 100));
         }},
        {"straight segment",
         [] {
             auto line = MakeLine({{0, 0}, {100, 0}, {100, 50}});
             // Segment 0 is selected, so the segment dialog opens rather than a point or frame
             // dialog.
             SelectSegments(*line, {0});
             return std::shared_ptr<CCItem>(line);
         },
         "CLocationInfoLineElementDialog", {{1213, "50"}, {1214, "40"}},
         [](const std::shared_ptr<CCItem>& item) {
             // 1213 and 1214 move the segment's end point to (50, 40). That point is also where
             // the next segment starts, so both segments follow.
             EXPECT_EQ(Points(As<CCLineItemBase>(item)), (std::vector<QPointF>{{0, 0}, {50, 40}, {100, 50}}));
         }},
        {"arc segment",
         [] {
             auto line = MakeLine({{0, 0}, {100, 0}}, {Arc()});
             SelectSegments(*line, {0});
             return std::shared_ptr<CCItem>(line);
         },
         "CLocationInfoArcLineElementDialog", {{1215, "-90"}},
         [](const std::shared_ptr<CCItem>& item) {
             // The element behind segment 0 is known to be an arc because the line was built with
             // Arc().
             const auto& arc = static_cast<const CCArcLineElement&>(*As<CCLineItemBase>(item).segments[0].element);
             EXPECT_NEAR(arc.bulge, 0.2071, 1e-4);
         }},
        {"bezier segment",
         [] {
             auto line = MakeLine({{0, 0}, {100, 0}}, {Bezier()});
             SelectSegments(*line, {0});
             return std::shared_ptr<CCItem>(line);
         },
         "CLocationInfoBezierLineElementDialog", {{1211, "10"}},
         [](const std::shared_ptr<CCItem>& item) {
             // 1211 moves the Bezier segment's start point to x = 10, and the other point is kept.
             EXPECT_EQ(Points(As<CCLineItemBase>(item)), (std::vector<QPointF>{{10, 0}, {100, 0}}));
         }},
        {"point of a polygon",
         [] {
             auto polygon = MakePolygon({{0, 0}, {100, 0}, {100, 50}});
             // Only point 1 is selected, so the point dialog moves that vertex alone.
             SelectPoints(*polygon, {1});
             return std::shared_ptr<CCItem>(polygon);
         },
         "CLocationInfoLinePointDialog", {{1201, "70"}, {1202, "5"}},
         [](const std::shared_ptr<CCItem>& item) {
             EXPECT_EQ(Points(As<CCLineItemBase>(item)), (std::vector<QPointF>{{0, 0}, {70, 5}, {100, 50}}));
         }},
    };
}

TEST_F(LocationDialogs, EachKindOpensItsDialogAndAppliesOneUndoableChange)
{
    // Each row replaces the document's only item through Put, so rows do not see each other's
    // items.
    for (const KindCase& c : KindCases()) {
        SCOPED_TRACE(c.name);
        Put(c.make());
        const QByteArray before = Bytes();
        const int steps = Steps();

        // OK on the values as shown, and on a value typed again as it was.
        EXPECT_EQ(RunTyping({}, QDialogButtonBox::Ok), QString::fromLatin1(c.dialog));
        // Retyping the shown text marks the form changed. OK must still store nothing, which shows
        // the no-change case is decided by comparing values, not by the edited flag.
        Run([](CLocationInfoDialog& dialog) {
            QLineEdit* first = dialog.findChildren<QLineEdit*>().value(0);
            ASSERT_NE(first, nullptr);
            const QString shown = first->text();
            first->selectAll();
            QTest::keyClicks(first, shown);
            EXPECT_TRUE(dialog.Form().IsChanged());
            Press(dialog, QDialogButtonBox::Ok);
        });
        // Both OKs left the bytes and the undo position as they were.
        EXPECT_EQ(Bytes(), before) << "OK without a change";
        EXPECT_EQ(Steps(), steps);

        // "キャンセル" after edits.
        RunTyping(c.edits, QDialogButtonBox::Cancel);
        EXPECT_EQ(Bytes(), before) << "キャンセル";
        EXPECT_EQ(Steps(), steps);

        // OK with new values: one undo step, the item replaced and selected.
        const std::shared_ptr<CCItem> original = Item();
        RunTyping(c.edits, QDialogButtonBox::Ok);
        EXPECT_EQ(Steps(), steps + 1);
        ASSERT_NE(Item(), original);
        EXPECT_TRUE(Item()->m_selected);
        c.expect(Item());
        // A single undo must restore the document byte for byte.
        doc.OnEditUndo();
        EXPECT_EQ(Bytes(), before) << "undo";
    }
}

TEST_F(LocationDialogs, NoInfinityIsStoredForAHeadOnAVanishingCrossSize)
{
    Put(Shape(CCTool::ArrowRight, QRectF(0, 0, 100, 50)));
    // As a float, 1e-44 is a tiny subnormal height. For a horizontal arrow the height is the cross
    // size, so 100 over it would exceed the float range and give infinity. The test requires a
    // height above zero and finite stored ratios.
    RunTyping({{1001, "1e-44"}, {1056, "100"}, {1055, "0"}}, QDialogButtonBox::Ok);
    const auto& arrow = As<CCBlockArrowItem>(Item());
    EXPECT_GT(arrow.height, 0.0f);
    EXPECT_TRUE(std::isfinite(arrow.headLength));
    EXPECT_TRUE(std::isfinite(arrow.shaftWidth));
}

TEST_F(LocationDialogs, ImageWidthHalfTheSourceWithKeptAspectHalvesTheHeight)
{
    CScopedStore store;
    QTemporaryDir dir;
    QImage image(200, 120, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QString path = dir.filePath(QStringLiteral("red.png"));
    // A 200 by 120 picture: with the frame at the same size, both scales start at 100 %.
    ASSERT_TRUE(image.save(path, "png"));
    auto bitmap = std::make_shared<CCBitmapItem>();
    ASSERT_TRUE(bitmap->TakePictureFile(path));
    // Equal scales make the keep-aspect box (1210) start checked.
    bitmap->SetFrame(QRectF(5, 6, 200, 120));
    Put(bitmap);
    const int steps = Steps();

    EXPECT_EQ(Run([](CLocationInfoDialog& dialog) {
                  // 1055 shows the picture's own width and cannot be edited.
                  EXPECT_EQ(dialog.Edit(1055)->text(), QStringLiteral("200"));
                  EXPECT_TRUE(dialog.Edit(1055)->isReadOnly());
                  EXPECT_TRUE(dialog.CheckBox(1210)->isChecked());
                  // Width 100 of 200 makes the X scale 50 %. Keep-aspect then sets the Y scale to
                  // 50 % and the height to 120 × 0.5 = 60. Each field uses its own format: two
                  // decimals for the height, six for the scales.
                  Type(dialog, 1054, QStringLiteral("100"));
                  EXPECT_EQ(dialog.Edit(1001)->text(), QStringLiteral("60.00"));
                  EXPECT_EQ(dialog.Edit(1056)->text(), QStringLiteral("50.000000"));
                  EXPECT_EQ(dialog.Edit(1003)->text(), QStringLiteral("50.000000"));
                  Press(dialog, QDialogButtonBox::Ok);
              }),
              QStringLiteral("CLocationInfoImageItemDialog"));
    EXPECT_EQ(Steps(), steps + 1);
    // The new frame keeps its position and has the halved size.
    EXPECT_EQ(std::static_pointer_cast<CCImageItem>(Item())->GetFrame(), QRectF(5, 6, 100, 60));
}

TEST_F(LocationDialogs, AFailedCheckShowsItsMessageAndKeepsTheTypedValues)
{
    Put(Shape(CCTool::Rect, QRectF(0, 0, 50, 40)));
    const QByteArray before = Bytes();
    const int steps = Steps();
    QStringList messages;
    // While this handler exists, user messages go into `messages` instead of a message box.
    CUserMessage::ScopedHandler collect([&](const QString& text, CUserMessage::Icon) { messages << text; });
    Run([&](CLocationInfoDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("座標"));
        // A width of 0 fails the size check.
        Type(dialog, 1054, QStringLiteral("0"));
        Press(dialog, QDialogButtonBox::Ok);
        EXPECT_EQ(messages, QStringList{QStringLiteral("大きさは正の数を指定してください。")});
        // After a refused OK the dialog stays open with the typed value, so the user can correct
        // it.
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        EXPECT_EQ(dialog.Edit(1054)->text(), QStringLiteral("0"));
        Type(dialog, 1054, QStringLiteral("60"));
        Press(dialog, QDialogButtonBox::Ok);
    });
    // The second OK passed the check, so no further message was shown.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(As<CCRectItemBase>(Item()).GetFrame(), QRectF(0, 0, 60, 40));
    // The refused OK added no undo step; only the accepted one did.
    EXPECT_EQ(Steps(), steps + 1);
    doc.OnEditUndo();
    EXPECT_EQ(Bytes(), before);
}

TEST_F(LocationDialogs, PointDialogMovesTheWholeLineWhenAsked)
{
    auto line = MakeLine({{0, 0}, {10, 0}, {20, 0}});
    SelectPoints(*line, {1});
    Put(line);
    Run([](CLocationInfoDialog& dialog) {
        // Moving point 1 from (10, 0) to (15, 5) is a shift of (+5, +5). With 1215 checked, every
        // point shifts by that amount instead of point 1 alone.
        Type(dialog, 1201, QStringLiteral("15"));
        Type(dialog, 1202, QStringLiteral("5"));
        QCheckBox* whole = dialog.CheckBox(1215);
        ASSERT_NE(whole, nullptr);
        EXPECT_EQ(whole->text(), QStringLiteral("線全体を移動"));
        whole->setFocus();
        // Toggled with Space so the change goes through the widget's signals and reaches the form.
        QTest::keyClick(whole, Qt::Key_Space);
        EXPECT_TRUE(whole->isChecked());
        EXPECT_TRUE(dialog.Form().IsChecked(1215));
        Press(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(Points(As<CCLineItemBase>(Item())), (std::vector<QPointF>{{5, 5}, {15, 5}, {25, 5}}));
}

TEST_F(LocationDialogs, CommandIsOffForNoneOrSeveralSelectedItems)
{
    CCmdUI ui;
    // With nothing selected the command is still handled but reported as disabled.
    EXPECT_TRUE(Canvas().UpdateCommandUI(kCoordinates, ui));
    EXPECT_FALSE(ui.enabled);
    Put(Shape(CCTool::Rect, QRectF(0, 0, 50, 40)));
    Data().items.push_back(Shape(CCTool::Rect, QRectF(60, 0, 50, 40)));
    Data().items[1]->m_selected = true;
    Data().selection = {0, 1};
    ui = CCmdUI();
    Canvas().UpdateCommandUI(kCoordinates, ui);
    EXPECT_FALSE(ui.enabled);
    // A disabled command runs nothing and opens no dialog.
    EXPECT_FALSE(Canvas().OnCommand(kCoordinates));
}

TEST(GridItemDialog, RefusesCountsOutsideOneToSixtyFourThenAnswersTheCounts)
{
    QStringList messages;
    CUserMessage::ScopedHandler collect([&](const QString& text, CUserMessage::Icon) { messages << text; });
    bool driven = false;
    // Ask blocks in a modal loop. A zero-time timer set beforehand fires inside that loop once the
    // dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CGridItemDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "the grid dialog is not shown";
        // Set only once the dialog was found, so the check after Ask shows the lambda really drove
        // it.
        driven = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("格子"));
        EXPECT_EQ(dialog->Edit(1075)->text(), QStringLiteral("2"));
        // 65 is above the limit, so OK shows the message and leaves the dialog open.
        Type(*dialog, 1075, QStringLiteral("65"));
        Press(*dialog, QDialogButtonBox::Ok);
        EXPECT_EQ(messages, QStringList{QStringLiteral("1 から 64 までの整数を入力してください。")});
        Type(*dialog, 1075, QStringLiteral("4"));
        Type(*dialog, 1209, QStringLiteral("6"));
        Press(*dialog, QDialogButtonBox::Ok);
    });
    int columns = 2, rows = 2;
    // On OK, Ask writes the counts back through its references and answers true.
    EXPECT_TRUE(CGridItemDialog::Ask(nullptr, columns, rows));
    EXPECT_TRUE(driven);
    EXPECT_EQ(columns, 4);
    EXPECT_EQ(rows, 6);

    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CGridItemDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        Type(*dialog, 1075, QStringLiteral("9"));
        Press(*dialog, QDialogButtonBox::Cancel);
    });
    // On "キャンセル", Ask answers false and leaves the counts as they were: 4, not the typed 9.
    EXPECT_FALSE(CGridItemDialog::Ask(nullptr, columns, rows));
    EXPECT_EQ(columns, 4);
}

// The text after a row's edits ("列", "行", the arc's direction) sits right
// behind the row's last edit, however many edits the other rows have, and
// a long text does not widen the edit columns.
TEST(LocationDialogLayout, TextAfterTheEditsSitsBesideTheLastEdit)
{
    // Three forms whose rows carry text after their edits.
    const std::vector<std::pair<const char*, CLocationInfoForm>> forms = {
        {"arc", CLocationInfoForm::ForArc(QPointF(0, 0), QPointF(100, 0), 45.0)},
        {"grid item", CLocationInfoForm::ForItem(InfoOf(Shape(CCTool::Grid, QRectF(10, 20, 200, 100))))},
        {"grid counts", CLocationInfoForm::ForGridCounts(3, 4)},
    };
    for (const auto& [name, form] : forms) {
        SCOPED_TRACE(name);
        CLocationInfoDialog dialog(form);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog)) << "the dialog needs a display";
        int suffixes = 0;
        int line = 0;
        // Labels are named "suffix<row index>", and the index counts every row, including rows
        // without text.
        for (const CLocationInfoForm::Row& row : form.Rows()) {
            const int lastId = row.fields.back().id;
            QLineEdit* last = dialog.Edit(lastId);
            ASSERT_TRUE(last);
            if (!row.suffix.isEmpty()) {
                auto* label = dialog.findChild<QLabel*>(QStringLiteral("suffix%1").arg(line));
                ASSERT_TRUE(label) << qPrintable(row.suffix);
                EXPECT_EQ(label->text(), row.suffix);
                // The space between the edit's right edge and the label's left edge must be 0 to
                // 16 px.
                const int gap = label->geometry().left() - last->geometry().right();
                EXPECT_GE(gap, 0) << qPrintable(row.suffix);
                EXPECT_LE(gap, 16) << qPrintable(row.suffix);
                ++suffixes;
            }
            // Every edit is as wide as the first row's first edit.
            for (const CLocationInfoForm::Field& field : row.fields)
                EXPECT_NEAR(dialog.Edit(field.id)->width(), dialog.Edit(form.Rows().front().fields.front().id)->width(), 2);
            ++line;
        }
        // Each form must have at least one label, so the loop did check something.
        EXPECT_GE(suffixes, 1);
    }
}

} // namespace
