/*
 * Exercises how a bitmap item answers the pointer: hit tests against its transparency mask and its
 * handles, and handle drags. A handle drag first proposes a pending frame in the hit result and
 * only changes the item when applied. Placement of a new picture is checked both by dragging and
 * by a plain click. The fixture turns the application grid off for each test and restores it
 * afterwards, since the grid is shared state that would otherwise snap every coordinate.
 */
#include "PictureTestSupport.h"

#include "items/CAllocationModeData_ImageItem.h"
#include "items/CCBitmapItem.h"
#include "items/CGridSettings.h"
#include "items/CHitTestResultImageItem.h"
#include "items/COnDragResultItem.h"
#include "items/COnMouseSelectResultItem.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

// A picture of w x h: the top-left quarter opaque, the rest clear.
QImage CornerPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, Qt::black);
    return image;
}

class ImageInteractionTest : public testing::Test
{
protected:
    // CGridSettings::Application() is shared by the whole process, so the previous settings are
    // saved here and put back in TearDown. Without that, PlacementSnapsToTheGrid would leave the
    // grid on for later tests.
    void SetUp() override
    {
        saved = CGridSettings::Application();
        CGridSettings::Application().gridOn = false;
    }
    void TearDown() override { CGridSettings::Application() = saved; }

    std::shared_ptr<CCBitmapItem> Bitmap(const QImage& image)
    {
        const QString path = scope.temp.filePath(QStringLiteral("p.png"));
        EXPECT_TRUE(WriteFile(path, EncodeImage(image, "png")));
        auto item = std::make_shared<CCBitmapItem>();
        EXPECT_TRUE(item->TakePictureFile(path, 2147483647));
        return item;
    }

    // Builds a hit-test request at point p with tolerance 3 unless told otherwise; the handle
    // tests show that handles are found only when selected is true.
    static CHitTestParam Param(QPointF p, bool selected, double tolerance = 3.0)
    {
        CHitTestParam param;
        param.x = p.x();
        param.y = p.y();
        param.selected = selected;
        param.tolerance = tolerance;
        return param;
    }

    CGridSettings saved;
    ScopedPictureStore scope;
};

TEST_F(ImageInteractionTest, BodyHitsFollowTheMaskWithMoveCursor)
{
    auto item = Bitmap(CornerPicture(20, 20));
    const auto onOpaque = item->HitTest(Param({4, 4}, false), false);
    ASSERT_NE(onOpaque, nullptr);
    EXPECT_TRUE(onOpaque->hit);
    // A point on an opaque pixel hits at distance 0, while the clear quarter at (15, 15) misses
    // entirely.
    EXPECT_EQ(onOpaque->distance, 0.0f);
    EXPECT_EQ(onOpaque->cursorKind, 9);
    EXPECT_EQ(item->HitTest(Param({15, 15}, false), false), nullptr);

    // Pixel 11 is clear but opaque pixel 9 lies within tolerance 4, and the reported distance is
    // half the tolerance, 2, not the real gap.
    const auto near = item->HitTest(Param({11, 4}, false, 4.0), false);
    ASSERT_NE(near, nullptr);
    EXPECT_EQ(near->distance, 2.0f);

    // Rotated half a turn: the opaque quarter is now bottom-right.
    item->rotation = 18000;
    // Rotation 18000 is a half turn about the frame centre (10, 10), which moves the opaque
    // quarter to the bottom right.
    EXPECT_NE(item->HitTest(Param({15, 15}, false), false), nullptr);
    EXPECT_EQ(item->HitTest(Param({4, 4}, false), false), nullptr);
}

TEST_F(ImageInteractionTest, HandlesSitOnThePaintedFrameAndTurnTheirCursor)
{
    auto item = Bitmap(CornerPicture(100, 50));
    item->SetFrame(QRectF(0.5, 0.5, 100, 50));   // painted into (0, 0, 100, 50)
    const struct {
        QPointF p;
        float rotation;
        int handle;
        int cursor;
    } cases[] = {
        {{0, 0}, 0, 2, 2},    {{0, 25}, 0, 1, 1},     {{50, 0}, 0, 3, 3},
        {{100, 50}, 0, 6, 6}, {{50, 50}, 0, 7, 7},
    };
    // Each case sets the rotation before hitting, so one item serves every row. The corners and
    // edge midpoints give handles 2 top-left, 1 left middle, 3 top middle, 6 bottom-right and 7
    // bottom middle, each with the cursor kind of the same number while unrotated.
    for (const auto& c : cases) {
        item->rotation = c.rotation;
        const auto hit = KindCast<CHitTestResultImageItem>(item->HitTest(Param(c.p, true), true));
        ASSERT_NE(hit, nullptr) << c.p.x() << "," << c.p.y();
        EXPECT_EQ(hit->handleId, c.handle);
        EXPECT_EQ(hit->cursorKind, c.cursor);
    }
    // A quarter turn: the top-middle handle now sits at the right and shows
    // the west-east cursor.
    item->rotation = 9000;
    // The frame centre is (50, 25); turning top-middle (50, 0) a quarter about it lands at (75,
    // 25), the same handle 3 but cursor 5.
    const auto turned = KindCast<CHitTestResultImageItem>(
        item->HitTest(Param({75, 25}, true), true));
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->handleId, 3);
    EXPECT_EQ(turned->cursorKind, 5);
    // Not selected: no handles.
    EXPECT_EQ(item->HitTest(Param({0, 0}, false), true), nullptr);
}

TEST_F(ImageInteractionTest, HandleDragProposesThenCommitsTheFrame)
{
    auto item = Bitmap(CornerPicture(200, 100));
    item->SetFrame(QRectF(0, 0, 200, 100));
    auto hit = std::make_shared<CHitTestResultImageItem>();
    hit->handleId = 6;   // bottom-right
    hit->pressX = 200;
    hit->pressY = 100;

    // The press on handle 6 reports a handle drag with undoOnFirstMove set.
    auto press = item->OnMouseSelect(nullptr, Param({200, 100}, true), 0, hit);
    ASSERT_NE(press, nullptr);
    EXPECT_TRUE(press->handleDrag);
    EXPECT_TRUE(press->undoOnFirstMove);

    // WouldHandleDragChange lets a caller skip redundant work: the press point itself changes
    // nothing, while moving 60 to the right would.
    EXPECT_FALSE(item->WouldHandleDragChange({200, 100}, 0, hit));
    EXPECT_TRUE(item->WouldHandleDragChange({260, 100}, 0, hit));
    // Shift keeps the 1:2 ratio of the committed frame.
    ASSERT_NE(item->TrackHandleDrag({300, 110}, CCKeys::Shift, hit), nullptr);
    EXPECT_TRUE(hit->pending);
    // Pointer x 300 sets width 300, and Shift derives the height as 300 * 100 / 200 = 150,
    // ignoring pointer y 110.
    EXPECT_EQ(QRectF(QPointF(hit->pendingLeft, hit->pendingTop),
                     QPointF(hit->pendingRight, hit->pendingBottom)),
              QRectF(0, 0, 300, 150));
    EXPECT_EQ(item->GetFrame(), QRectF(0, 0, 200, 100));   // not yet committed
    // ApplyHandleDrag copies the pending frame onto the item and clears pending.
    ASSERT_NE(item->ApplyHandleDrag(hit), nullptr);
    EXPECT_EQ(item->GetFrame(), QRectF(0, 0, 300, 150));
    EXPECT_FALSE(hit->pending);
}

// Unlike rect-framed items, a picture keeps the edges Ctrl mirrored when Ctrl
// is released during the same drag.
TEST_F(ImageInteractionTest, EdgesLeftAloneCarryOnFromThePendingFrame)
{
    auto item = Bitmap(CornerPicture(200, 100));
    item->SetFrame(QRectF(100, 100, 200, 100));
    auto hit = std::make_shared<CHitTestResultImageItem>();
    hit->handleId = 5;   // right
    hit->pressX = 300;
    hit->pressY = 150;
    // Ctrl mirrors the right edge's move of 50 about centre x 200, so left goes from 100 to 50.
    item->TrackHandleDrag({350, 150}, CCKeys::Ctrl, hit);
    EXPECT_EQ(hit->pendingLeft, 50.0f);
    // Without Ctrl only the right edge follows the pointer, and left stays at the pending 50
    // instead of returning to the committed 100.
    item->TrackHandleDrag({360, 150}, 0, hit);
    EXPECT_EQ(hit->pendingLeft, 50.0f);
    EXPECT_EQ(hit->pendingRight, 360.0f);
}

TEST_F(ImageInteractionTest, PlacementDraggedUpLeftMirrorsAndAClickGivesTheNaturalSize)
{
    auto item = Bitmap(CornerPicture(200, 100));
    // The placement starts at (100, 100) with a 200 by 100 picture, so the aspect is 0.5.
    auto placement = item->BeginPlacement({100, 100});
    auto data = KindCast<CAllocationModeData_ImageItem>(placement);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->statusText, QStringLiteral("ドラッグ中  Ctrl:ドラッグ開始点を中心に配置  Alt:グリッド"));
    EXPECT_FALSE(item->WouldPlacementChange(placement, {100, 100}, 0));
    EXPECT_TRUE(item->WouldPlacementChange(placement, {40, 70}, 0));

    // Dragging up and left by 60 and 30 gives a 60 by 30 frame ending at the start point and
    // mirrors the picture both ways; flipChanged reports that this move changed the flips.
    ASSERT_NE(item->TrackPlacement(placement, {40, 70}, 0), nullptr);
    EXPECT_EQ(item->GetFrame(), QRectF(40, 70, 60, 30));
    EXPECT_TRUE(item->flipHorizontal);
    EXPECT_TRUE(item->flipVertical);
    EXPECT_TRUE(data->flipChanged);
    // Still up-left, the flips stay set, so flipChanged turns false; the move to (160, 130) goes
    // back down-right and clears the horizontal flip.
    item->TrackPlacement(placement, {30, 60}, 0);
    EXPECT_FALSE(data->flipChanged);
    item->TrackPlacement(placement, {160, 130}, 0);
    EXPECT_TRUE(data->flipChanged);
    EXPECT_FALSE(item->flipHorizontal);
    // EndPlacement keeps the last 60 by 30 frame at the start point, and FinishPlacement hands
    // back the same item.
    item->EndPlacement(placement);
    EXPECT_EQ(item->GetFrame(), QRectF(100, 100, 60, 30));
    EXPECT_EQ(item->FinishPlacement(item), item);

    auto clicked = Bitmap(CornerPicture(200, 100));
    // A click with no movement gives the picture its natural 200 by 100 size at the press point.
    auto click = clicked->BeginPlacement({7, 9});
    clicked->EndPlacement(click);
    EXPECT_EQ(clicked->GetFrame(), QRectF(7, 9, 200, 100));
}

TEST_F(ImageInteractionTest, PlacementSnapsToTheGrid)
{
    CGridSettings::Application().gridOn = true;   // 8 x 8 lattice
    auto item = Bitmap(CornerPicture(100, 100));
    // With the grid on, start point (13, 21) snaps to (16, 24) on the 8 lattice.
    auto placement = item->BeginPlacement({13, 21});
    EXPECT_EQ(item->GetPosition(), QPointF(16, 24));
    // The aspect is 1 here, so the frame stays square, and its 64 side is a multiple of 8.
    item->TrackPlacement(placement, {50, 90}, 0);
    EXPECT_EQ(item->GetFrame(), QRectF(16, 24, 64, 64));
}

} // namespace
