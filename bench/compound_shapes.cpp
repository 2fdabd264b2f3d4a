// Outline building of the compound shapes. Balloons, curved stars and block
// arrows rebuild their outline whenever the frame changes, so a resize drag
// rebuilds it on every mouse move; this measures one rebuild per frame size
// for each class, over 1,000 sizes.
#include "items/CCRectLineItemBase.h"
#include "model/CCItemFactory.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kSizes = 1000;

void BM_BuildOutline(benchmark::State& state)
{
    auto item = KindCast<CCRectLineItemBase>(
        CCItemFactory::CreateItemForLoad(static_cast<int>(state.range(0))));
    std::vector<QRectF> frames;
    frames.reserve(kSizes);
    for (int i = 0; i < kSizes; ++i)
        frames.emplace_back(10.0, 20.0, 40.0 + i * 0.37, 30.0 + (i * 7 % 400) * 0.5);
    qsizetype points = 0;
    for (auto _ : state) {
        for (const QRectF& frame : frames)
            points += item->OutlineFor(frame).points.size();
    }
    benchmark::DoNotOptimize(points);
    state.SetItemsProcessed(state.iterations() * kSizes);
}

BENCHMARK(BM_BuildOutline)
    ->ArgName("type")
    ->Arg(CCTypeId::RectBalloonItem)
    ->Arg(CCTypeId::SectorBalloonItem)
    ->Arg(CCTypeId::CurvedStarShapeItem)
    ->Arg(CCTypeId::ExplosionShapeItem)
    ->Arg(CCTypeId::BlockArrowItem)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
