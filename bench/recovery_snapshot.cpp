// Cost of one recovery snapshot of a large modified drawing: encoding it and
// writing it durably (temporary file forced to the disk, then put in place).
// The snapshot timer fires every five seconds on the user-interface thread,
// so a snapshot of 10,000 items should take well under 50 ms to leave typing
// undisturbed.
#include "app/CRecoveryStore.h"
#include "document/CPlexaDoc.h"
#include "items/CCRectItem.h"
#include "model/CCData.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_RecoverySnapshot(benchmark::State& state)
{
    QTemporaryDir folder;
    CRecoveryStore store(folder.path(), QStringLiteral("{BENCH}"));
    CPlexaDoc doc;
    doc.SetRecoveryHook(&store);
    const int count = static_cast<int>(state.range(0));
    doc.RunOneShotChange([count](CCData& data) {
        for (int i = 0; i < count; ++i) {
            auto item = std::make_shared<CCRectItem>();
            item->SetFrame(QRectF(i % 100 * 10, i / 100 * 10, 8, 8));
            data.items.push_back(item);
        }
    });
    for (auto _ : state) {
        state.PauseTiming();
        // A change that continues its undo step: the same drawing, changed.
        CEditTransaction edit = doc.OpenEdit(13);
        edit.Data().width += 1;
        edit.Commit();
        state.ResumeTiming();
        store.WriteSnapshot(doc);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_RecoverySnapshot)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
