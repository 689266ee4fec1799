// Adaptive integration of a normal density over its estimated domain.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "util/Integration.h"

namespace {

using Ovelto::Statistics::CdfEntry;
using Ovelto::Statistics::IFunction;
using Ovelto::Statistics::Integration;

// Its integral over the whole line is exactly 1, which gives the benchmark a known answer to
// compare with. sigma must be positive, since Evaluate divides by it.
class NormalDensity : public IFunction {
public:
    NormalDensity(double mean, double sigma) : _mean(mean), _sigma(sigma) {}
    double Evaluate(double x) const override {
        const double z = (x - _mean) / _sigma;
        // For mean 0 and sigma 1, x = 0 gives 1 / sqrt(2 pi), about 0.399, and x = 1 gives about
        // 0.242.
        return std::exp(-0.5 * z * z) / (_sigma * std::sqrt(2.0 * std::numbers::pi));
    }
    double NonZeroHintX() const override { return _mean; }
    bool DomainPositive() const override { return false; }

private:
    double _mean, _sigma;
};

void BM_Integration_NormalDensity(benchmark::State& state) {
    const NormalDensity f(0.0, 1.0);
    // The argument is a negated power of ten: 4 gives 1e-4, 10 gives 1e-10.
    const double epsilon = std::pow(10.0, -static_cast<double>(state.range(0)));
    double result = 0.0;
    for (auto _ : state) {
        result = Integration::IntegrateAdaptive(f, 40, epsilon, 2, 30);
        benchmark::DoNotOptimize(result);
    }
    state.counters["error"] = std::fabs(result - 1.0);
}
BENCHMARK(BM_Integration_NormalDensity)->Arg(4)->Arg(7)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_Integration_NormalDensityWithCdf(benchmark::State& state) {
    const NormalDensity f(0.0, 1.0);
    // Kept outside the loop, so every call gets the same vector and the counter below reads what
    // it holds after the last one.
    std::vector<CdfEntry> cdf;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Integration::IntegrateAdaptive(f, 40, 1e-7, 2, 30, &cdf));
    }
    state.counters["leaves"] = static_cast<double>(cdf.size());
}
BENCHMARK(BM_Integration_NormalDensityWithCdf)->Unit(benchmark::kMicrosecond);

}  // namespace
