// Loading the property view for "select all" in a drawing of 1,000 items:
// choosing the panel and filling it with merged values. Closed shapes with
// differing styles (the closed-shape panel), lines (the line panel) and
// texts of several runs (the text panel). The window must not freeze when a
// large drawing is selected; the goal is well under 20 ms per load.
#include "document/CPlexaDoc.h"
#include "items/CCRectItem.h"
#include "model/CCData.h"
#include "model/CCItemFactory.h"
#include "panels/CCPropertyView.h"
#include "panels/CPropertyBaseDialog.h"
#include "text/CCTextItem.h"
#include "text/CTextFonts.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kItems = 1000;

std::shared_ptr<CCItem> MakeItem(int tool, int i)
{
    std::shared_ptr<CCItem> item = CCItemFactory::CreateItemForTool(tool);
    auto placement = item->BeginPlacement(QPointF(10 + i % 40 * 20, 10 + i / 40 * 20));
    item->TrackPlacement(placement, QPointF(30 + i % 40 * 20, 25 + i / 40 * 20), 0);
    item->EndPlacement(placement);
    item->ClearSubSelection();
    if (auto* rect = KindCast<CCRectItem>(item.get()))
        rect->lineWidth = float(1 + i % 3);
    if (auto* text = KindCast<CCTextItem>(item.get())) {
        text->InsertText(QStringLiteral("文字 %1\nline").arg(i), false);
        text->editing = false;
    }
    return item;
}

// switchPanel: every iteration first shows the canvas panel (nothing
// selected), so the load also hides one panel and shows the other.
void LoadSelectAll(benchmark::State& state, int tool, bool switchPanel = false)
{
    CPlexaDoc doc;
    doc.OnNewDocument();
    CCData& data = *doc.GetData();
    for (int i = 0; i < kItems; ++i)
        data.items.push_back(MakeItem(tool, i));
    data.SelectAll();
    CCPropertyView view(doc);
    view.resize(300, 600);
    for (auto _ : state) {
        if (switchPanel) {
            state.PauseTiming();
            data.selection.clear();
            view.OnDocumentUpdate(CPlexaDoc::HintSelection);
            data.SelectAll();
            state.ResumeTiming();
        }
        view.OnDocumentUpdate(CPlexaDoc::HintSelection);
    }
    if (!view.CurrentPanel())
        state.SkipWithError("no panel took the selection");
    state.counters["items"] = kItems;
}

void BM_SelectAllClosedShapes(benchmark::State& state) { LoadSelectAll(state, 1); }
void BM_SelectAllLines(benchmark::State& state) { LoadSelectAll(state, 31); }
void BM_SelectAllTexts(benchmark::State& state) { LoadSelectAll(state, 0); }
void BM_SelectAllShapesFromCanvasPanel(benchmark::State& state) { LoadSelectAll(state, 1, true); }
void BM_SelectAllTextsFromCanvasPanel(benchmark::State& state) { LoadSelectAll(state, 0, true); }

BENCHMARK(BM_SelectAllClosedShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAllLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAllTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAllShapesFromCanvasPanel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAllTextsFromCanvasPanel)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CTextFonts::InstallSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
