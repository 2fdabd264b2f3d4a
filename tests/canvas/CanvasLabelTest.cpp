// Labels typed into shapes in the real canvas window: starting with a
// double-click, F2, Enter, plain typing or a composition; the same keys,
// mouse, clipboard, undo and input method handling as a text box; the text
// panel's styles; and what is saved.

#include "CanvasViewTest.h"

#include "archive/CArchive.h"
#include "canvas/CPlexaCtrl.h"
#include "canvas/CPlexaView.h"
#include "document/CPlexaDoc.h"
#include "items/CCItemLabel.h"
#include "items/CCRectItem.h"
#include "items/CIPUP.h"
#include "model/CCData.h"
#include "platform/CCommandIds.h"
#include "text/CCLabelText.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

std::shared_ptr<CCRectItem> Rect(const QRectF& frame)
{
    auto item = std::make_shared<CCRectItem>();
    item->SetFrame(frame);
    return item;
}

class CanvasLabel : public CanvasViewTest
{
protected:
    void SetUp() override
    {
        CanvasViewTest::SetUp();
        QApplication::setActiveWindow(view.get());
        Canvas().setFocus();
        Data().items.clear();
        Add(Rect(QRectF(100, 100, 160, 80)));
        Select({0});
        doc.UpdateAllViews(CPlexaDoc::HintReplaced);
    }

    const CCItem& Box() const { return *Data().items.at(0); }
    QString LabelText() const { return Box().Label() ? Box().Label()->GetText() : QString(); }
    CCLabelBody* Body() const
    {
        const auto* label = dynamic_cast<const CCLabelText*>(Box().Label().get());
        return label ? label->TextBody().get() : nullptr;
    }
};

} // namespace

TEST_F(CanvasLabel, ADoubleClickPutsACaretInTheShapeAndTypingIsOneUndoStep)
{
    QTest::mouseClick(Port(), Qt::LeftButton, {}, At(180, 140));
    QTest::mouseDClick(Port(), Qt::LeftButton, {}, At(180, 140));
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, At(180, 140));   // QTest leaves it down
    ASSERT_TRUE(Box().IsEditingLabel());
    EXPECT_TRUE(Canvas().IsCaretShown());
    const int steps = Steps();
    QTest::keyClicks(&Canvas(), QStringLiteral("ok "));
    SendText(QStringLiteral("承認待ち"));
    EXPECT_EQ(LabelText(), QStringLiteral("ok 承認待ち"));
    EXPECT_EQ(Steps(), steps + 1);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(LabelText(), QStringLiteral("ok 承認待"));
    EXPECT_EQ(Steps(), steps + 2);
    // The caret keys and a selection by keys work as in a text box.
    Key(Qt::Key_Home);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Body()->SelectedText(), QStringLiteral("ok"));
    SendText(QStringLiteral("NG"));
    EXPECT_EQ(LabelText(), QStringLiteral("NG 承認待"));

    // Escape takes the caret away; the label stays, centred in the shape.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Box().IsEditingLabel());
    EXPECT_FALSE(Canvas().IsCaretShown());
    EXPECT_EQ(Data().selection, std::vector<int>{0});
    EXPECT_NEAR(Box().LabelBounds().center().x(), 180.0, 1.0);
    EXPECT_NEAR(Box().LabelBounds().center().y(), 140.0, 2.0);

    doc.OnEditUndo();
    EXPECT_EQ(LabelText(), QStringLiteral("ok 承認待"));
    doc.OnEditUndo();
    doc.OnEditUndo();
    doc.OnEditUndo();
    EXPECT_TRUE(LabelText().isEmpty());
    EXPECT_EQ(Data().items.size(), 1u);
}

TEST_F(CanvasLabel, F2EnterOrPlainTypingStartTheLabelOfTheSelectedShape)
{
    Key(Qt::Key_F2);
    ASSERT_TRUE(Box().IsEditingLabel());
    Key(Qt::Key_Escape);
    Key(Qt::Key_Return);
    ASSERT_TRUE(Box().IsEditingLabel());
    EXPECT_TRUE(LabelText().isEmpty()) << "Enter starts the label, it types no break";
    Key(Qt::Key_Escape);
    QTest::keyClicks(&Canvas(), QStringLiteral("a"));
    EXPECT_TRUE(Box().IsEditingLabel());
    EXPECT_EQ(LabelText(), QStringLiteral("a"));
    // Typing on: the caret was at the end; Enter now breaks the paragraph.
    Key(Qt::Key_Return);
    QTest::keyClicks(&Canvas(), QStringLiteral("b"));
    EXPECT_EQ(LabelText(), QStringLiteral("a\r\nb"));

    // The saved drawing holds it and reads back.
    const QByteArray bytes = Bytes();
    CPlexaDoc other;
    ASSERT_TRUE(LoadFromBytes(bytes, [&](CArchive& ar) { other.Serialize(ar); }));
    ASSERT_TRUE(other.GetData()->items.at(0)->Label());
    EXPECT_EQ(other.GetData()->items.at(0)->Label()->GetText(), QStringLiteral("a\r\nb"));
}

TEST_F(CanvasLabel, ACompositionIntoASelectedShapeStandsAtTheCaretAndCommitsOnce)
{
    EXPECT_TRUE(Canvas().inputMethodQuery(Qt::ImEnabled).toBool()) << "a selected shape takes composed text";
    const int steps = Steps();
    SendInputMethod(QStringLiteral("しょうにん"));
    ASSERT_TRUE(Box().IsEditingLabel());
    EXPECT_TRUE(Canvas().IsComposing());
    EXPECT_TRUE(LabelText().isEmpty());
    // The candidate window opens at the caret, inside the shape.
    const QRect cursor = Canvas().inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QPoint inShape = Canvas().viewport()->mapTo(&Canvas(), At(180, 140));
    EXPECT_LE(std::abs(cursor.center().x() - inShape.x()), 4);
    EXPECT_LE(std::abs(cursor.center().y() - inShape.y()), 16);
    SendInputMethod(QString(), QStringLiteral("承認"));
    EXPECT_EQ(LabelText(), QStringLiteral("承認"));
    SendInputMethod(QStringLiteral("まち"));
    SendInputMethod(QString(), QStringLiteral("待ち"));
    EXPECT_EQ(LabelText(), QStringLiteral("承認待ち"));
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_GT(Canvas().inputMethodQuery(Qt::ImCursorRectangle).toRect().x(), cursor.x());
    EXPECT_EQ(Canvas().inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("承認待ち"));
}

TEST_F(CanvasLabel, TheMouseSelectsInTheLabelAndTheClipboardTakesItsParagraphs)
{
    Key(Qt::Key_F2);
    SendText(QStringLiteral("alpha beta gamma delta epsilon"));
    ASSERT_GT(Body()->lines.size(), 1u) << "the text wraps in the shape";
    // A double-click on a word selects it; a click elsewhere in the text places the caret.
    const QRectF first(Body()->lines[0]->origin, Body()->lines[0]->box.size());
    QTest::mouseClick(Port(), Qt::LeftButton, {}, At(first.left() + 8, first.center().y()));
    QTest::mouseDClick(Port(), Qt::LeftButton, {}, At(first.left() + 8, first.center().y()));
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, At(first.left() + 8, first.center().y()));
    ASSERT_TRUE(Box().IsEditingLabel());
    EXPECT_EQ(Body()->SelectedText(), QStringLiteral("alpha"));
    // Dragging from the start to the second row selects across the wrap
    // (from outside the selection: a press inside it drags the text out).
    Key(Qt::Key_End);
    const QRectF second(Body()->lines[1]->origin, Body()->lines[1]->box.size());
    Drag(At(first.left() + 1, first.center().y()), At(second.right() - 1, second.center().y()));
    ASSERT_TRUE(Canvas().OnCommand(CCommandIds::ID_EDIT_COPY));
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("alpha beta"))) << copied.toStdString();
    EXPECT_FALSE(copied.contains(u'\n'));
    // Paste goes in at the caret; the shape stays the same item.
    Key(Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(Canvas().OnCommand(CCommandIds::ID_EDIT_PASTE));
    EXPECT_EQ(LabelText(), QStringLiteral("alpha beta gamma delta epsilon") + copied);
    EXPECT_TRUE(IsKind<CCRectItem>(Box()));
    // A click outside the shape ends the caret.
    QTest::mouseClick(Port(), Qt::LeftButton, {}, At(500, 400));
    EXPECT_FALSE(Canvas().IsCaretShown());
}

TEST_F(CanvasLabel, TheTextPanelStylesTheLabelWhileItShowsItsCaret)
{
    Key(Qt::Key_F2);
    SendText(QStringLiteral("abc"));
    const auto items = doc.GetItemsForPropertyPanels();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(IsKind<CCTextItem>(*items[0]));
    Key(Qt::Key_Home);
    Key(Qt::Key_End, Qt::ShiftModifier);
    CIPUP_TextItem size;
    size.changeKind = CCChangeKind::FontSize;
    size.fieldMask = CIPUP_TextItem::FontSize;
    size.fontSize = 4000.0f;
    doc.ApplyPropertyUpdate(size);
    EXPECT_FLOAT_EQ(Body()->lines[0]->runs[0]->style->fontSize, 4000.0f);
    CIPUP_TextItem top;
    top.fieldMask = CIPUP_TextItem::VerticalAlignment | CIPUP_TextItem::LabelMargin;
    top.verticalAlignment = CCLabelText::AlignTop;
    top.labelMargin = 10.0f;
    doc.ApplyPropertyUpdate(top);
    EXPECT_NEAR(Box().LabelBounds().top(), 110.0, 2.0);
    EXPECT_EQ(LabelText(), QStringLiteral("abc"));
}
