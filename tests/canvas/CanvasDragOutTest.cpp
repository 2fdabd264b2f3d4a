// Items dragged out of the canvas window: a move of the selection that leaves
// the program's window becomes a system drag carrying a copy of the selection
// (the drawing stays as it was), and items dropped in from another instance
// arrive as one undo step.

#include "ScopedPictureStore.h"
#include "TestSupport.h"

#include "archive/CArchive.h"
#include "canvas/CCanvasDropData.h"
#include "canvas/CPlexaCtrl.h"
#include "canvas/CPlexaView.h"
#include "colour/CCheckerBackground.h"
#include "document/CCDataGetter.h"
#include "document/CPlexaDoc.h"
#include "document/CUndoBuffer.h"
#include "items/CCRectItem.h"
#include "items/CGridSettings.h"
#include "model/CCData.h"
#include "output/CClipboardMimeData.h"
#include "platform/CClipboardFormats.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

std::shared_ptr<CCRectItem> FilledRect(const QRectF& frame)
{
    auto item = std::make_shared<CCRectItem>();
    item->SetFrame(frame);
    item->fillOn = true;
    item->fill = CCColorSpec::SolidColor(0xFF3366CCu);
    return item;
}

// What the drag-out runner saw of the drag it was handed.
struct CSeenDrag
{
    int count = 0;
    Qt::DropActions actions;
    QStringList formats;
    QByteArray items;               // the items format as another program reads it
    std::vector<QRectF> frames;     // the dragged items' frames
    bool dataOfThisProcess = false;
};

class CanvasDragOut : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGridSettings::Application().gridOn = false;
        // The canvas in a main window, as in the editor.
        auto background = std::make_shared<CCheckerBackground>();
        view = new CPlexaView(doc, background, 100.0);
        frame.setCentralWidget(view);
        frame.resize(700, 560);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame)) << "the canvas window needs a display";
        Canvas().setFocus();
        Data().width = 400;
        Data().height = 300;
        Data().items = {FilledRect(QRectF(40, 40, 60, 40)), FilledRect(QRectF(200, 100, 50, 50))};
        doc.UpdateAllViews(CPlexaDoc::HintReplaced);
        Canvas().UpdateScrollBars();
        Canvas().SetDragOutRunner([this](QDrag& drag, Qt::DropActions actions) {
            ++seen.count;
            seen.actions = actions;
            const QMimeData* mime = drag.mimeData();
            seen.formats = mime->formats();
            seen.items = mime->data(CClipboardFormats::kCDataMime);
            const auto* own = qobject_cast<const CCanvasItemMimeData*>(mime);
            seen.dataOfThisProcess = own && own->Source() == &doc;
            seen.frames.clear();
            if (own && own->Drawing()) {
                for (const auto& item : own->Drawing()->items)
                    seen.frames.push_back(item->GetBounds());
            }
            return Qt::CopyAction;
        });
    }
    void TearDown() override { CGridSettings::Application().gridOn = gridWas; }

    CPlexaCtrl& Canvas() const { return view->Canvas(); }
    QWidget* Port() const { return Canvas().viewport(); }
    CCData& Data() const { return *doc.GetData(); }
    int Steps() const { return doc.GetUndoBuffer()->GetCurrentPosition(); }
    QPoint At(double x, double y) const { return Canvas().CanvasToWindow(QPointF(x, y)).toPoint(); }
    QByteArray Bytes() { return StoreToBytes([this](CArchive& ar) { doc.Serialize(ar); }); }

    // A move with the left button held to a screen point (which may lie
    // outside every window).
    void MoveToGlobal(const QPoint& global, Qt::KeyboardModifiers mods)
    {
        const QPointF local = Port()->mapFromGlobal(QPointF(global));
        QMouseEvent event(QEvent::MouseMove, local, QPointF(global), Qt::NoButton, Qt::LeftButton, mods);
        QApplication::sendEvent(Port(), &event);
    }
    // A screen point left of the program's window.
    QPoint OutsideWindow() const { return frame.mapToGlobal(QPoint(-60, 80)); }

    bool gridWas = CGridSettings::Application().gridOn;
    CScopedStore store;
    CPlexaDoc doc;
    QMainWindow frame;
    CPlexaView* view = nullptr;   // owned by the frame
    CSeenDrag seen;
};

} // namespace

TEST_F(CanvasDragOut, MovingTheSelectionOutOfTheWindowDragsACopyAndLeavesTheDrawing)
{
    // A step undone before the drags stays there to be redone.
    Data().selection = {0};
    Data().SetFlagsFromSelection();
    doc.UpdateAllViews(CPlexaDoc::HintSelection);
    QTest::keyClick(&Canvas(), Qt::Key_Right);
    const QByteArray nudged = Bytes();
    doc.OnEditUndo();
    ASSERT_TRUE(doc.CanRedo());
    ASSERT_NE(Bytes(), nudged);

    for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        SCOPED_TRACE(mods.toInt());
        Data().selection = {1, 0};
        Data().SetFlagsFromSelection();
        doc.UpdateAllViews(CPlexaDoc::HintSelection);
        const QByteArray before = Bytes();
        const int steps = Steps();
        seen = CSeenDrag();

        QTest::mousePress(Port(), Qt::LeftButton, mods, At(70, 60));
        QTest::mouseMove(Port(), At(110, 90));
        QTest::mouseMove(Port(), At(150, 120));
        ASSERT_TRUE(doc.IsInChange()) << "the move inside the window has started";
        EXPECT_EQ(seen.count, 0);
        MoveToGlobal(OutsideWindow(), mods);

        ASSERT_EQ(seen.count, 1);
        EXPECT_EQ(seen.actions, Qt::DropActions(Qt::CopyAction));
        EXPECT_TRUE(seen.dataOfThisProcess);
        for (const QString& format : {CClipboardFormats::kCDataMime, CClipboardMimeData::kPngMime,
                                      CClipboardMimeData::kSvgMime, QStringLiteral("text/uri-list")})
            EXPECT_TRUE(seen.formats.contains(format)) << qPrintable(format);
        // The copy holds the selection where it was before the drag, in
        // selection order.
        const std::vector<QRectF> frames{Data().items[1]->GetBounds(), Data().items[0]->GetBounds()};
        EXPECT_EQ(seen.frames, frames);
        EXPECT_FALSE(seen.items.isEmpty());

        // The drawing and its history are as before the press; the release
        // that follows belongs to no gesture.
        EXPECT_FALSE(doc.IsInChange());
        EXPECT_FALSE(Canvas().Gesture().IsActive());
        EXPECT_EQ(Bytes(), before);
        EXPECT_EQ(Steps(), steps);
        EXPECT_TRUE(doc.CanRedo());
        QTest::mouseRelease(Port(), Qt::LeftButton, mods, At(150, 120));
        EXPECT_EQ(Bytes(), before);
        EXPECT_EQ(Steps(), steps);
    }
    doc.OnEditRedo();
    EXPECT_EQ(Bytes(), nudged);
}

// A move that left the window and came back: released over its own canvas it
// is the move (with Ctrl the copy) it began as, one undo step, nothing dropped
// as a new item.
TEST_F(CanvasDragOut, ADragThatComesBackToItsCanvasIsThePlainMoveItBeganAs)
{
    struct Case
    {
        Qt::KeyboardModifiers mods;
        size_t items;
    };
    for (const Case& c : {Case{Qt::NoModifier, 2}, Case{Qt::ControlModifier, 3}}) {
        SCOPED_TRACE(c.mods.toInt());
        Data().items = {FilledRect(QRectF(40, 40, 60, 40)), FilledRect(QRectF(200, 100, 50, 50))};
        Data().selection = {0};
        Data().SetFlagsFromSelection();
        doc.UpdateAllViews(CPlexaDoc::HintReplaced);
        const QByteArray before = Bytes();
        const int steps = Steps();
        // The runner plays the system's drag loop: the pointer comes back
        // and is released over the canvas, 60 and 50 pixels from the press.
        Canvas().SetDragOutRunner([&](QDrag& drag, Qt::DropActions actions) {
            const QPointF at = At(130, 110);
            QDragEnterEvent enter(at.toPoint(), actions, drag.mimeData(), Qt::LeftButton, c.mods);
            QApplication::sendEvent(Port(), &enter);
            EXPECT_TRUE(enter.isAccepted());
            QDropEvent drop(at, actions, drag.mimeData(), Qt::NoButton, c.mods);
            QApplication::sendEvent(Port(), &drop);
            EXPECT_TRUE(drop.isAccepted());
            return drop.dropAction();
        });
        QTest::mousePress(Port(), Qt::LeftButton, c.mods, At(70, 60));
        QTest::mouseMove(Port(), At(110, 90));
        MoveToGlobal(OutsideWindow(), c.mods);
        QTest::mouseRelease(Port(), Qt::LeftButton, c.mods, At(130, 110));

        EXPECT_FALSE(doc.IsInChange());
        ASSERT_EQ(Data().items.size(), c.items);
        const auto frame = [this](size_t i) { return static_cast<const CCRectItem&>(*Data().items[i]).GetFrame(); };
        ASSERT_EQ(Data().selection.size(), 1u);
        EXPECT_EQ(frame(size_t(Data().selection.front())), QRectF(100, 90, 60, 40)) << "moved by the pointer's travel";
        if (c.items == 3) {
            EXPECT_EQ(frame(0), QRectF(40, 40, 60, 40)) << "the copy's original stays";
        }
        EXPECT_EQ(Steps(), steps + 1);
        doc.OnEditUndo();
        EXPECT_EQ(Bytes(), before);
    }
}

TEST_F(CanvasDragOut, OnlyAMoveOfTheSelectionLeavesAsADrag)
{
    // A rubber band and a right-button drag stay with the window when the
    // pointer leaves it.
    struct Case
    {
        const char* name;
        QPoint press;
        Qt::MouseButton button;
    };
    const Case cases[] = {
        {"rubber band", At(300, 250), Qt::LeftButton},
        {"right button", At(70, 60), Qt::RightButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mousePress(Port(), c.button, {}, c.press);
        QMouseEvent event(QEvent::MouseMove, Port()->mapFromGlobal(QPointF(OutsideWindow())),
                          QPointF(OutsideWindow()), Qt::NoButton, c.button, Qt::NoModifier);
        QApplication::sendEvent(Port(), &event);
        EXPECT_EQ(seen.count, 0);
        EXPECT_TRUE(Canvas().Gesture().IsActive());
        // Leave the right-button drag by Escape: its menu would wait for an answer.
        QTest::keyClick(&Canvas(), Qt::Key_Escape);
        QTest::mouseRelease(Port(), c.button, {}, c.press);
    }
}

TEST_F(CanvasDragOut, ItemsFromAnotherInstanceDropAsOneCopyStep)
{
    // What another instance's drag delivers: the formats as bytes, in data of
    // no class of this process, offering only a copy.
    CCData other;
    other.width = 400;
    other.height = 300;
    other.items = {FilledRect(QRectF(10, 200, 30, 30)), FilledRect(QRectF(60, 210, 20, 20))};
    other.selection = {0, 1};
    other.SetFlagsFromSelection();
    CClipboardMimeData source(CClipboardMimeData::BuildClipboardData(other, false), QString());
    QMimeData delivered;
    delivered.setData(CClipboardFormats::kCDataMime, source.data(CClipboardFormats::kCDataMime));
    delivered.setData(CClipboardMimeData::kPngMime, source.data(CClipboardMimeData::kPngMime));
    const int steps = Steps();
    const QPoint at = At(300, 200);

    QDragEnterEvent enter(at, Qt::CopyAction, &delivered, Qt::LeftButton, {});
    QApplication::sendEvent(Port(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction) << "the source offers nothing but a copy";
    QDropEvent drop(QPointF(at), Qt::CopyAction, &delivered, Qt::LeftButton, {});
    QApplication::sendEvent(Port(), &drop);
    ASSERT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);

    // The items, not the picture, came in: on top, selected, where they were
    // copied from, as one undo step.
    ASSERT_EQ(Data().items.size(), 4u);
    EXPECT_EQ(Data().items[2]->GetBounds(), other.items[0]->GetBounds());
    EXPECT_EQ(Data().items[3]->GetBounds(), other.items[1]->GetBounds());
    EXPECT_EQ(Data().selection, (std::vector<int>{2, 3}));
    EXPECT_EQ(Steps(), steps + 1);
    doc.OnEditUndo();
    EXPECT_EQ(Data().items.size(), 2u);
}
