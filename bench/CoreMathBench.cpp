// Core math hot paths: what every transform, joint drive and camera does per body per step.
// Inputs rotate through a small table so that nothing folds to a constant.
#include <benchmark/benchmark.h>

#include <array>

#include "engine/core/Mathf.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Vector3.h"

using engine::Mathf;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Random;
using engine::Vector3;

namespace {

// Must stay a power of two, because the loops wrap their index with & (kCount - 1): 255 + 1 = 256
// masks back to 0. With 200 the mask would be 199, and index 7 would step to 8 & 199 = 0, leaving
// most entries unused.
constexpr int kCount = 256;

struct Inputs {
    std::array<Quaternion, kCount> q;
    std::array<Vector3, kCount> v;
    std::array<float, kCount> t;
    Inputs() {
        // Seeded before the first draw, so the table does not depend on random numbers used
        // earlier. The draws are interleaved per entry, so adding or reordering one changes the
        // values after it.
        Random::InitState(1234);
        for (int i = 0; i < kCount; ++i) {
            q[i] = Random::Rotation();
            v[i] = Random::InsideUnitSphere() * 10.0f;
            t[i] = Random::Value();
        }
    }
};

// Built on the first call and shared read-only afterwards. Each benchmark calls it before its
// loop, which keeps the table's construction out of the timed part.
const Inputs& In() {
    static const Inputs inputs;
    return inputs;
}

void BM_QuaternionMultiply(benchmark::State& state) {
    const Inputs& in = In();
    Quaternion acc = Quaternion::Identity();
    int i = 0;
    for (auto _ : state) {
        // Each product needs the one before it, so this measures a dependent chain; the vector
        // rotation below has independent iterations that the CPU can overlap.
        acc = in.q[i] * acc;
        i = (i + 1) & (kCount - 1);
        benchmark::DoNotOptimize(acc);
    }
}
BENCHMARK(BM_QuaternionMultiply);

void BM_QuaternionRotateVector(benchmark::State& state) {
    const Inputs& in = In();
    int i = 0;
    for (auto _ : state) {
        Vector3 r = in.q[i] * in.v[i];
        benchmark::DoNotOptimize(r);
        i = (i + 1) & (kCount - 1);
    }
}
BENCHMARK(BM_QuaternionRotateVector);

void BM_QuaternionSlerp(benchmark::State& state) {
    const Inputs& in = In();
    int i = 0;
    for (auto _ : state) {
        // Blends neighbouring entries; the mask pairs entry 255 with entry 0 instead of reading
        // past the array.
        Quaternion r = Quaternion::Slerp(in.q[i], in.q[(i + 1) & (kCount - 1)], in.t[i]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & (kCount - 1);
    }
}
BENCHMARK(BM_QuaternionSlerp);

void BM_QuaternionLookRotation(benchmark::State& state) {
    const Inputs& in = In();
    int i = 0;
    for (auto _ : state) {
        Quaternion r = Quaternion::LookRotation(in.v[i], Vector3::Up());
        benchmark::DoNotOptimize(r);
        i = (i + 1) & (kCount - 1);
    }
}
BENCHMARK(BM_QuaternionLookRotation);

void BM_QuaternionEulerAngles(benchmark::State& state) {
    const Inputs& in = In();
    int i = 0;
    for (auto _ : state) {
        Vector3 e = in.q[i].EulerAngles();
        benchmark::DoNotOptimize(e);
        i = (i + 1) & (kCount - 1);
    }
}
BENCHMARK(BM_QuaternionEulerAngles);

void BM_MathfSmoothDamp(benchmark::State& state) {
    const Inputs& in = In();
    float x = 0.0f, v = 0.0f;
    int i = 0;
    for (auto _ : state) {
        // x goes back in as the current value while the target changes with the table entry, so
        // the smoothing keeps chasing.
        x = Mathf::SmoothDamp(x, in.t[i] * 10.0f, v, 0.3f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(x);
        i = (i + 1) & (kCount - 1);
    }
}
BENCHMARK(BM_MathfSmoothDamp);

void BM_Vector3SmoothDamp(benchmark::State& state) {
    const Inputs& in = In();
    Vector3 x, v;
    int i = 0;
    for (auto _ : state) {
        x = Vector3::SmoothDamp(x, in.v[i], v, 0.3f, 20.0f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(x);
        i = (i + 1) & (kCount - 1);
    }
}
BENCHMARK(BM_Vector3SmoothDamp);

void BM_Matrix4x4TrsInverse(benchmark::State& state) {
    const Inputs& in = In();
    int i = 0;
    for (auto _ : state) {
        // Times composing and inverting together. Unit scale keeps the matrix invertible; a zero
        // scale would make it singular.
        Matrix4x4 m = Matrix4x4::TRS(in.v[i], in.q[i], Vector3::One()).Inverse();
        benchmark::DoNotOptimize(m);
        i = (i + 1) & (kCount - 1);
    }
}
BENCHMARK(BM_Matrix4x4TrsInverse);

}  // namespace
