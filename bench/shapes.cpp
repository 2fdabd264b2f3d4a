// Rendering and hit testing of many rect-framed shapes: 10,000 mixed shapes
// (fills, outlines, some gradients, some rotated) painted into a 2000 x 2000
// image, and 10,000 random points hit-tested against them top-down the way
// the canvas looks for the item under the pointer.
#include "items/CCRectItemBase.h"
#include "items/CHitTestResultItem.h"
#include "model/CCItemFactory.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

// Shape origins are drawn from [0, 1900) and sizes from [10, 120), so a shape reaches at most 20
// pixels past the 2000-pixel image.
constexpr int kItems = 10000;
constexpr int kPoints = 10000;
constexpr int kCanvas = 2000;

// The fixed seed makes every call build the same shapes, so both benchmarks and every run work on
// one set. Values are drawn in a fixed order per item, so adding or moving a draw changes every
// later shape.
std::vector<std::shared_ptr<CCRectItemBase>> MakeShapes()
{
    // The type distribution yields indexes 0 to 6, which must match the seven entries here.
    static const int types[] = {CCTypeId::RectItem,     CCTypeId::RoundRectItem,
                                CCTypeId::EllipseItem,  CCTypeId::TriangleItem,
                                CCTypeId::SectorItem,   CCTypeId::TrapezoidItem,
                                CCTypeId::RhombusItem};
    std::mt19937 rng(20261213);
    std::uniform_real_distribution<float> pos(0.0f, kCanvas - 100.0f);
    std::uniform_real_distribution<float> size(10.0f, 120.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> type(0, 6);
    std::vector<std::shared_ptr<CCRectItemBase>> items;
    items.reserve(kItems);
    for (int i = 0; i < kItems; ++i) {
        auto item = KindCast<CCRectItemBase>(
            CCItemFactory::CreateItemForLoad(types[type(rng)]));
        item->SetFrame(QRectF(pos(rng), pos(rng), size(rng), size(rng)));
        // About 80 percent of shapes get an outline.
        item->lineOn = unit(rng) < 0.8f;
        item->lineWidth = 1.0f + 5.0f * unit(rng);
        // The top byte is forced to 0xFF and the low 24 bits are random.
        item->lineColor = 0xFF000000u | (rng() & 0xFFFFFFu);
        item->roundJoins = unit(rng) < 0.5f;
        // A shape without an outline is always filled, so each shape paints something; an outlined
        // one is filled 70 percent of the time. The second draw happens only for outlined shapes,
        // so the random sequence depends on lineOn.
        item->fillOn = !item->lineOn || unit(rng) < 0.7f;
        // About one shape in ten gets a three-stop linear gradient with an angle in [-18000,
        // 18000); the rest get a random solid colour.
        if (unit(rng) < 0.1f) {
            item->fill.kind = CCColorSpec::LinearGradient;
            item->fill.points = {{0.0f, 0xFFFF0000u}, {0.5f, 0x8000FF00u}, {1.0f, 0xFF0000FFu}};
            item->fill.angle = 36000.0f * unit(rng) - 18000.0f;
        } else {
            item->fill = CCColorSpec::SolidColor(0xFF000000u | (rng() & 0xFFFFFFu));
        }
        // About a quarter of the shapes are rotated, over the same range as the gradient angle.
        if (unit(rng) < 0.25f)
            item->rotation = 36000.0f * unit(rng) - 18000.0f;
        items.push_back(item);
    }
    return items;
}

void BM_RenderShapes(benchmark::State& state)
{
    const auto items = MakeShapes();
    // The image is allocated once; each iteration clears it to white, so every frame paints from
    // the same start.
    QImage image(kCanvas, kCanvas, QImage::Format_ARGB32_Premultiplied);
    const CCDrawContext ctx;
    for (auto _ : state) {
        image.fill(Qt::white);
        // A painter per iteration, ended before the bits are read, so all painting of the frame is
        // finished inside the timed part.
        QPainter g(&image);
        g.setRenderHint(QPainter::Antialiasing, state.range(0) != 0);
        for (const auto& item : items)
            item->Draw(g, ctx);
        g.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
    // An iteration-invariant rate multiplies kItems by the iterations and divides by the elapsed
    // time, which gives items per second.
    state.counters["items/s"] =
        benchmark::Counter(double(kItems), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RenderShapes)->Arg(1)->ArgName("antialiased")->Unit(benchmark::kMillisecond);
// Run once with antialiasing and once without; the argument reaches setRenderHint as range(0) !=
// 0.
BENCHMARK(BM_RenderShapes)->Arg(0)->ArgName("antialiased")->Unit(benchmark::kMillisecond);

void BM_HitTestShapes(benchmark::State& state)
{
    const auto items = MakeShapes();
    // A separate fixed seed keeps the points the same on every run, independent of the shape
    // sequence.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(0.0, kCanvas);
    std::vector<QPointF> points(kPoints);
    for (QPointF& p : points)
        p = QPointF(coord(rng), coord(rng));
    CHitTestParam param;
    param.tolerance = 5.0;
    for (auto _ : state) {
        int hits = 0;
        for (const QPointF& p : points) {
            param.x = p.x();
            param.y = p.y();
            // Later items are drawn over earlier ones, so searching from the back finds the
            // topmost hit first and the break skips the shapes below it.
            for (auto it = items.rbegin(); it != items.rend(); ++it) {
                if ((*it)->HitTest(param, false)) {
                    ++hits;
                    break;
                }
            }
        }
        // Using the hit count keeps the search loop from being optimised away.
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    state.counters["hit tests/s"] =
        benchmark::Counter(double(kPoints), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HitTestShapes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Set before the application is built, so no display is needed for painting.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
