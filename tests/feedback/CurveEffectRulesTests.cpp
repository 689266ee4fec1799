/*
 * Checks the pure rules behind the curve spray as tables of inputs and expected results: whether
 * it plays, which way is right, which side is outer and whether a layer is in a mask. Each test
 * loops over its own rows and calls one static function, with no scene, shared state or order
 * between tests. Failure messages in most loops print the inputs, since the line number alone
 * would not tell the rows apart.
 */
#include <gtest/gtest.h>

#include <climits>

#include "feedback/CurveEffectRules.h"

using engine::Vector3;

namespace {

struct PlayCase {
    bool hidden;
    float speed, steer;
    bool plays;
};

TEST(CurveEffectRulesTest, SpraysOnlyWhenShownFastEnoughAndLeaningHardEnough) {
    // minSpeed 5 m/s and minSteerInput 0.3, the defaults.
    const PlayCase cases[] = {
        {false, 6.0f, 0.5f, true},    {false, 6.0f, -0.5f, true},  {false, 5.0f, 0.3f, true},  // limits included
        {false, 4.9f, 0.5f, false},   {false, 6.0f, 0.29f, false}, {false, 6.0f, -0.29f, false},
        {false, 6.0f, 0.0f, false},   {true, 6.0f, 0.5f, false},   {true, 20.0f, 1.0f, false},
        {false, -6.0f, 0.5f, false},
    };
    for (const PlayCase& c : cases)
        EXPECT_EQ(CurveEffectRules::ShouldPlay(c.hidden, c.speed, c.steer, 5.0f, 0.3f), c.plays)
            << "hidden " << c.hidden << " speed " << c.speed << " steer " << c.steer;
}

// With up (0,1,0) the cross product is (z, 0, -x), scaled to length 1: forward (0,0,-3) gives
// (-3,0,0), then (-1,0,0).
TEST(CurveEffectRulesTest, RightIsUpCrossForwardOnTheGroundPlane) {
    struct Case {
        Vector3 forward, right;
    } const cases[] = {
        {{0, 0, 1}, {1, 0, 0}},  {{1, 0, 0}, {0, 0, -1}}, {{0, 0, -3}, {-1, 0, 0}},
        {{0, -0.5f, 1}, {1, 0, 0}},  // down a slope: still level
        {{0, 1, 0}, {0, 0, 0}},  {{0, 0, 0}, {0, 0, 0}},  {{0, 0, 1e-6f}, {0, 0, 0}},  // too short to turn
    };
    for (const Case& c : cases) {
        const Vector3 r = CurveEffectRules::RightOf(c.forward);
        EXPECT_NEAR(r.x, c.right.x, 1e-6f);
        EXPECT_NEAR(r.y, c.right.y, 1e-6f);
        EXPECT_NEAR(r.z, c.right.z, 1e-6f);
    }
}

// Side and steer must both be nonzero and share a sign.
TEST(CurveEffectRulesTest, OuterSideFollowsTheSteersSign) {
    struct Case {
        float side, steer;
        bool outer;
    } const cases[] = {
        {0.1f, 0.5f, true},   {-0.1f, 0.5f, false}, {-0.1f, -0.5f, true}, {0.1f, -0.5f, false},
        {0.0f, 0.5f, false},  {0.0f, -0.5f, false}, {0.1f, 0.0f, false},  {-0.1f, 0.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CurveEffectRules::IsOuterSide(c.side, c.steer), c.outer) << c.side << " " << c.steer;
}

// Bit 31 is the sign bit, so INT32_MIN holds layer 31 alone and INT32_MAX every layer but 31.
TEST(CurveEffectRulesTest, LayerIsInTheMaskByItsLowFiveBits) {
    struct Case {
        int layer;
        int32_t mask;
        bool in;
    } const cases[] = {
        {0, 1, true},  {3, 0b1001, true}, {2, 0b1001, false}, {35, 0b1000, true},  // 35 reads bit 3
        {31, INT32_MIN, true}, {31, INT32_MAX, false}, {5, 0, false}, {5, -1, true},
    };
    for (const Case& c : cases) EXPECT_EQ(CurveEffectRules::IsInMask(c.layer, c.mask), c.in) << c.layer;
}

}  // namespace
