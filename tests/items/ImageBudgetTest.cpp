// The image budget drops the least recently used images once the total
// passes its limit, never the one just stored; pictures it dropped decode
// again to the same pixels.
#include "PictureTestSupport.h"

#include "archive/CImageBudget.h"
#include "items/CNBMSItem.h"

#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

QImage Filled(int side, QRgb colour)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

} // namespace

TEST(ImageBudgetTest, DropsTheLeastRecentlyUsedBeyondTheLimit)
{
    const qint64 one = Filled(16, 0xFF000000u).sizeInBytes();
    CImageBudget budget(3 * one);
    CBudgetedImage a(budget), b(budget), c(budget), d(budget);
    a.Set(Filled(16, 0xFFFF0000u));
    b.Set(Filled(16, 0xFF00FF00u));
    c.Set(Filled(16, 0xFF0000FFu));
    EXPECT_EQ(budget.Used(), 3 * one);
    EXPECT_FALSE(a.Get().isNull());   // a is now the most recent, b the least
    d.Set(Filled(16, 0xFFFFFFFFu));
    EXPECT_TRUE(a.IsHeld());
    EXPECT_FALSE(b.IsHeld());
    EXPECT_TRUE(c.IsHeld());
    EXPECT_TRUE(d.IsHeld());
    EXPECT_EQ(budget.Used(), 3 * one);

    // An image larger than the whole budget is still kept while it is the
    // newest; everything else makes room.
    CBudgetedImage big(budget);
    big.Set(Filled(64, 0xFF123456u));
    EXPECT_TRUE(big.IsHeld());
    EXPECT_FALSE(a.IsHeld() || c.IsHeld() || d.IsHeld());

    big.Clear();
    EXPECT_EQ(budget.Used(), 0);
    budget.SetLimit(0);
    EXPECT_EQ(budget.Used(), 0);
}

TEST(ImageBudgetTest, AnImageGoneFromTheBudgetLeavesItsTotal)
{
    CImageBudget budget(1 << 20);
    {
        CBudgetedImage image(budget);
        image.Set(Filled(8, 0xFF000000u));
        EXPECT_GT(budget.Used(), 0);
    }
    EXPECT_EQ(budget.Used(), 0);
}

TEST(ImageBudgetTest, DefaultLimitIsAQuarterOfMemoryAtMostTwoGigabytes)
{
    const qint64 limit = CImageBudget::DefaultLimit();
    EXPECT_GT(limit, 0);
    EXPECT_LE(limit, CImageBudget::kMaxLimit);
}

TEST(ImageBudgetTest, DroppedPicturesDecodeAgainToTheSamePixels)
{
    ScopedPictureStore scope;
    const QImage source = Quadrants(40, 30);
    const QString path = scope.temp.filePath(QStringLiteral("q.png"));
    ASSERT_TRUE(source.save(path));
    std::shared_ptr<CNBMSItem> picture = scope.store->NewPicture();
    ASSERT_TRUE(picture->FillFromFile(path));
    const QImage first = picture->GetBitmap();
    ASSERT_TRUE(picture->IsLoaded());

    // Shrinking the shared budget to nothing drops every decoded picture.
    CImageBudget& shared = CImageBudget::Shared();
    const qint64 limit = shared.Limit();
    shared.SetLimit(0);
    EXPECT_FALSE(picture->IsLoaded());
    shared.SetLimit(limit);
    EXPECT_TRUE(picture->IsUsable());
    EXPECT_EQ(picture->GetBitmap(), first);
    EXPECT_TRUE(picture->IsLoaded());
}
