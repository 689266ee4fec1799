// Throughput of the thread pool for 10,000 tiny jobs, added and then waited for.
#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

#include "util/SimpleThreadPool.h"

namespace {

constexpr int kJobs = 10'000;

void BM_SimpleThreadPool_TinyJobs(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    Ovelto::SimpleThreadPool pool(threads, kJobs);
    std::vector<int> slots(kJobs);
    for (auto _ : state) {
        for (int i = 0; i < kJobs; ++i) pool.AddJob([&slots, i] { slots[static_cast<size_t>(i)] += i; });
        pool.Wait();
        benchmark::DoNotOptimize(slots.data());
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}
BENCHMARK(BM_SimpleThreadPool_TinyJobs)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same jobs in batches of the default capacity (128), as an owner bound to it would add them.
void BM_SimpleThreadPool_TinyJobsBatched(benchmark::State& state) {
    Ovelto::SimpleThreadPool pool(4);
    std::vector<int> slots(kJobs);
    for (auto _ : state) {
        for (int start = 0; start < kJobs; start += pool.JobCapacity()) {
            const int end = std::min(kJobs, start + pool.JobCapacity());
            for (int i = start; i < end; ++i) pool.AddJob([&slots, i] { slots[static_cast<size_t>(i)] += i; });
            pool.Wait();
        }
        benchmark::DoNotOptimize(slots.data());
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}
BENCHMARK(BM_SimpleThreadPool_TinyJobsBatched)->Unit(benchmark::kMillisecond)->UseRealTime();

// The loop without a pool, for scale.
void BM_SimpleThreadPool_InlineReference(benchmark::State& state) {
    std::vector<int> slots(kJobs);
    for (auto _ : state) {
        for (int i = 0; i < kJobs; ++i) slots[static_cast<size_t>(i)] += i;
        benchmark::DoNotOptimize(slots.data());
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}
BENCHMARK(BM_SimpleThreadPool_InlineReference)->Unit(benchmark::kMicrosecond);

}  // namespace
