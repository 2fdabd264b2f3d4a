// The export paints the canvas in bands on several threads that share the
// items (an item crossing a cut draws under its lock); the pixels must be
// exactly those of the same bands painted one after the other on one thread,
// whichever thread asks.
#include "ScopedPictureStore.h"
#include "TestSupport.h"

#include "items/CCImageItem.h"
#include "items/CCKind.h"
#include "text/CCTextItem.h"
#include "model/CCData.h"
#include "model/CProjectData.h"
#include "output/CBandPainter.h"
#include "output/CCanvasRenderer.h"

#include <QSemaphore>
#include <QThreadPool>
#include <algorithm>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

// Items of twenty kinds (lines, curves, text, gradients, rotated shapes,
// insets, a picture) spread over the canvas, so many cross the cuts. Without
// text, pictures and insets the bands are painted on several threads.
std::shared_ptr<CCData> Mixed(bool everyKind)
{
    CProjectData project;
    QString error;
    EXPECT_TRUE(project.LoadFromFile(DataPath(QStringLiteral("projects/mixed300.PlexaProject")), &error))
        << qPrintable(error);
    auto drawing = project.data;
    if (!everyKind) {
        std::erase_if(drawing->items, [](const std::shared_ptr<CCItem>& item) {
            return IsKind<CCImageItem>(*item) || IsKind<CCTextItem>(*item);
        });
        drawing->selection.clear();
    }
    return drawing;
}

struct CBands
{
    QImage image;
    int bandsHandedOver = 0;   // bands the callback saw exactly once
    int threads = 0;
};

CBands PaintInBands(const CCData& drawing, double scale, std::vector<int> starts)
{
    const QRect region = CCanvasRenderer(drawing).RenderRegion(true);
    QImage image(CCanvasRenderer::ScaledSize(region.size(), scale), QImage::Format_ARGB32_Premultiplied);
    // Each band's count is written by the one thread that painted it.
    auto seen = std::make_shared<std::vector<int>>(starts.size() - 1);
    CBandPainter painter(drawing, region, scale, image, std::move(starts),
                         [seen](int band, const QImage&) { ++(*seen)[static_cast<size_t>(band)]; });
    for (int b = 0; b < painter.BandCount(); ++b)
        EXPECT_FALSE(painter.WaitForBand(b).isNull());
    CBands out;
    out.threads = painter.ThreadCount();
    out.image = painter.TakeImage();
    out.bandsHandedOver = static_cast<int>(std::count(seen->begin(), seen->end(), 1));
    return out;
}

// The bands painted one after the other on one pool thread, each from the
// drawing's own items: what the painter must give whatever threads it uses.
// (Qt's raster engine paints a few gradient pixels differently on the main
// thread, and dash patterns depend on the band's edges, so the reference
// is cut and threaded like the export.)
QImage PaintOneAfterTheOther(const CCData& drawing, double scale, const std::vector<int>& starts)
{
    const QRect region = CCanvasRenderer(drawing).RenderRegion(true);
    QImage image(CCanvasRenderer::ScaledSize(region.size(), scale), QImage::Format_ARGB32_Premultiplied);
    QSemaphore done;
    QThreadPool::globalInstance()->start([&] {
        for (size_t b = 0; b + 1 < starts.size(); ++b) {
            QImage rows(image.bits() + starts[b] * image.bytesPerLine(), image.width(), starts[b + 1] - starts[b],
                        image.bytesPerLine(), image.format());
            CCanvasRenderer(drawing).PaintRows(rows, region, starts[b], true, false, scale);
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
    const int poolThreads = std::min(QThreadPool::globalInstance()->maxThreadCount(), 4);
    for (const bool everyKind : {false, true}) {
        const std::shared_ptr<CCData> drawing = Mixed(everyKind);
        ASSERT_GT(drawing->items.size(), 200u);
        for (const double scale : {1.0, 1.5}) {
            const QSize region = CCanvasRenderer(*drawing).RenderRegion(true).size();
            const int height = CCanvasRenderer::ScaledSize(region, scale).height();
            const std::vector<std::vector<int>> cuts = {
                CBandPainter::EvenBands(height, 128, 16),
                CBandPainter::EvenBands(height, 5, 64),   // thin bands: most items cross several
                {0, 1, height},                            // one row, then the rest
                {0, height},
            };
            for (const std::vector<int>& starts : cuts) {
                SCOPED_TRACE(testing::Message() << "every kind " << everyKind << ", scale " << scale << ", "
                                                << starts.size() - 1 << " bands");
                const int bands = static_cast<int>(starts.size()) - 1;
                const CBands painted = PaintInBands(*drawing, scale, starts);
                EXPECT_EQ(painted.image, PaintOneAfterTheOther(*drawing, scale, starts));
                EXPECT_EQ(painted.bandsHandedOver, bands);
                EXPECT_EQ(painted.threads, everyKind ? 1 : std::min(poolThreads, bands));
            }
        }
    }
}

// A painter started on a thread of the pool paints there instead of waiting
// for the pool it occupies.
TEST(BandPainter, PaintsOnAPoolThreadWithoutWaitingForThePool)
{
    const CScopedStore store;
    const std::shared_ptr<CCData> drawing = Mixed(false);
    const int height = CCanvasRenderer(*drawing).RenderRegion(true).height();
    const std::vector<int> starts = CBandPainter::EvenBands(height, 64, 8);
    QImage fromPool;
    QSemaphore done;
    QThreadPool::globalInstance()->start([&] {
        fromPool = PaintInBands(*drawing, 1.0, starts).image;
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
