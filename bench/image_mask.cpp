// Cost of the opaque-pixel mask of pictures: building it when a picture is
// taken (once per picture and load) and a hit test with a generous tolerance
// on a mostly clear picture (every mouse move over it).
#include "items/CTransparencyMap.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

// A side x side picture: clear, with an opaque disc in the middle.
QImage Disc(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(side / 4.0, side / 4.0, side / 2.0, side / 2.0));
    return image;
}

void BM_BuildMask(benchmark::State& state)
{
    const QImage image = Disc(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CTransparencyMap map(image);
        benchmark::DoNotOptimize(map.HasTransparency());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(BM_BuildMask)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);

// A miss near a corner searches the whole tolerance block.
void BM_ToleranceSearchMiss(benchmark::State& state)
{
    const int side = 4096;
    const CTransparencyMap map(Disc(side));
    const qint64 t = state.range(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(map.AnyOpaqueIn(100 - t, 100 - t, 100 + t, 100 + t));
}
BENCHMARK(BM_ToleranceSearchMiss)->Arg(4)->Arg(64)->Arg(256);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
