// Cost of opening an undo step on large drawings, beside the cost of copying
// a vector of as many shared pointers (the floor for a shallow copy). A push
// should stay within a small factor of that copy at every size.
#include "document/CUndoBuffer.h"
#include "model/CCData.h"
#include "model/CCItemFactory.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace {

// CPU time of this thread: the machine may be busy with other work, which
// wall time would count against whichever benchmark ran alongside it.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::shared_ptr<CCData> MakeDrawing(int count)
{
    auto data = std::make_shared<CCData>();
    data->items.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        data->items.push_back(CCItemFactory::CreateItemForLoad(CCTypeId::RectItem));
    data->selection = {0};
    return data;
}

// Each iteration pushes one snapshot; the undo that makes room for the next
// push is left out of the time. The push that follows drops the snapshot
// left behind, as the copy below frees the vector it overwrites.
void BM_UndoPush(benchmark::State& state)
{
    CUndoBuffer buffer(MakeDrawing(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        const double start = ThreadSeconds();
        benchmark::DoNotOptimize(buffer.Push());
        state.SetIterationTime(ThreadSeconds() - start);
        buffer.Undo();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CopySharedPtrVector(benchmark::State& state)
{
    const std::shared_ptr<CCData> data = MakeDrawing(static_cast<int>(state.range(0)));
    auto copy = std::make_unique<std::vector<std::shared_ptr<CCItem>>>(data->items);
    for (auto _ : state) {
        const double start = ThreadSeconds();
        // A new vector, and the previous copy freed, as a push allocates its
        // snapshot and frees the one it replaces.
        copy = std::make_unique<std::vector<std::shared_ptr<CCItem>>>(data->items);
        benchmark::DoNotOptimize(copy->data());
        state.SetIterationTime(ThreadSeconds() - start);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_UndoPush)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime();
BENCHMARK(BM_CopySharedPtrVector)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime();

BENCHMARK_MAIN();
