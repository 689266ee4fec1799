/*
 * Times rotating a vector by a fixed quaternion, each result feeding the next rotation.
 */
#include <benchmark/benchmark.h>
#include "engine/core/Quaternion.h"
static void BM_QuaternionRotate(benchmark::State& s) {
    engine::Quaternion q = engine::Quaternion::Euler(10, 20, 30);
    engine::Vector3 v{1, 2, 3};
    for (auto _ : s) { v = q * v; benchmark::DoNotOptimize(v); }
}
BENCHMARK(BM_QuaternionRotate);
