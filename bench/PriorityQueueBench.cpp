// Push and pop of 100,000 ints: our fixed-capacity heap against std::priority_queue.
#include <benchmark/benchmark.h>

#include <functional>
#include <queue>
#include <random>
#include <vector>

#include "util/PriorityQueue.h"

namespace {

constexpr int kCount = 100'000;

const std::vector<int>& Values() {
    static const std::vector<int> values = [] {
        std::mt19937 rng(42);
        std::vector<int> v(kCount);
        // The cast turns values of 2^31 and above into negative ints, so about half the input is
        // negative.
        for (int& x : v) x = static_cast<int>(rng());
        return v;
    }();
    return values;
}

void BM_PriorityQueue_PushPop(benchmark::State& state) {
    // Room for exactly one round: each iteration pushes kCount values and then drains the queue,
    // so the next starts empty.
    Ovelto::PriorityQueue<int> q(kCount, 0);
    for (auto _ : state) {
        for (int v : Values()) q.Push(v);
        // 64 bits, because 100,000 values near 2^31 can add up to about 2.1e14.
        int64_t sum = 0;
        while (q.Count() > 0) sum += q.Pop();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PriorityQueue_PushPop)->Unit(benchmark::kMillisecond);

void BM_PriorityQueue_PushPopComparer(benchmark::State& state) {
    // Compares instead of subtracting: the values span the whole int range, and 2,000,000,000 -
    // (-2,000,000,000) would overflow.
    Ovelto::PriorityQueue<int> q(kCount, [](const int& x, const int& y) { return x < y ? -1 : (y < x ? 1 : 0); });
    for (auto _ : state) {
        for (int v : Values()) q.Push(v);
        int64_t sum = 0;
        while (q.Count() > 0) sum += q.Pop();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PriorityQueue_PushPopComparer)->Unit(benchmark::kMillisecond);

void BM_StdPriorityQueue_PushPop(benchmark::State& state) {
    std::vector<int> storage;
    storage.reserve(kCount);
    // std::greater puts the smallest value on top. Moving in the reserved vector hands over its
    // capacity, so pushes do not reallocate.
    std::priority_queue<int, std::vector<int>, std::greater<int>> q(std::greater<int>{}, std::move(storage));
    for (auto _ : state) {
        for (int v : Values()) q.push(v);
        int64_t sum = 0;
        while (!q.empty()) {
            sum += q.top();
            q.pop();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_StdPriorityQueue_PushPop)->Unit(benchmark::kMillisecond);

}  // namespace
