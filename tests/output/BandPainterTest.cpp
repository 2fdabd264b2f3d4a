// The export paints the canvas in bands on several threads, each from its own
// item objects; the pixels must be exactly those of the same bands painted
// one after the other on one thread, whichever thread asks.
#include "ScopedPictureStore.h"
#include "TestSupport.h"

#include "items/CCImageItem.h"
#include "model/CCData.h"
#include "model/CProjectData.h"
#include "output/CBandPainter.h"

#include <QSemaphore>
#include <QThreadPool>
#include <algorithm>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

// Items of twenty kinds (lines, curves, text, gradients, rotated shapes,
// insets, a picture) spread over the canvas, so many cross the cuts.
std::shared_ptr<CCData> Mixed(bool withPictures)
{
    CProjectData project;
    QString error;
    EXPECT_TRUE(project.LoadFromFile(DataPath(QStringLiteral("projects/mixed300.PlexaProject")), &error))
        << qPrintable(error);
    auto drawing = project.data;
    if (!withPictures) {
        std::erase_if(drawing->items, [](const std::shared_ptr<CCItem>& item) {
            return dynamic_cast<const CCImageItem*>(item.get()) != nullptr;
        });
        drawing->selection.clear();
    }
    return drawing;
}

QImage PaintInBands(const CCData& drawing, double scale, std::vector<int> starts, int* bandsSeen = nullptr)
{
    const QRect region = drawing.RenderRegion(true);
    QImage image(CCData::ScaledSize(region.size(), scale), QImage::Format_ARGB32_Premultiplied);
    auto seen = std::make_shared<std::vector<int>>(starts.size() - 1, 0);
    CBandPainter painter(drawing, region, scale, image, std::move(starts),
                         [seen](int band, const QImage&) { ++(*seen)[static_cast<size_t>(band)]; });
    for (int b = 0; b < painter.BandCount(); ++b)
        EXPECT_FALSE(painter.WaitForBand(b).isNull());
    QImage painted = painter.TakeImage();
    if (bandsSeen)
        *bandsSeen = static_cast<int>(std::count(seen->begin(), seen->end(), 1));
    return painted;
}

// The bands painted one after the other on one pool thread, each from the
// drawing's own items: what the painter must give whatever threads it uses.
// (Qt's raster engine paints a few gradient pixels differently on the main
// thread, and dash patterns depend on the band's edges, so the reference
// is cut and threaded like the export.)
QImage PaintOneAfterTheOther(const CCData& drawing, double scale, const std::vector<int>& starts)
{
    const QRect region = drawing.RenderRegion(true);
    QImage image(CCData::ScaledSize(region.size(), scale), QImage::Format_ARGB32_Premultiplied);
    QSemaphore done;
    QThreadPool::globalInstance()->start([&] {
        for (size_t b = 0; b + 1 < starts.size(); ++b) {
            QImage rows(image.bits() + starts[b] * image.bytesPerLine(), image.width(), starts[b + 1] - starts[b],
                        image.bytesPerLine(), image.format());
            drawing.PaintRows(rows, region, starts[b], true, false, scale);
        }
        done.release();
    });
    done.acquire();
    return image;
}

} // namespace

TEST(BandPainter, BandsOnSeveralThreadsMatchTheBandsPaintedOnOne)
{
    const CScopedStore store;
    for (const bool pictures : {false, true}) {
        const std::shared_ptr<CCData> drawing = Mixed(pictures);
        ASSERT_GT(drawing->items.size(), 200u);
        for (const double scale : {1.0, 1.5}) {
            const int height = CCData::ScaledSize(drawing->RenderRegion(true).size(), scale).height();
            const std::vector<std::vector<int>> cuts = {
                CBandPainter::EvenBands(height, 128, 16),
                CBandPainter::EvenBands(height, 5, 64),   // thin bands: most items cross several
                {0, 1, height},                            // one row, then the rest
                {0, height},
            };
            for (const std::vector<int>& starts : cuts) {
                SCOPED_TRACE(testing::Message() << "pictures " << pictures << ", scale " << scale << ", "
                                                << starts.size() - 1 << " bands");
                int bandsSeen = 0;
                EXPECT_EQ(PaintInBands(*drawing, scale, starts, &bandsSeen), PaintOneAfterTheOther(*drawing, scale, starts));
                EXPECT_EQ(bandsSeen, static_cast<int>(starts.size()) - 1);   // each band handed over once
            }
        }
    }
}

TEST(BandPainter, LeavesTheDrawingsItemsInPlace)
{
    const CScopedStore store;
    const std::shared_ptr<CCData> drawing = Mixed(false);
    const std::vector<std::shared_ptr<CCItem>> before = drawing->items;
    PaintInBands(*drawing, 1.0, CBandPainter::EvenBands(drawing->RenderRegion(true).height(), 16, 16));
    EXPECT_EQ(drawing->items, before);
}

// A painter started on a thread of the pool paints there instead of waiting
// for the pool it occupies.
TEST(BandPainter, PaintsOnAPoolThreadWithoutWaitingForThePool)
{
    const CScopedStore store;
    const std::shared_ptr<CCData> drawing = Mixed(false);
    const std::vector<int> starts = CBandPainter::EvenBands(drawing->RenderRegion(true).height(), 64, 8);
    QImage fromPool;
    QSemaphore done;
    QThreadPool::globalInstance()->start([&] {
        fromPool = PaintInBands(*drawing, 1.0, starts);
        done.release();
    });
    done.acquire();
    EXPECT_EQ(fromPool, PaintOneAfterTheOther(*drawing, 1.0, starts));
}

TEST(BandPainter, EvenBandsCoverEveryRowOnce)
{
    EXPECT_EQ(CBandPainter::EvenBands(1000, 128, 16), (std::vector<int>{0, 142, 285, 428, 571, 714, 857, 1000}));
    EXPECT_EQ(CBandPainter::EvenBands(5000, 128, 16).size(), 17u);
    EXPECT_EQ(CBandPainter::EvenBands(1, 128, 16), (std::vector<int>{0, 1}));
}
