// Vector3 against hand-computed values. Left-handed: Up x Forward = Right.
#include "engine/core/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/CoreTestUtil.h"

using coretest::VecNear;
using engine::Vector3;

namespace {
const Vector3 kRight = Vector3::Right(), kLeft = Vector3::Left(), kUp = Vector3::Up(), kDown = Vector3::Down(),
              kForward = Vector3::Forward(), kBack = Vector3::Back();
constexpr float kHalfSqrt2 = 0.70710678f;
}  // namespace

TEST(Vector3, CrossIsTheComponentFormula) {
    struct Case {
        Vector3 a, b, expected;
    };
    const Case cases[] = {
        {kUp, kForward, kRight},
        {kForward, kRight, kUp},
        {kRight, kUp, kForward},
        {kForward, kUp, kLeft},
        {kUp, kUp, Vector3::Zero()},
        // (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4)
        {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.a) + " x " + ::testing::PrintToString(c.b));
        EXPECT_TRUE(VecNear(Vector3::Cross(c.a, c.b), c.expected, 0.0f));
        EXPECT_TRUE(VecNear(Vector3::Cross(c.b, c.a), -c.expected, 0.0f));
    }
    static_assert(Vector3::Dot({1, 2, 3}, {4, -5, 6}) == 12.0f);  // 4 - 10 + 18
}

TEST(Vector3, MagnitudeAndNormalized) {
    EXPECT_FLOAT_EQ(Vector3(3, 4, 12).Magnitude(), 13.0f);
    EXPECT_FLOAT_EQ(Vector3(3, 4, 12).SqrMagnitude(), 169.0f);
    EXPECT_TRUE(VecNear(Vector3(3, 4, 0).Normalized(), {0.6f, 0.8f, 0}, 1e-7f));
    EXPECT_TRUE(VecNear(Vector3::Zero().Normalized(), Vector3::Zero(), 0.0f));
    // Shorter than 1e-5 counts as no direction at all.
    EXPECT_TRUE(VecNear(Vector3(1e-6f, 0, 0).Normalized(), Vector3::Zero(), 0.0f));
    Vector3 v(0, 0, -5);
    v.Normalize();
    EXPECT_TRUE(VecNear(v, kBack, 0.0f));
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {4, 5, 1}), 5.0f);
    EXPECT_FALSE(Vector3(0, NAN, 0).IsFinite());
    EXPECT_TRUE(Vector3(1, 2, 3).IsFinite());
    Vector3 w(1, 2, 3);
    w[1] = 7;
    EXPECT_EQ(w[0], 1.0f);
    EXPECT_EQ(w[1], 7.0f);
    EXPECT_EQ(w[2], 3.0f);
}

TEST(Vector3, ProjectAndProjectOnPlane) {
    struct Case {
        const char* name;
        Vector3 v, normal, along, onPlane;
    };
    const Case cases[] = {
        {"onto up", {1, 2, 3}, kUp, {0, 2, 0}, {1, 0, 3}},
        {"normal length does not matter", {1, 2, 3}, {0, 0, 2}, {0, 0, 3}, {1, 2, 0}},
        {"normal pointing down", {1, 2, 3}, kDown, {0, 2, 0}, {1, 0, 3}},
        // (1,0,0) onto (1,1,0): dot 1, |n|^2 2 -> (0.5, 0.5, 0).
        {"diagonal", kRight, {1, 1, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}},
        {"a short normal still has a direction", {1, 2, 3}, {0, 1e-4f, 0}, {0, 2, 0}, {1, 0, 3}},
        {"zero normal", {1, 2, 3}, Vector3::Zero(), Vector3::Zero(), {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(VecNear(Vector3::Project(c.v, c.normal), c.along, 1e-6f));
        EXPECT_TRUE(VecNear(Vector3::ProjectOnPlane(c.v, c.normal), c.onPlane, 1e-6f));
    }
}

TEST(Vector3, AngleIsUnsignedAndPrecise) {
    struct Case {
        Vector3 a, b;
        float degrees;
    };
    const Case cases[] = {
        {kForward, kRight, 90},
        {kForward, kBack, 180},
        {kForward, {0, 0, 3}, 0},
        {kRight, {1, 1, 0}, 45},
        {{2, 0, 0}, {-1, 1.7320508f, 0}, 120},
        {Vector3::Zero(), kUp, 0},
        // atan(1e-4) = 0.0057296 degrees: acos of a dot this close to 1 would round to 0.
        {kRight, {1, 1e-4f, 0}, 0.0057295779f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.a) + " to " + ::testing::PrintToString(c.b));
        EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.degrees, 1e-5f + c.degrees * 1e-5f);
        EXPECT_NEAR(Vector3::Angle(c.b, c.a), c.degrees, 1e-5f + c.degrees * 1e-5f);
    }
}

TEST(Vector3, SignedAngleFollowsTheLeftHandedTurn) {
    // Turning forward by +90 about up gives right, so forward -> right about up is +90.
    struct Case {
        const char* name;
        Vector3 from, to, axis;
        float degrees;
    };
    const Case cases[] = {
        {"forward to right about up", kForward, kRight, kUp, 90},
        {"forward to left about up", kForward, kLeft, kUp, -90},
        {"forward to right about down", kForward, kRight, kDown, -90},
        {"forward to down about right", kForward, kDown, kRight, 90},
        {"forward to (1,0,1) about up", kForward, {1, 0, 1}, kUp, 45},
        {"axis need not be perpendicular", kForward, kRight, {0, 1, 1}, 90},
        {"opposite reads +180", kForward, kBack, kUp, 180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.degrees, 1e-4f);
    }
}

TEST(Vector3, LerpMoveTowardsClampAndReflect) {
    const Vector3 a(0, 0, 0), b(10, 0, 0);
    EXPECT_TRUE(VecNear(Vector3::Lerp(a, b, 0.25f), {2.5f, 0, 0}, 0.0f));
    EXPECT_TRUE(VecNear(Vector3::Lerp(a, b, 1.5f), b, 0.0f));
    EXPECT_TRUE(VecNear(Vector3::Lerp(a, b, -1.0f), a, 0.0f));
    EXPECT_TRUE(VecNear(Vector3::LerpUnclamped(a, b, 1.5f), {15, 0, 0}, 0.0f));
    EXPECT_TRUE(VecNear(Vector3::MoveTowards(a, b, 3), {3, 0, 0}, 0.0f));
    EXPECT_TRUE(VecNear(Vector3::MoveTowards(a, b, 30), b, 0.0f));
    EXPECT_TRUE(VecNear(Vector3::MoveTowards(b, b, 1), b, 0.0f));
    // (3,4,0) has length 5; clamped to 2.5 it halves.
    EXPECT_TRUE(VecNear(Vector3::ClampMagnitude({3, 4, 0}, 2.5f), {1.5f, 2, 0}, 1e-6f));
    EXPECT_TRUE(VecNear(Vector3::ClampMagnitude({3, 4, 0}, 10), {3, 4, 0}, 0.0f));
    EXPECT_TRUE(VecNear(Vector3::Reflect({1, -1, 0}, kUp), {1, 1, 0}, 0.0f));
    EXPECT_TRUE(VecNear(Vector3::Scale({1, 2, 3}, {4, 5, 6}), {4, 10, 18}, 0.0f));
    EXPECT_TRUE(VecNear(Vector3::Min({1, 5, -3}, {2, 4, -6}), {1, 4, -6}, 0.0f));
    EXPECT_TRUE(VecNear(Vector3::Max({1, 5, -3}, {2, 4, -6}), {2, 5, -3}, 0.0f));
}

TEST(Vector3, SlerpTurnsDirectionAndBlendsLength) {
    EXPECT_TRUE(VecNear(Vector3::Slerp(kForward, kRight, 0.5f), {kHalfSqrt2, 0, kHalfSqrt2}, 1e-6f));
    // Direction half way (45 degrees), length half way between 2 and 4.
    EXPECT_TRUE(VecNear(Vector3::Slerp({0, 0, 2}, {4, 0, 0}, 0.5f), Vector3(kHalfSqrt2, 0, kHalfSqrt2) * 3.0f, 1e-5f));
    EXPECT_TRUE(VecNear(Vector3::Slerp(kForward, kRight, 0.0f), kForward, 1e-6f));
    EXPECT_TRUE(VecNear(Vector3::Slerp(kForward, kRight, 2.0f), kRight, 1e-6f));
    // Opposite directions: some perpendicular direction half way, still unit length.
    const Vector3 mid = Vector3::Slerp(kForward, kBack, 0.5f);
    EXPECT_NEAR(mid.Magnitude(), 1.0f, 1e-6f);
    EXPECT_NEAR(Vector3::Dot(mid, kForward), 0.0f, 1e-6f);
    // Nearly parallel (3e-6 rad apart): the midpoint is still half way round.
    const Vector3 tilted = Vector3(1, 3e-6f, 0).Normalized();
    const Vector3 half = Vector3::Slerp(kRight, tilted, 0.5f);
    EXPECT_NEAR(half.y, 1.5e-6f, 1e-7f);
    EXPECT_NEAR(half.Magnitude(), 1.0f, 1e-6f);
}

TEST(Vector3, RotateTowardsLimitsAngleAndLength) {
    // Forward towards right by at most 45 degrees: half way round, length unchanged.
    EXPECT_TRUE(VecNear(Vector3::RotateTowards(kForward, kRight, engine::Mathf::PI / 4, 0),
                        {kHalfSqrt2, 0, kHalfSqrt2}, 1e-6f));
    // Enough angle: the target direction, with length moved by at most 1 (from 1 towards 3).
    EXPECT_TRUE(VecNear(Vector3::RotateTowards(kForward, {3, 0, 0}, engine::Mathf::PI, 1), {2, 0, 0}, 1e-6f));
    EXPECT_TRUE(VecNear(Vector3::RotateTowards(kForward, {3, 0, 0}, engine::Mathf::PI, 10), {3, 0, 0}, 1e-6f));
}

TEST(Vector3, SmoothDampReachesTheTargetWithoutOvershootAndCapsTheSpeedByLength) {
    // Along an axis the vector spring is the scalar spring.
    {
        Vector3 v, pos;
        float sv = 0.0f, spos = 0.0f;
        for (int i = 0; i < 30; ++i) {
            pos = Vector3::SmoothDamp(pos, {5, 0, 0}, v, 0.3f, 1.0f / 60.0f);
            spos = engine::Mathf::SmoothDamp(spos, 5.0f, sv, 0.3f, 1.0f / 60.0f);
            EXPECT_NEAR(pos.x, spos, 1e-5f);
            EXPECT_NEAR(v.x, sv, 1e-4f);
        }
    }
    // Diagonally the cap applies to the length of the velocity, not to each component.
    const Vector3 target(100, 100, 0);
    const float maxSpeed = 10.0f, dt = 1.0f / 60.0f;
    Vector3 pos, vel;
    float fastest = 0.0f;
    for (int i = 0; i < 60 * 60; ++i) {
        const Vector3 next = Vector3::SmoothDamp(pos, target, vel, 0.5f, maxSpeed, dt);
        fastest = std::fmax(fastest, (next - pos).Magnitude() / dt);
        // Never past the target along the line of travel.
        EXPECT_LE(Vector3::Dot(next - target, target), 1e-3f);
        pos = next;
    }
    EXPECT_LE(fastest, maxSpeed * 1.001f);
    EXPECT_GT(fastest, maxSpeed * 0.95f);  // and it does get up to speed
    EXPECT_TRUE(VecNear(pos, target, 1e-3f));
    // Moving fast towards a near target: lands on it and stops instead of passing it.
    Vector3 v2(0, 0, 100);
    const Vector3 landed = Vector3::SmoothDamp(Vector3::Zero(), {0, 0, 1}, v2, 0.3f, 0.02f);
    EXPECT_TRUE(VecNear(landed, {0, 0, 1}, 0.0f));
    EXPECT_TRUE(VecNear(v2, Vector3::Zero(), 0.0f));
}
