// Drawing many line items: the first pass builds every outline path,
// arrowhead and element cache; a second pass over unchanged lines must reuse
// them all. "rebuilds" counts the cache builds of the measured pass.
#include "items/CHitTestResultItem.h"
#include "lines/CCArcLineElement.h"
#include "lines/CCArrowHead.h"
#include "lines/CCBezierLineElement.h"
#include "lines/CCLinearLineElement.h"
#include "lines/CCLineItem.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <random>

namespace {

// The number of lines MakeLines builds; the hit test sweep also runs through all of them for each
// pointer position that misses.
constexpr int kLineCount = 10000;
// Side of the canvas in pixels: start points fall in [0, 2000), and both the images and the hit
// test positions cover 2000 x 2000.
constexpr int kCanvas = 2000;

std::vector<std::shared_ptr<CCLineItem>> MakeLines()
{
    // A fixed seed makes every call return the same lines, so each benchmark and each first-pass
    // iteration draws the same geometry.
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> coordinate(0.0f, kCanvas);
    std::uniform_real_distribution<float> step(-120.0f, 120.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    // Each line has 2 to 5 points, so 1 to 4 segments.
    std::uniform_int_distribution<int> pointCount(2, 5);
    std::uniform_int_distribution<int> kind(0, 2);

    std::vector<std::shared_ptr<CCLineItem>> lines;
    lines.reserve(kLineCount);
    for (int i = 0; i < kLineCount; ++i) {
        auto line = std::make_shared<CCLineItem>();
        QPointF p(coordinate(random), coordinate(random));
        line->AppendPoint(p, nullptr);
        const int n = pointCount(random);
        for (int j = 1; j < n; ++j) {
            // Each later point moves up to 120 px on each axis from the previous one, so lines can
            // run past the canvas edge.
            p += QPointF(step(random), step(random));
            std::shared_ptr<CCLineElement> element;
            switch (kind(random)) {
            case 0:
                element = std::make_shared<CCLinearLineElement>();
                break;
            case 1:
                // The arc's argument lies in [-0.5, 0.5).
                element = std::make_shared<CCArcLineElement>(unit(random) * 0.5f);
                break;
            default:
                element = std::make_shared<CCBezierLineElement>(
                    CCBezierLineElement::ChordPoint{0.3f, unit(random)},
                    CCBezierLineElement::ChordPoint{0.7f, unit(random)});
                break;
            }
            line->AppendPoint(p, element);
        }
        // Style fields cycle with i. For example, i = 7 gives width 3, dash 7, mitred joins,
        // colour 0xFF203040, arrowKind 1, no start arrow (7 % 4 = 3) and an end arrow.
        line->width = 1.0f + (i % 5);
        line->dash = i % 8;
        line->roundJoins = i % 2 == 0;
        line->color = (i % 3 == 0) ? 0x80336699u : 0xFF203040u;
        line->arrowKind = i % 3;
        // Start arrows only go on lines where i % 4 == 1, which are odd, so every line with a
        // start arrow also has an end arrow.
        line->startArrow = i % 4 == 1;
        line->endArrow = i % 2 == 1;
        lines.push_back(std::move(line));
    }
    return lines;
}

// Every cache build of the items and their elements so far.
long CountBuilds(const std::vector<std::shared_ptr<CCLineItem>>& lines)
{
    long builds = 0;
    for (const auto& line : lines) {
        // The total is cumulative, so only differences between two calls say what a single pass
        // built.
        builds += line->GeometryGeneration() + line->ArrowBuildCount();
        for (const LineSegment& s : line->segments) {
            // Only arc and Bezier elements count builds here; every other element adds nothing.
            if (auto* arc = dynamic_cast<const CCArcLineElement*>(s.element.get()))
                builds += arc->GeometryBuildCount();
            else if (auto* bezier = dynamic_cast<const CCBezierLineElement*>(s.element.get()))
                builds += bezier->GeometryBuildCount();
        }
    }
    return builds;
}

void DrawAll(QImage& image, const std::vector<std::shared_ptr<CCLineItem>>& lines)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // One default context is shared by every line in the pass.
    const CCDrawContext context;
    for (const auto& line : lines)
        line->Draw(painter, context);
}

// First pass over fresh lines: builds everything.
void BM_DrawLinesFirstPass(benchmark::State& state)
{
    QImage image(kCanvas, kCanvas, QImage::Format_ARGB32_Premultiplied);
    long rebuilds = 0;
    for (auto _ : state) {
        // Making the lines and clearing the image happen outside the timing, so each timed DrawAll
        // starts from lines with nothing built.
        state.PauseTiming();
        auto lines = MakeLines();   // nothing built yet
        image.fill(Qt::white);
        state.ResumeTiming();
        DrawAll(image, lines);
        state.PauseTiming();
        // Counting the builds and destroying the 10,000 lines are not timed; only the last
        // iteration's count is reported.
        rebuilds = CountBuilds(lines);
        lines.clear();
        state.ResumeTiming();
    }
    state.counters["rebuilds"] = static_cast<double>(rebuilds);
}

// Second pass over the same, unchanged lines: nothing may be rebuilt.
void BM_DrawLinesSecondPass(benchmark::State& state)
{
    QImage image(kCanvas, kCanvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const auto lines = MakeLines();
    // This untimed pass fills every cache, and before records the total it reached.
    DrawAll(image, lines);
    const long before = CountBuilds(lines);
    for (auto _ : state)
        DrawAll(image, lines);
    // Any build in the timed loop makes this nonzero and skips the result.
    const long rebuilds = CountBuilds(lines) - before;
    state.counters["rebuilds"] = static_cast<double>(rebuilds);
    if (rebuilds != 0)
        state.SkipWithError("the second pass rebuilt cached paths");
}

// The pointer sweeping across the canvas: every position asks the items from
// the top down until one is hit, as the canvas does on each pointer move.
void BM_HitTestPointerSweep(benchmark::State& state)
{
    const auto lines = MakeLines();
    constexpr int kPositions = 200;
    long hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (int k = 0; k < kPositions; ++k) {
            CHitTestParam param;
            param.x = kCanvas * (k + 0.5) / kPositions;
            // Since 7 and 200 share no factor, (k * 7) % 200 visits each of the 200 rows once
            // while x moves evenly across. For example, k = 1 gives x = 15 and y = 75.
            param.y = kCanvas * ((k * 7) % kPositions + 0.5) / kPositions;
            param.tolerance = 4.0;
            // Lines appended later lie on top, so the search runs from the back and stops at the
            // first hit.
            for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
                if ((*it)->HitTest(param, false)) {
                    ++hits;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(hits);
}

BENCHMARK(BM_DrawLinesFirstPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HitTestPointerSweep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawLinesSecondPass)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The application object is created before any benchmark runs and lives until main returns, so
    // QImage and QPainter always have a GUI application.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed its own flags; any argument left over ends the run with
    // status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
