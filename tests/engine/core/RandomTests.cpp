// Random: the shared seedable generator. Statistical checks use enough draws that a
// fault (bias, a wrong range end) is many standard deviations away from the bound.
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>
#include <vector>

using engine::Quaternion;
using engine::Random;
using engine::Vector2;
using engine::Vector3;

namespace {

std::vector<float> Draw(uint32_t seed) {
    Random::InitState(seed);
    std::vector<float> out;
    for (int i = 0; i < 20; ++i) {
        out.push_back(Random::Value());
        out.push_back(static_cast<float>(Random::Range(0, 1000)));
        out.push_back(Random::Range(-5.0f, 5.0f));
        out.push_back(Random::OnUnitSphere().x);
    }
    return out;
}

}  // namespace

TEST(Random, TheSameSeedReplaysTheSameSequence) {
    EXPECT_EQ(Draw(42), Draw(42));
    EXPECT_EQ(Draw(0), Draw(0));
    EXPECT_NE(Draw(42), Draw(43));
    EXPECT_NE(Draw(0), Draw(1));
}

TEST(Random, IntRangeExcludesMax) {
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        const int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 3u);
    for (int i = 0; i < 1000; ++i) {
        const int v = Random::Range(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 2);
    }
    // An empty or inverted range gives min.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    // The widest range does not overflow.
    for (int i = 0; i < 1000; ++i) ASSERT_LT(Random::Range(INT_MIN, INT_MAX), INT_MAX);
}

TEST(Random, IntRangeIsUnbiasedForWideSpans) {
    // A span of 3e9 does not divide 2^32: taking the raw bits modulo the span would make the
    // lowest 1.295e9 values twice as likely (60% of draws instead of 43%).
    Random::InitState(11);
    const int lo = -1'500'000'000, hi = 1'500'000'000;
    const int n = 20000;
    int low = 0;
    for (int i = 0; i < n; ++i) low += Random::Range(lo, hi) < lo + 1'294'967'296 ? 1 : 0;
    EXPECT_NEAR(static_cast<double>(low) / n, 1'294'967'296.0 / 3e9, 0.015);
    // Small spans are even too: 10 buckets of 10000 draws, each within 5 sigma of 1000.
    int buckets[10] = {};
    for (int i = 0; i < 10000; ++i) ++buckets[Random::Range(0, 10)];
    for (int b : buckets) EXPECT_NEAR(b, 1000, 150);
}

TEST(Random, FloatRangeIncludesBothEnds) {
    Random::InitState(3);
    double sum = 0.0;
    for (int i = 0; i < 100000; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
        const float r = Random::Range(0.1f, 0.7f);
        ASSERT_GE(r, 0.1f);
        ASSERT_LE(r, 0.7f);
        const float back = Random::Range(3.0f, 2.0f);  // ends given backwards
        ASSERT_GE(back, 2.0f);
        ASSERT_LE(back, 3.0f);
    }
    EXPECT_NEAR(sum / 100000.0, 0.5, 0.005);
    EXPECT_EQ(Random::Range(4.0f, 4.0f), 4.0f);
}

TEST(Random, SphereCircleAndRotationSamples) {
    Random::InitState(5);
    const int n = 20000;
    Vector3 meanOn, meanForward;
    double meanZ2 = 0.0, meanR3 = 0.0;
    for (int i = 0; i < n; ++i) {
        const Vector3 on = Random::OnUnitSphere();
        ASSERT_NEAR(on.Magnitude(), 1.0f, 1e-5f);
        meanOn += on / n;
        meanZ2 += on.z * on.z / n;
        const Vector3 in = Random::InsideUnitSphere();
        ASSERT_LE(in.Magnitude(), 1.0f + 1e-6f);
        meanR3 += std::pow(in.Magnitude(), 3.0) / n;  // uniform in the ball: r^3 is uniform
        const Vector2 c = Random::InsideUnitCircle();
        ASSERT_LE(c.Magnitude(), 1.0f + 1e-6f);
        const Quaternion q = Random::Rotation();
        ASSERT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1.0f, 1e-5f);
        meanForward += q * Vector3::Forward() / n;
    }
    // Uniform on the sphere: mean 0, each coordinate squared averages 1/3.
    EXPECT_LT(meanOn.Magnitude(), 0.03f);
    EXPECT_NEAR(meanZ2, 1.0 / 3.0, 0.01);
    EXPECT_NEAR(meanR3, 0.5, 0.01);
    EXPECT_LT(meanForward.Magnitude(), 0.03f);
}

TEST(Random, ASavedStateReplaysTheSequenceFromThere) {
    engine::Random::InitState(42);
    for (int i = 0; i < 5; ++i) engine::Random::NextUInt();
    const uint64_t saved = engine::Random::State();
    std::vector<uint32_t> first;
    for (int i = 0; i < 8; ++i) first.push_back(engine::Random::NextUInt());
    engine::Random::InitState(7);
    engine::Random::SetState(saved);
    std::vector<uint32_t> again;
    for (int i = 0; i < 8; ++i) again.push_back(engine::Random::NextUInt());
    EXPECT_EQ(again, first);
    // Zero is no state of the generator (it would stay zero for ever).
    engine::Random::SetState(0);
    EXPECT_NE(engine::Random::State(), 0u);
}
