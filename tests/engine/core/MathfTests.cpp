// Mathf against hand-computed values, and SmoothDamp against the exact critically
// damped spring it approximates.
#include "engine/core/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Mathf;

TEST(Mathf, ClampLerpAndInverseLerp) {
    struct Case {
        float a, b, t, lerp, unclamped;
    };
    const Case cases[] = {
        {0, 10, 0.25f, 2.5f, 2.5f}, {0, 10, 1.5f, 10, 15}, {0, 10, -1, 0, -10}, {10, 0, 0.25f, 7.5f, 7.5f},
        {-4, 4, 0.5f, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::Lerp(c.a, c.b, c.t), c.lerp);
        EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(c.a, c.b, c.t), c.unclamped);
    }
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(0, 10, 2.5f), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 0, 2.5f), 0.75f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(0, 10, 20), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(5, 5, 7), 0.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-1, 0, 3), 0);
    EXPECT_FLOAT_EQ(Mathf::Clamp(0.5f, 0.0f, 3.0f), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(1.2f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(-0.2f), 0.0f);
}

TEST(Mathf, AnglesWrapTheShortWay) {
    struct Case {
        float current, target, delta;
    };
    const Case cases[] = {
        {10, 350, -20}, {350, 10, 20}, {1080, 90, 90}, {0, 180, 180}, {0, -180, 180}, {-90, 90, 180},
        {0, 0, 0},      {45, 45 + 720, 0}, {170, -170, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.current << " -> " << c.target);
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f);
    }
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 30), 10);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 360), 359);
    EXPECT_FLOAT_EQ(Mathf::Repeat(725, 360), 5);
    EXPECT_FLOAT_EQ(Mathf::Repeat(360, 360), 0);
    // PingPong(t, 2): 0 1 2 1 0 1 ...
    EXPECT_FLOAT_EQ(Mathf::PingPong(1, 2), 1);
    EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1);
    EXPECT_FLOAT_EQ(Mathf::PingPong(4, 2), 0);
    EXPECT_FLOAT_EQ(Mathf::PingPong(5.5f, 2), 1.5f);
}

TEST(Mathf, SmallHelpers) {
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(10, 0, 3), 7);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 30), 10);
    // SmoothStep: 3t^2 - 2t^3; at 0.25 that is 0.1875 - 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 2), 10);
    EXPECT_EQ(Mathf::Sign(0), 1.0f);
    EXPECT_EQ(Mathf::Sign(-2), -1.0f);
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);  // ties to even
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
    EXPECT_EQ(Mathf::RoundToInt(-2.5f), -2);
    EXPECT_EQ(Mathf::RoundToInt(2.6f), 3);
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(0.2f), 1);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_FALSE(Mathf::IsFinite(Mathf::Infinity));
}

// SmoothDamp is the critically damped spring x'' = -2w x' - w^2 x with w = 2 / smoothTime.
// From rest at distance d the exact solution is x(t) = d (1 + w t) e^(-w t), so after one
// smoothTime (w t = 2) the part of the distance left is 3 e^-2 = 0.40601 and the speed is
// d w^2 t e^(-w t) = 4 d e^-2 / smoothTime. The step is exact for the spring except for the
// exponential, which is a rational approximation: at 60 frames a second 0.4068 is left
// (0.2% off), at a single step of a whole smoothTime 0.4412.
namespace {
constexpr float kLeftAfterOneSmoothTime = 0.40600585f;  // 3 e^-2
constexpr float kSpeedAfterOneSmoothTime = 0.54134113f;  // 4 e^-2, times d / smoothTime
}  // namespace

TEST(Mathf, SmoothDampMatchesTheCriticallyDampedSpring) {
    struct Case {
        float dt, tolerance;
    };
    const float smoothTime = 0.5f, distance = 2.0f;
    const Case cases[] = {{0.001f, 0.0003f}, {1.0f / 60.0f, 0.0015f}, {0.02f, 0.0015f}, {0.05f, 0.002f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dt);
        float x = 0.0f, v = 0.0f;
        const int steps = static_cast<int>(std::lround(smoothTime / c.dt));
        for (int i = 0; i < steps; ++i) x = Mathf::SmoothDamp(x, distance, v, smoothTime, c.dt);
        EXPECT_NEAR((distance - x) / distance, kLeftAfterOneSmoothTime, c.tolerance);
        EXPECT_NEAR(v * smoothTime / distance, kSpeedAfterOneSmoothTime, c.tolerance * 3.0f);
    }
}

TEST(Mathf, SmoothDampNeverOvershootsAndSettles) {
    // From rest: monotonic towards the target, then settled with no speed left.
    float x = 0.0f, v = 0.0f;
    float previous = x;
    for (int i = 0; i < 600; ++i) {
        x = Mathf::SmoothDamp(x, 1.0f, v, 0.3f, 1.0f / 60.0f);
        EXPECT_GE(x, previous);
        EXPECT_LE(x, 1.0f);
        previous = x;
    }
    EXPECT_NEAR(x, 1.0f, 1e-5f);
    EXPECT_NEAR(v, 0.0f, 1e-4f);

    // Arriving fast: w = 2/0.3, x = w dt = 0.1333, e ~ 1/1.1424 = 0.8753; the free step would end at
    // 1 + (-1 + (100 - 6.667) 0.02) 0.8753 = 1.759, past the target, so it stops on the target.
    v = 100.0f;
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(0.0f, 1.0f, v, 0.3f, 0.02f), 1.0f);
    EXPECT_EQ(v, 0.0f);

    // One huge step lands on the target instead of blowing up.
    v = 0.0f;
    EXPECT_NEAR(Mathf::SmoothDamp(0.0f, 5.0f, v, 0.1f, 10.0f), 5.0f, 1e-3f);
}

TEST(Mathf, SmoothDampRespectsMaxSpeed) {
    // The distance the spring sees is capped at maxSpeed * smoothTime, so its speed climbs
    // towards maxSpeed and never passes it.
    const float maxSpeed = 10.0f, dt = 1.0f / 60.0f;
    float x = 0.0f, v = 0.0f, fastest = 0.0f;
    for (int i = 0; i < 60 * 30; ++i) {
        const float next = Mathf::SmoothDamp(x, 100.0f, v, 0.5f, maxSpeed, dt);
        fastest = std::fmax(fastest, (next - x) / dt);
        EXPECT_LE(v, maxSpeed * 1.001f);
        x = next;
    }
    EXPECT_LE(fastest, maxSpeed * 1.001f);
    EXPECT_GT(fastest, maxSpeed * 0.95f);
    EXPECT_NEAR(x, 100.0f, 1e-3f);
}

TEST(Mathf, SmoothDampVelocityOutParameter) {
    // No time: nothing moves and the velocity is kept.
    float v = 3.0f;
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(2.0f, 5.0f, v, 0.3f, 0.0f), 2.0f);
    EXPECT_FLOAT_EQ(v, 3.0f);
    // Mirror symmetry: the same motion in the other direction, including when starting on the target.
    const float starts[][3] = {{0, 1, 0}, {0, 1, 4}, {0, 0, 5}, {2, 2, -3}, {1, -1, 0.5f}};
    for (const auto& s : starts) {
        SCOPED_TRACE(::testing::Message() << s[0] << " -> " << s[1] << " v " << s[2]);
        float va = s[2], vb = -s[2];
        const float a = Mathf::SmoothDamp(s[0], s[1], va, 0.3f, 1.0f / 60.0f);
        const float b = Mathf::SmoothDamp(-s[0], -s[1], vb, 0.3f, 1.0f / 60.0f);
        EXPECT_FLOAT_EQ(a, -b);
        EXPECT_FLOAT_EQ(va, -vb);
    }
    // Frame-rate independence: the same second at 30 and at 120 frames per second.
    float a = 0.0f, va = 0.0f, b = 0.0f, vb = 0.0f;
    for (int i = 0; i < 30; ++i) a = Mathf::SmoothDamp(a, 1.0f, va, 0.4f, 1.0f / 30.0f);
    for (int i = 0; i < 120; ++i) b = Mathf::SmoothDamp(b, 1.0f, vb, 0.4f, 1.0f / 120.0f);
    EXPECT_NEAR(a, b, 0.01f);
}

TEST(Mathf, SmoothDampAngleTurnsTheShortWay) {
    // 350 -> 10 is 20 degrees up through 360, not 340 down.
    float v = 0.0f, a = 350.0f;
    for (int i = 0; i < 600; ++i) {
        a = Mathf::SmoothDampAngle(a, 10.0f, v, 0.2f, Mathf::Infinity, 1.0f / 60.0f);
        EXPECT_GE(a, 350.0f);
        EXPECT_LE(a, 370.0f);
    }
    EXPECT_NEAR(Mathf::DeltaAngle(a, 10.0f), 0.0f, 1e-3f);
}
