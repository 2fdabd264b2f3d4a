/*
 * Checks the canvas script that picture and inset items emit for HTML export. Each test builds an
 * item from a PNG written into the scoped picture store's temporary folder. It runs the item
 * through EmitScript with a store that records every image registration. It then compares the
 * whole script, line breaks removed, with the expected text. Frames set at half-pixel offsets show
 * that drawn coordinates are the frame moved up and left by half a pixel.
 */
#include "PictureTestSupport.h"

#include "htmlwriter/CHtmlGenContext.h"
#include "htmlwriter/CHtmlImageStore.h"
#include "htmlwriter/CHtmlOutputFile.h"
#include "items/CCBitmapItem.h"
#include "items/CNBMSItem.h"
#include "model/CCData.h"
#include "model/CCInsetItem.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace plexa::test;

// Lets gtest print QString values as quoted text in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Records the source path and preferred name of every image it is asked to write and answers the
// preferred name unchanged, so a test can check which files an item registered and in what order.
class RecordingImageStore : public CHtmlImageStore
{
public:
    QString WriteImage(const QString& sourcePath, const QString& preferredName) override
    {
        sources << sourcePath;
        names << preferredName;
        return preferredName;
    }
    QStringList sources;
    QStringList names;
};

// Runs PrepareHtml, writes the image table, then EmitHtml; answers the script
// with line breaks removed.
QString EmitScript(const CCItem& item, RecordingImageStore& images)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CHtmlOutputFile file(buffer);
    CHtmlGenContext context(file, QStringLiteral("c"), QRectF(-0.5, -0.5, 1000, 1000), &images);
    item.PrepareHtml(context);
    item.EmitHtml(context);
    EXPECT_TRUE(file.Close());
    return QString::fromUtf8(buffer.data()).remove(QStringLiteral("\r\n"));
}

class ImageHtmlTest : public testing::Test
{
protected:
    // Writes a 20 by 10 quadrant PNG named sun.png and makes a bitmap item from it, using the same
    // large budget that ImageItemTest names kNoPreview.
    std::shared_ptr<CCBitmapItem> Bitmap()
    {
        const QString path = scope.temp.filePath(QStringLiteral("sun.png"));
        EXPECT_TRUE(WriteFile(path, EncodeImage(Quadrants(20, 10), "png")));
        auto item = std::make_shared<CCBitmapItem>();
        EXPECT_TRUE(item->TakePictureFile(path, 2147483647));
        return item;
    }
    ScopedPictureStore scope;
};

TEST_F(ImageHtmlTest, PlainPictureIsOneDrawImageWithItsRegisteredFile)
{
    auto item = Bitmap();
    item->SetFrame(QRectF(10, 20, 40, 30));
    RecordingImageStore images;
    const QString script = EmitScript(*item, images);
    ASSERT_EQ(images.names, QStringList{QStringLiteral("sun.png")});
    EXPECT_EQ(images.sources.at(0), item->picture->GetFilePath());
    // Frame (10, 20, 40, 30) is drawn at (9.5, 19.5) with its size unchanged, and I[0] is the
    // first image the store registered.
    EXPECT_EQ(script, QStringLiteral("x.drawImage(I[0],9.5,19.5,40,30);"));
}

TEST_F(ImageHtmlTest, RotatedFlippedFadedPictureIsWrappedAndAlphaReset)
{
    auto item = Bitmap();
    item->SetFrame(QRectF(0.5, 0.5, 20, 10));
    // Rotation counts hundredths of a degree, so 9000 is a quarter turn; opacity 50 becomes
    // globalAlpha 0.5.
    item->rotation = 9000;
    item->flipHorizontal = true;
    item->opacity = 50;
    RecordingImageStore images;
    const QString script = EmitScript(*item, images);
    // Centre (10, 5): translate, quarter turn, mirror, translate back.
    EXPECT_EQ(script, QStringLiteral("x.save();x.transform(0,-1,-1,0,15,15);x.globalAlpha=0.5;"
                                     "x.drawImage(I[0],0,0,20,10);x.restore();"));
}

TEST_F(ImageHtmlTest, InsetClipsToItsCanvasAndPaintsBackgroundAndItems)
{
    auto embedded = std::make_shared<CCData>();
    embedded->width = 40;
    embedded->height = 20;
    embedded->background = CCColorSpec::SolidColor(0xFF00FF00u);
    auto picture = Bitmap();
    picture->SetFrame(QRectF(0.5, 0.5, 20, 10));
    embedded->items.push_back(picture);
    CCInsetItem inset;
    ASSERT_TRUE(inset.TakeData(embedded, 2147483647));
    // The 80 by 40 frame shows the 40 by 20 canvas at scale 2. Canvas point -0.5 maps to 2 * -0.5
    // + 101 = 100, the painted left edge, which is why the clip and background rectangles start at
    // -0.5.
    inset.SetFrame(QRectF(100.5, 50.5, 80, 40));

    RecordingImageStore images;
    const QString script = EmitScript(inset, images);
    EXPECT_EQ(images.names, QStringList{QStringLiteral("sun.png")});
    EXPECT_EQ(script, QStringLiteral("x.save();x.transform(2,0,0,2,101,51);x.beginPath();"
                                     "x.rect(-0.5,-0.5,40,20);x.clip('nonzero');x.beginPath();"
                                     "x.rect(-0.5,-0.5,40,20);x.fillStyle='#0f0';x.fill();"
                                     "x.drawImage(I[0],0,0,20,10);x.restore();"));

    // With alpha zero the background counts as clear, so the script must paint no background fill.
    embedded->background = CCColorSpec::SolidColor(0x0000FF00u);
    const QString clear = EmitScript(inset, images);
    EXPECT_FALSE(clear.contains(QStringLiteral("fill()")));
}

} // namespace
