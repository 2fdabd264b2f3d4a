// Drawing a drawing of 1,000 text items: the first frame measures every run,
// later frames of the unchanged text measure nothing. The counters report the
// measurements made per frame.
#include "platform/CProfile.h"
#include "text/CCTextItem.h"
#include "text/CCTextLine.h"
#include "text/CTextFonts.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// Each item is set up as the text tool would, given two lines, and marked as not being edited.
// Anchors form a grid of 20 per row, 50 apart, with rows 40 apart from y 20: item 25 sits at (250,
// 60), and item 999 at (950, 1980), inside the 2020-pixel-high image.
std::vector<std::shared_ptr<CCTextItem>> MakeDrawing(int count)
{
    std::vector<std::shared_ptr<CCTextItem>> items;
    items.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto item = std::make_shared<CCTextItem>();
        item->InitForTool(0);
        item->InsertText(QStringLiteral("テキスト %1\nline two of item %1").arg(i), false);
        item->editing = false;
        item->anchor = {static_cast<float>((i % 20) * 50), static_cast<float>((i / 20) * 40 + 20)};
        items.push_back(std::move(item));
    }
    return items;
}

void DrawAll(QPainter& g, const std::vector<std::shared_ptr<CCTextItem>>& items)
{
    // One default draw context is shared by every item in a frame.
    const CCDrawContext ctx;
    for (const auto& item : items)
        item->Draw(g, ctx);
}

void BM_DrawUnchangedText(benchmark::State& state)
{
    const auto items = MakeDrawing(1000);
    QImage image(1000, 2020, QImage::Format_ARGB32_Premultiplied);
    QPainter g(&image);
    // This untimed frame does the first measuring, so the timed frames and the counter cover only
    // redraws of unchanged text.
    DrawAll(g, items);   // first frame measures
    const qint64 before = CCTextElement::MeasureCount();
    for (auto _ : state)
        DrawAll(g, items);
    state.counters["measurements_per_frame"] = benchmark::Counter(
        static_cast<double>(CCTextElement::MeasureCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DrawUnchangedText)->Unit(benchmark::kMillisecond);

// Fresh items for each iteration, built while timing is paused, so every timed frame is a first
// frame; the counter averages measurements per first frame.
void BM_FirstFrameMeasures(benchmark::State& state)
{
    QImage image(1000, 2020, QImage::Format_ARGB32_Premultiplied);
    qint64 measured = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto items = MakeDrawing(1000);
        QPainter g(&image);
        const qint64 before = CCTextElement::MeasureCount();
        state.ResumeTiming();
        DrawAll(g, items);
        measured += CCTextElement::MeasureCount() - before;
    }
    state.counters["measurements_per_frame"] =
        benchmark::Counter(static_cast<double>(measured) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FirstFrameMeasures)->Unit(benchmark::kMillisecond);

// One long line: measuring must stay linear in the number of clusters.
void BM_MeasureLongRun(benchmark::State& state)
{
    // Range multiplier 4 from 500 to 32000 gives lengths of 500, 2000, 8000 and 32000 characters;
    // Complexity() fits the times against the N set below.
    const QString text(static_cast<qsizetype>(state.range(0)), QChar(u'a'));
    for (auto _ : state) {
        // A new run is built in each iteration, so no Measure result from an earlier iteration is
        // reused through the object.
        CCTextElement run(text, CCTextDeco::StoredDefaults(CProfile()));
        benchmark::DoNotOptimize(run.Measure(0).box.width());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MeasureLongRun)->RangeMultiplier(4)->Range(500, 32000)->Unit(benchmark::kMillisecond)->Complexity();

// One line of many one-character runs, each in its own size (as a pasted or
// converted text may hold): laying out and drawing must stay linear in the
// number of runs.
void BM_DrawManyRuns(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    auto item = std::make_shared<CCTextItem>();
    item->InitForTool(0);
    item->editing = false;
    auto line = std::make_shared<CCTextLine>();
    // Cleared first, so the line holds exactly count runs.
    line->runs.clear();
    const CCTextDeco base = CCTextDeco::StoredDefaults(CProfile());
    for (int i = 0; i < count; ++i) {
        CCTextDeco style = base;
        // Sizes cycle through 17 values from 800 to 1600 and letters through a to z; for example,
        // run 20 is "u" at size 950.
        style.fontSize = 800.0f + float(i % 17) * 50.0f;
        line->runs.push_back(std::make_shared<CCTextElement>(QString(QChar(u'a' + i % 26)), style));
    }
    item->lines = {line};
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        // The clone is made while timing is paused, so each timed Draw works on a copy made fresh
        // for that iteration.
        auto copy = std::static_pointer_cast<CCTextItem>(item->Clone());
        QPainter g(&image);
        state.ResumeTiming();
        copy->Draw(g, CCDrawContext());
    }
    state.SetComplexityN(count);
}
// Lengths are 1250, 5000 and 20000 runs.
BENCHMARK(BM_DrawManyRuns)->RangeMultiplier(4)->Range(1250, 20000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Installed once the GUI application exists and before any benchmark lays out text.
    CTextFonts::InstallSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
