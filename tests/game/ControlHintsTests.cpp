// The hand's moves in the three lessons.
#include "game/ControlHints.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The limits start inverted, so the first sample sets both the least and the greatest value.
struct Range {
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    int pressedSamples = 0;
};

// Takes 240 samples from 0 to 239/240 of one loop. The end is left out because it is the start of
// the next loop.
Range Sweep(ControlHint hint) {
    Range r;
    const float loop = ControlHints::LoopSeconds(hint);
    for (int i = 0; i < 240; ++i) {
        const ControlHints::Pose p = ControlHints::PoseAt(hint, loop * i / 240.0f, 200.0f);
        r.minX = std::min(r.minX, p.offset.x);
        r.maxX = std::max(r.maxX, p.offset.x);
        r.minY = std::min(r.minY, p.offset.y);
        r.maxY = std::max(r.maxY, p.offset.y);
        r.pressedSamples += p.pressed ? 1 : 0;
    }
    return r;
}

}  // namespace

TEST(ControlHints, SteerSwingsSidewaysWhileHeld) {
    const Range r = Sweep(ControlHint::Steer);
    EXPECT_LT(r.minX, -150.0f);
    EXPECT_GT(r.maxX, 150.0f);
    EXPECT_FLOAT_EQ(r.minY, 0.0f);
    EXPECT_FLOAT_EQ(r.maxY, 0.0f);
    // All samples are pressed: the finger stays down through the whole loop, unlike in the two
    // gestures below.
    EXPECT_EQ(r.pressedSamples, 240);
}

TEST(ControlHints, PushPullsDownAndJumpFlicksBackUpPastTheStart) {
    const Range push = Sweep(ControlHint::Push);
    // The tolerance allows for the lowest point falling between two samples.
    EXPECT_NEAR(push.minY, -200.0f, 1.0f);
    EXPECT_LE(push.maxY, 0.0f);  // never above the touch point
    // Equal limits mean that the hand does not move sideways at all.
    EXPECT_FLOAT_EQ(push.minX, push.maxX);
    const Range jump = Sweep(ControlHint::Jump);
    EXPECT_NEAR(jump.minY, -200.0f, 1.0f);
    EXPECT_GT(jump.maxY, 30.0f);  // up out of the crouch
    // Each gesture lifts the finger between loops.
    EXPECT_LT(push.pressedSamples, 240);
    EXPECT_LT(jump.pressedSamples, 240);
    // The loop repeats.
    const auto a = ControlHints::PoseAt(ControlHint::Jump, 0.5f, 200.0f);
    // Exactly one loop later the hand must be at the same height, so the time may run on without
    // being reset.
    const auto b = ControlHints::PoseAt(ControlHint::Jump, 0.5f + ControlHints::LoopSeconds(ControlHint::Jump), 200.0f);
    EXPECT_NEAR(a.offset.y, b.offset.y, 1e-3f);
}
