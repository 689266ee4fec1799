// AnimationCurve: cubic Hermite segments with tangents in value per second, constant
// outside the keys. Hermite basis on s = (t - t0) / (t1 - t0):
//   h00 = 2s^3 - 3s^2 + 1, h10 = s^3 - 2s^2 + s, h01 = -2s^3 + 3s^2, h11 = s^3 - s^2,
//   v = h00 v0 + h10 dt m0 + h01 v1 + h11 dt m1.
// At s = 0.5: h00 = h01 = 0.5, h10 = 0.125, h11 = -0.125. At s = 0.25: h00 = 0.84375,
// h10 = 0.140625, h01 = 0.15625, h11 = -0.046875.
#include "engine/core/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using engine::AnimationCurve;
using engine::Keyframe;

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
}

TEST(AnimationCurve, EmptyAndOneKeyCurves) {
    const AnimationCurve empty;
    EXPECT_EQ(empty.Length(), 0);
    for (float t : {-5.0f, 0.0f, 3.0f}) EXPECT_EQ(empty.Evaluate(t), 0.0f);
    const AnimationCurve one({{2.0f, 5.0f, 3.0f, -3.0f}});
    for (float t : {-10.0f, 2.0f, 2.5f, 10.0f}) EXPECT_EQ(one.Evaluate(t), 5.0f);
}

TEST(AnimationCurve, HermiteSegmentsMatchHandValues) {
    struct Case {
        const char* name;
        AnimationCurve curve;
        float t, value;
    };
    const Case cases[] = {
        // Tangents equal to the slope reproduce the line: 10 * (0.140625 + 0.15625 - 0.046875) = 2.5.
        {"linear at a quarter", AnimationCurve::Linear(0, 0, 2, 10), 0.5f, 2.5f},
        {"linear midpoint", AnimationCurve::Linear(0, 0, 2, 10), 1.0f, 5.0f},
        {"linear falling", AnimationCurve::Linear(1, 4, 3, 0), 2.5f, 1.0f},
        {"ease in-out midpoint", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"ease in-out at a quarter is h01", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"constant", AnimationCurve::Constant(0, 4, 7), 1.3f, 7.0f},
        // 0.125 * 1 * 2 + 0.5 * 1 = 0.75
        {"leaving with slope 2", AnimationCurve({{0, 0, 0, 2}, {1, 1, 0, 0}}), 0.5f, 0.75f},
        // 0.140625 * 2 + 0.15625 = 0.4375
        {"leaving with slope 2, at a quarter", AnimationCurve({{0, 0, 0, 2}, {1, 1, 0, 0}}), 0.25f, 0.4375f},
        // Tangents are per second, so a 2 s segment scales them by 2: 0.125 * 2 * 2 + 0.5 * 2 = 1.5
        {"tangents scale with segment length", AnimationCurve({{0, 0, 0, 2}, {2, 2, 0, 0}}), 1.0f, 1.5f},
        // -0.125 * 1 * 4 + 0.5 * 1 = 0
        {"arriving with slope 4", AnimationCurve({{0, 0, 0, 0}, {1, 1, 4, 0}}), 0.5f, 0.0f},
        // second segment of three keys, s = 0.5 over [1, 3]: 0.5 * 3 + 0.5 * -2 + 0.125 * 2 * 1 = 0.75
        {"middle segment", AnimationCurve({{0, 1, 0, 0}, {1, 3, 0, 1}, {3, -2, 0, 0}}), 2.0f, 0.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve.Evaluate(c.t), c.value, 1e-6f);
    }
}

TEST(AnimationCurve, ExactAtKeysAndConstantOutside) {
    const AnimationCurve curve({{0, 1, 5, 5}, {1, 3, -2, 7}, {3, -2, 4, 9}});
    EXPECT_EQ(curve.Evaluate(0), 1.0f);
    EXPECT_EQ(curve.Evaluate(1), 3.0f);
    EXPECT_EQ(curve.Evaluate(3), -2.0f);
    // Outside the keys the end values hold, whatever the end tangents say.
    EXPECT_EQ(curve.Evaluate(-100), 1.0f);
    EXPECT_EQ(curve.Evaluate(100), -2.0f);
    // The slope leaving a key is its out tangent, arriving its in tangent.
    const float h = 1e-3f;
    EXPECT_NEAR((curve.Evaluate(h) - curve.Evaluate(0)) / h, 5.0f, 0.05f);
    EXPECT_NEAR((curve.Evaluate(1) - curve.Evaluate(1 - h)) / h, -2.0f, 0.05f);
    EXPECT_NEAR((curve.Evaluate(1 + h) - curve.Evaluate(1)) / h, 7.0f, 0.05f);
}

TEST(AnimationCurve, InfiniteTangentMakesAStep) {
    const AnimationCurve outStep({{0, 1, 0, kInf}, {1, 5, 0, 0}});
    EXPECT_EQ(outStep.Evaluate(0.5f), 1.0f);
    EXPECT_EQ(outStep.Evaluate(0.999f), 1.0f);
    EXPECT_EQ(outStep.Evaluate(1.0f), 5.0f);
    const AnimationCurve inStep({{0, 1, 0, 0}, {1, 5, -kInf, 0}, {2, 0, 0, 0}});
    EXPECT_EQ(inStep.Evaluate(0.5f), 1.0f);
    EXPECT_EQ(inStep.Evaluate(1.0f), 5.0f);
    // The step is only on its own segment.
    EXPECT_NEAR(inStep.Evaluate(1.5f), 2.5f, 1e-6f);
}

TEST(AnimationCurve, KeysAreKeptInTimeOrder) {
    AnimationCurve curve({{2, 20, 0, 0}, {0, 0, 0, 0}});
    ASSERT_EQ(curve.Length(), 2);
    EXPECT_EQ(curve.Keys()[0].time, 0.0f);
    curve.AddKey({1, 100, 0, 0});
    ASSERT_EQ(curve.Length(), 3);
    EXPECT_EQ(curve.Keys()[1].value, 100.0f);
    EXPECT_EQ(curve.Evaluate(1), 100.0f);
    curve.AddKey({5, -1, 0, 0});
    EXPECT_EQ(curve.Evaluate(10), -1.0f);
    // Linear with its ends given backwards is the same line.
    EXPECT_NEAR(AnimationCurve::Linear(2, 10, 0, 0).Evaluate(0.5f), 2.5f, 1e-6f);
}

TEST(AnimationCurve, NanTimeGivesNan) {
    const AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
    EXPECT_TRUE(std::isnan(curve.Evaluate(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(curve.Evaluate(kInf), 1.0f);
    EXPECT_EQ(curve.Evaluate(-kInf), 0.0f);
}
