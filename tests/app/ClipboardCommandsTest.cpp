/*
 * Exercises CClipboardCommands on a document holding two rectangles, using the system clipboard
 * and an application store in a temporary directory. SetUp creates and registers the store, clears
 * the clipboard and builds the drawing with nothing selected. TearDown clears the clipboard and
 * unregisters the store, so no test sees another's data. The commands object gets the document,
 * the clipboard, a 400x300 viewport size and a pixel limit, and Enabled asks it for a command's UI
 * state.
 */
#include "app/CClipboardCommands.h"
#include "platform/CCommandIds.h"
#include "document/CPlexaDoc.h"
#include "items/CCRectItem.h"
#include "items/CNBMSMan.h"
#include "model/CCData.h"
#include "output/CClipboardMimeData.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds a rectangle item with its frame set, for use in the drawings.
std::shared_ptr<CCRectItem> Rect(float x, float y, float w, float h)
{
    auto item = std::make_shared<CCRectItem>();
    item->SetFrame(QRectF(x, y, w, h));
    return item;
}

class ClipboardCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        m_store = std::make_unique<CNBMSMan>(m_temp.path());
        // The store is registered before any command runs and unregistered in TearDown, which runs
        // before m_store is destroyed.
        CNBMSMan::SetApplicationStore(m_store.get());
        QGuiApplication::clipboard()->clear();
        CCData& data = *m_doc.GetData();
        data.items = {Rect(10, 10, 40, 30), Rect(100, 100, 20, 20)};
        // Nothing starts selected; SetFlagsFromSelection brings the items' selected flags in line
        // with the empty list.
        data.selection.clear();
        data.SetFlagsFromSelection();
    }
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        CNBMSMan::SetApplicationStore(nullptr);
    }

    bool Enabled(int id)
    {
        CCmdUI ui;
        // UpdateCommandUI must claim the id; the test then reads the enabled flag it filled in.
        EXPECT_TRUE(m_commands.UpdateCommandUI(id, ui));
        return ui.enabled;
    }
    void Select(std::vector<int> indices)
    {
        CCData& data = *m_doc.GetData();
        data.ClearSelection();
        // The new index list replaces the old one, and the item flags are then set from it.
        data.selection = std::move(indices);
        data.SetFlagsFromSelection();
    }

    QTemporaryDir m_temp;
    std::unique_ptr<CNBMSMan> m_store;
    CPlexaDoc m_doc;
    // Member order matters here: m_doc is declared before m_commands, which takes a reference to
    // it, so the document is built first.
    CClipboardCommands m_commands{m_doc, *QGuiApplication::clipboard(), [] { return QSize(400, 300); },
                                  [] { return qint64(256000000); }};
};

TEST_F(ClipboardCommandsTest, EnablingFollowsTheSelectionAndTheClipboard)
{
    EXPECT_FALSE(Enabled(CCommandIds::ID_EDIT_COPY));
    EXPECT_FALSE(Enabled(CCommandIds::ID_EDIT_CUT));
    EXPECT_TRUE(Enabled(CCommandIds::ID_COPY_WHOLE_CANVAS));
    EXPECT_FALSE(Enabled(CCommandIds::ID_EDIT_PASTE));

    Select({0});
    EXPECT_TRUE(Enabled(CCommandIds::ID_EDIT_COPY));
    EXPECT_TRUE(Enabled(CCommandIds::ID_EDIT_CUT));

    // Clipboard data in a format the commands cannot read leaves paste disabled, while plain text
    // enables it. The clipboard takes ownership of the QMimeData.
    auto* unreadable = new QMimeData;
    unreadable->setData(QStringLiteral("application/x-unknown"), "x");
    QGuiApplication::clipboard()->setMimeData(unreadable);
    EXPECT_FALSE(Enabled(CCommandIds::ID_EDIT_PASTE));
    QGuiApplication::clipboard()->setText(QStringLiteral("テキスト"));
    EXPECT_TRUE(Enabled(CCommandIds::ID_EDIT_PASTE));
}

TEST_F(ClipboardCommandsTest, CopyPasteAddsShiftedCopiesAsOneUndoStep)
{
    // Selection {1, 0} sets the paste order: copies are appended in selection order, so the copy
    // of item 1 lands at index 2.
    Select({1, 0});
    ASSERT_TRUE(m_commands.OnCommand(CCommandIds::ID_EDIT_COPY));
    ASSERT_TRUE(m_commands.LastCopy());
    EXPECT_TRUE(qobject_cast<const CClipboardMimeData*>(QGuiApplication::clipboard()->mimeData()));

    ASSERT_TRUE(m_commands.OnCommand(CCommandIds::ID_EDIT_PASTE));
    const CCData& data = *m_doc.GetData();
    ASSERT_EQ(data.items.size(), 4u);
    // Selection order of the copy, on top, selected, moved off the originals.
    EXPECT_EQ(data.items[2]->GetBounds(), QRectF(120, 120, 20, 20));
    EXPECT_EQ(data.items[3]->GetBounds(), QRectF(30, 30, 40, 30));
    EXPECT_EQ(data.selection, (std::vector<int>{2, 3}));
    EXPECT_FALSE(data.items[0]->m_selected);

    // A single undo removes both pasted copies.
    m_doc.OnEditUndo();
    EXPECT_EQ(m_doc.GetData()->items.size(), 2u);
}

TEST_F(ClipboardCommandsTest, CutRemovesTheSelectionAsOneUndoStepAndPasteBringsItBack)
{
    Select({0});
    ASSERT_TRUE(m_commands.OnCommand(CCommandIds::ID_EDIT_CUT));
    ASSERT_EQ(m_doc.GetData()->items.size(), 1u);
    ASSERT_TRUE(m_commands.OnCommand(CCommandIds::ID_EDIT_PASTE));
    ASSERT_EQ(m_doc.GetData()->items.size(), 2u);
    // Nothing lies there any more, so the item comes back where it was.
    EXPECT_EQ(m_doc.GetData()->items[1]->GetBounds(), QRectF(10, 10, 40, 30));

    // The first undo steps back over the paste, and the second over the cut.
    m_doc.OnEditUndo();
    EXPECT_EQ(m_doc.GetData()->items.size(), 1u);
    m_doc.OnEditUndo();
    EXPECT_EQ(m_doc.GetData()->items.size(), 2u);
}

TEST_F(ClipboardCommandsTest, CopyWholeCanvasPastesOneInsetItemAtTheVisibleCentre)
{
    ASSERT_TRUE(m_commands.OnCommand(CCommandIds::ID_COPY_WHOLE_CANVAS));
    ASSERT_TRUE(m_commands.OnCommand(CCommandIds::ID_EDIT_PASTE));
    const CCData& data = *m_doc.GetData();
    ASSERT_EQ(data.items.size(), 3u);
    // The window shows (-0.5, -0.5, 400, 300) of the canvas.
    EXPECT_EQ(CClipboardCommands::PastePoint(data, QSize(400, 300)), QPointF(199.5, 149.5));
    // The pasted picture is centred on that point to within half a pixel.
    const QRectF bounds = data.items[2]->GetBounds();
    EXPECT_NEAR(bounds.center().x(), 199.5, 0.5);
    EXPECT_NEAR(bounds.center().y(), 149.5, 0.5);
}

} // namespace
