// A copy left on the clipboard at exit: a clipboard manager reads its formats
// while the program takes down what rendering needs (the picture store and
// its files, fonts). Rendered beforehand, every format stays complete.

#include "ScopedPictureStore.h"
#include "TestSupport.h"

#include "document/CCDataGetter.h"
#include "document/CPlexaDoc.h"
#include "items/CCBitmapItem.h"
#include "items/CCKind.h"
#include "items/CNBMSItem.h"
#include "model/CCData.h"
#include "output/CCanvasRenderer.h"
#include "output/CClipboardMimeData.h"
#include "platform/CClipboardFormats.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <gtest/gtest.h>

using namespace plexa::test;

TEST(ClipboardAtExit, FormatsRenderedBeforeThePictureStoreGoesStayComplete)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::unique_ptr<CClipboardMimeData> offered;
    QImage expected;
    size_t copied = 0;
    {
        CScopedStore store;
        CPlexaDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(DataPath(QStringLiteral("projects/mixed300.PlexaProject"))));
        doc.OnEditSelectAll();
        std::shared_ptr<CCData> copy = CClipboardMimeData::BuildClipboardData(*doc.GetData(), false);
        copied = copy->items.size();
        ASSERT_TRUE(std::any_of(copy->items.begin(), copy->items.end(),
                                [](const auto& item) { return KindCast<CCBitmapItem>(item.get()); }))
            << "the drawing needs a picture item";
        expected = CCanvasRenderer(*copy).RenderToBitmap(false, true).convertToFormat(QImage::Format_ARGB32);
        offered = std::make_unique<CClipboardMimeData>(copy, folder.path());
        offered->RenderAll();
    }

    // The document and the picture store with its files are gone.
    for (const QString& format : offered->formats()) {
        if (format == QStringLiteral("application/x-qt-image"))
            EXPECT_FALSE(qvariant_cast<QImage>(offered->imageData()).isNull());
        else
            EXPECT_FALSE(offered->data(format).isEmpty()) << qPrintable(format);
    }
    QImage png;
    ASSERT_TRUE(png.loadFromData(offered->data(CClipboardMimeData::kPngMime), "PNG"));
    EXPECT_EQ(png.convertToFormat(QImage::Format_ARGB32), expected);
    const QList<QUrl> urls = offered->urls();
    ASSERT_EQ(urls.size(), 1);
    EXPECT_FALSE(QImage(urls.front().toLocalFile()).isNull());

    // Another instance pastes every item, pictures included.
    CScopedStore otherStore;
    CCDataGetter getter(*offered);
    const CCDataGetter::CGetCItemsResult& result = getter.GetItems(QPointF(), nullptr);
    ASSERT_EQ(result.items.size(), copied);
    for (const std::shared_ptr<CCItem>& item : result.items) {
        if (const auto* bitmap = KindCast<CCBitmapItem>(item.get())) {
            ASSERT_TRUE(bitmap->picture);
            EXPECT_TRUE(bitmap->picture->IsUsable());
            EXPECT_GT(bitmap->pixelWidth, 0);
        }
    }
}
