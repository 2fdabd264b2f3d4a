#pragma once

// The fixture of the tests that drive a real canvas window: a 700 × 560
// CPlexaView on a real document, shown, exposed and focused, with the
// helpers every such test uses to place items and read the result back.

#include "ScopedPictureStore.h"
#include "TestSupport.h"

#include "archive/CArchive.h"
#include "canvas/CPlexaCtrl.h"
#include "canvas/CPlexaView.h"
#include "colour/CCheckerBackground.h"
#include "document/CPlexaDoc.h"
#include "document/CUndoBuffer.h"
#include "items/CCKind.h"
#include "items/CCRectItemBase.h"
#include "items/CGridSettings.h"
#include "model/CCData.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <memory>
#include <vector>
#include <gtest/gtest.h>

class CanvasViewTest : public ::testing::Test
{
protected:
    // `gridOn`: the application's grid switch while the test runs; the whole
    // grid setting is restored after it.
    explicit CanvasViewTest(bool gridOn = false) : m_gridOn(gridOn) {}

    void SetUp() override
    {
        CGridSettings::Application().gridOn = m_gridOn;
        view = std::make_unique<CPlexaView>(doc, std::make_shared<CCheckerBackground>(), 100.0);
        view->resize(700, 560);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get())) << "the canvas window needs a display";
        Canvas().setFocus();
    }
    void TearDown() override { CGridSettings::Application() = m_savedGrid; }

    CPlexaCtrl& Canvas() const { return view->Canvas(); }
    QWidget* Port() const { return Canvas().viewport(); }
    CCData& Data() const { return *doc.GetData(); }
    int Steps() const { return doc.GetUndoBuffer()->GetCurrentPosition(); }
    QByteArray Bytes() { return plexa::test::StoreToBytes([this](CArchive& ar) { doc.Serialize(ar); }); }

    // The window pixel showing canvas point (x, y).
    QPoint At(double x, double y) const { return Canvas().CanvasToWindow(QPointF(x, y)).toPoint(); }

    // Appends `item` to the drawing without an undo step; answers its index.
    int Add(std::shared_ptr<CCItem> item)
    {
        Data().items.push_back(std::move(item));
        return static_cast<int>(Data().items.size()) - 1;
    }
    void Select(std::vector<int> selection)
    {
        Data().selection = std::move(selection);
        Data().SetFlagsFromSelection();
        doc.UpdateAllViews(CPlexaDoc::HintSelection);
    }
    // The frame of a rectangle-based item, or an empty rectangle for any other.
    QRectF FrameOf(int index) const
    {
        const auto* item = KindCast<CCRectItemBase>(Data().items.at(size_t(index)).get());
        return item ? item->GetFrame() : QRectF();
    }
    // The mouse as the user works it: press, move with the button held
    // (QTest keeps the pressed button), release, and a whole drag.
    void Press(QPoint p, Qt::KeyboardModifiers mods = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(Port(), button, mods, p);
    }
    void Move(QPoint p, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseEvent(QTest::MouseMove, Port(), Qt::NoButton, mods, p);
    }
    void Release(QPoint p, Qt::KeyboardModifiers mods = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(Port(), button, mods, p);
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        Press(from, mods, button);
        Move((from + to) / 2, mods);
        Move(to, mods);
        Release(to, mods, button);
    }
    // Keys and typing as the canvas gets them: a key click, one key event
    // carrying `text` (as an input of characters the keyboard has no key for
    // sends it), and an input-method event with a preedit and a commit.
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(&Canvas(), key, mods); }
    void SendText(const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(&Canvas(), &press);
    }
    void SendInputMethod(const QString& preedit, const QString& commit = QString())
    {
        QInputMethodEvent event(preedit, {});
        if (!commit.isEmpty())
            event.setCommitString(commit);
        QApplication::sendEvent(&Canvas(), &event);
    }
    // A move with no button held (QTest only moves the cursor then).
    void Hover(QPoint p)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(p), Port()->mapToGlobal(QPointF(p)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Port(), &event);
    }

    CGridSettings m_savedGrid = CGridSettings::Application();
    bool m_gridOn;
    plexa::test::CScopedStore store;
    CPlexaDoc doc;
    std::unique_ptr<CPlexaView> view;
};
