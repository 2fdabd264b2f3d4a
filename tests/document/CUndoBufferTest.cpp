/*
 * Tests CUndoBuffer's history of drawing snapshots. The constructor's drawing is position 0. Push
 * appends a new current snapshot that shares its items with the previous one and drops any redo
 * tail. Undo and Redo move the position and stop at either end, and MarkSaved records the position
 * IsModified compares against. TakeBackPush undoes a push and gives back what it dropped only if
 * nothing moved in between. Moving through history also hands item editing states back and trims
 * the render cache to the pictures in use.
 */
#include "DocTestItems.h"

#include "document/CUndoBuffer.h"
#include "model/CCData.h"

#include <gtest/gtest.h>

using plexa::test::CTestItem;

namespace {

// Shares the given item pointers instead of cloning them, so a test can compare snapshot items
// with the originals by identity.
std::shared_ptr<CCData> DrawingWith(std::initializer_list<std::shared_ptr<CCItem>> items)
{
    auto data = std::make_shared<CCData>();
    data->items = items;
    return data;
}

} // namespace

TEST(CUndoBuffer, PushCopiesShallowlyAndMovesThroughHistory)
{
    auto item = CTestItem::Make(0, 0, 5, 5);
    CUndoBuffer buffer(DrawingWith({item}));
    // With only the constructor's snapshot there is nothing to undo, and the buffer starts
    // unmodified.
    const std::shared_ptr<CCData> first = buffer.GetCurrent();
    EXPECT_FALSE(buffer.CanUndo());
    EXPECT_FALSE(buffer.IsModified());

    // The new snapshot holds the same item pointers as the one before. A change made through it
    // must not alter a shared item in place, or the earlier snapshot would see it too.
    const std::shared_ptr<CCData> second = buffer.Push();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->items[0], item) << "items are shared, not copied";
    EXPECT_EQ(buffer.GetCurrentPosition(), 1);
    EXPECT_TRUE(buffer.IsModified());

    // Undo and Redo return the snapshot they land on. Repeating either at the end of the history
    // returns the same snapshot instead of failing.
    EXPECT_EQ(buffer.Undo(), first);
    EXPECT_EQ(buffer.Undo(), first) << "undo at the start changes nothing";
    EXPECT_TRUE(buffer.CanRedo());
    EXPECT_EQ(buffer.Redo(), second);
    EXPECT_EQ(buffer.Redo(), second);
}

TEST(CUndoBuffer, PushDropsTheRedoTail)
{
    CUndoBuffer buffer(std::make_shared<CCData>());
    // Trace: pushes give positions 0, 1, 2. Undo goes back to 1, and the next push replaces
    // position 2, so the count stays 3 and the snapshot returned by the second push is gone.
    buffer.Push();
    const std::shared_ptr<CCData> dropped = buffer.Push();
    buffer.Undo();
    buffer.Push();
    EXPECT_EQ(buffer.GetCount(), 3);
    EXPECT_FALSE(buffer.CanRedo());
    EXPECT_NE(buffer.GetCurrent(), dropped);
}

// A change abandoned before it changed anything (items dragged out of the
// window as a copy) gives back the redo tail and the saved position its push
// dropped, but only while nothing else has moved through the history.
TEST(CUndoBuffer, TakingBackAPushGivesBackWhatItDropped)
{
    // What may happen between the push and its take-back: nothing, a round trip through history,
    // or a save.
    enum class Between { Nothing, UndoAndRedo, Save };
    for (const Between between : {Between::Nothing, Between::UndoAndRedo, Between::Save}) {
        SCOPED_TRACE(static_cast<int>(between));
        CUndoBuffer buffer(std::make_shared<CCData>());
        // Positions: 0 is the initial drawing, 1 is first, 2 is second and is saved. Two undos
        // return to 0, and the next push drops first, second and saved position 2.
        const std::shared_ptr<CCData> first = buffer.Push();
        const std::shared_ptr<CCData> second = buffer.Push();
        buffer.MarkSaved();
        buffer.Undo();
        buffer.Undo();
        buffer.Push();
        ASSERT_FALSE(buffer.CanRedo());
        if (between == Between::UndoAndRedo) {
            buffer.Undo();
            buffer.Redo();
        } else if (between == Between::Save) {
            buffer.MarkSaved();
        }
        // TakeBackPush succeeds in all three cases and returns to position 0.
        ASSERT_TRUE(buffer.TakeBackPush());
        EXPECT_EQ(buffer.GetCurrentPosition(), 0);
        // Only when nothing happened are the dropped snapshots and saved position 2 restored, so
        // redo walks to first and then second and the drawing is unmodified again.
        if (between == Between::Nothing) {
            ASSERT_EQ(buffer.GetCount(), 3);
            EXPECT_EQ(buffer.GetSnapshot(1), first);
            EXPECT_EQ(buffer.GetSnapshot(2), second);
            EXPECT_EQ(buffer.GetSavedPosition(), 2);
            EXPECT_EQ(buffer.Redo(), first);
            EXPECT_EQ(buffer.Redo(), second);
            EXPECT_FALSE(buffer.IsModified());
        } else {
            EXPECT_EQ(buffer.GetCount(), 1);
            EXPECT_FALSE(buffer.CanRedo());
            EXPECT_EQ(buffer.GetSavedPosition(), -1);
        }
    }
}

TEST(CUndoBuffer, SavedStateLostForGoodWhenOverwritten)
{
    CUndoBuffer buffer(std::make_shared<CCData>());
    buffer.Push();
    buffer.MarkSaved();
    EXPECT_FALSE(buffer.IsModified());
    buffer.Undo();
    EXPECT_TRUE(buffer.IsModified());
    // Trace: push gives 1, which is saved; undo to 0; this push replaces 1.
    buffer.Push();   // the saved snapshot is gone
    EXPECT_EQ(buffer.GetSavedPosition(), -1);
    // With the saved position at -1, no position counts as unmodified, whether Undo stops at 0 or
    // Redo returns to 1.
    for (int i = 0; i < 3; ++i) {
        buffer.Undo();
        EXPECT_TRUE(buffer.IsModified());
    }
    buffer.Redo();
    EXPECT_TRUE(buffer.IsModified());
}

TEST(CUndoBuffer, EditingStatesAreKeptWhenLeavingAndHandedBackWhenReturning)
{
    auto item = CTestItem::Make(0, 0, 5, 5);
    CUndoBuffer buffer(DrawingWith({item}));
    auto atStart = std::make_shared<plexa::test::CTestEditingState>(1);
    // Push records the editing state each item reports at that moment: caret 1 here.
    item->editingState = atStart;
    buffer.Push();
    auto later = std::make_shared<plexa::test::CTestEditingState>(2);
    item->editingState = later;

    // Undo keeps the state the item has on leaving (caret 2) and hands back the one recorded at
    // push. Redo then hands back the kept one.
    buffer.Undo();
    EXPECT_EQ(item->restoredState, atStart);
    buffer.Redo();
    EXPECT_EQ(item->restoredState, later);
}

TEST(CUndoBuffer, CachesKeepOnlyPicturesOfTheCurrentDrawing)
{
    auto withPicture = CTestItem::Make(0, 0, 5, 5);
    // Ids 7 and 8 come from the item's CollectPictureIds; id 99 belongs to no item.
    withPicture->pictureIds = {7, 8};
    CUndoBuffer buffer(DrawingWith({withPicture}));
    QList<qint64> reported;
    buffer.SetPicturesInUseHandler([&reported](const QList<qint64>& ids) { reported = ids; });

    CNCacheMan& cache = buffer.GetRenderCache();
    cache.Store(7, {10, 10, 100, QImage(10, 10, QImage::Format_ARGB32)});
    cache.Store(99, {10, 10, 100, QImage(10, 10, QImage::Format_ARGB32)});

    // Push reports the pictures of the drawing current at that moment, {7, 8}, and drops cached
    // renderings of other ids, so 99 goes and 7 stays.
    buffer.Push();
    buffer.GetCurrent()->items.clear();   // the change removed the picture
    EXPECT_EQ(reported, (QList<qint64>{7, 8}));
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_FALSE(cache.Lookup(7, 10, 10, 100).isNull());
    // A rendering is found only under the same id and the same three values it was stored with, so
    // a lookup with 50 misses the entry stored with 100.
    EXPECT_TRUE(cache.Lookup(7, 10, 10, 50).isNull()) << "another zoom needs a new rendering";

    // The round trip lands on the snapshot whose items were cleared, so nothing is reported and
    // every cached rendering is dropped.
    buffer.Undo();
    buffer.Redo();
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_EQ(cache.Count(), 0u);
    // Two calls to NewId give different ids.
    EXPECT_NE(cache.NewId(), cache.NewId());
}
