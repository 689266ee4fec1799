/*
 * Checks the board's pure formulas one at a time with hand-computed values: steering, heading,
 * jump speed, hover lift, centre line pull, blending and pose choice. No world or physics is
 * needed, as each rule depends only on its arguments. The tables cover the limits where a rule
 * clamps, switches or would otherwise divide by zero.
 */
#include "variants/CubeBoardRules.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Vector3;
using R = CubeBoardRules;
using Choice = CubeBoardRules::PoseChoice;

TEST(CubeBoardRules, SteerFromTheDragBeyondTheDeadZone) {
    struct Case {
        float dragX, width, expected;
    };
    // Dead zone 30 px, range 0.15 of the width: on 1080 px, 162 px beyond the dead zone steer fully.
    const Case cases[] = {
        {0.0f, 1080, 0.0f},          {29.0f, 1080, 0.0f},        {-29.0f, 1080, 0.0f},
        {30.0f, 1080, 0.0f},         {30.0f + 81.0f, 1080, 0.5f}, {30.0f + 162.0f, 1080, 1.0f},
        {600.0f, 1080, 1.0f},        {-(30.0f + 162.0f), 1080, -1.0f}, {-1000.0f, 1080, -1.0f},
        {31.0f, 0, 1.0f},  // a degenerate screen divides by at least 1 px
    };
    // A drag of 111 px is 81 beyond the dead zone, and 81 / 162 gives 0.5. For width 0 the range
    // is 0.15 * 1, so 1 px beyond the zone already clamps to 1.
    for (const Case& c : cases)
        EXPECT_NEAR(R::SteerInput(c.dragX, 30.0f, 0.15f, c.width), c.expected, 1e-5f) << c.dragX;
}

TEST(CubeBoardRules, HeadingTurnsTowardsRightForPositiveAngles) {
    const Vector3 h = R::TurnHeading(Vector3::Forward(), 90.0f);
    EXPECT_NEAR(h.x, 1.0f, 1e-5f);
    EXPECT_NEAR(h.z, 0.0f, 1e-5f);
    // A negligible angle returns the heading exactly as given, hence the exact comparison.
    EXPECT_EQ(R::TurnHeading(Vector3::Forward(), 1e-5f), Vector3::Forward());
    // Up has no horizontal part left to normalise, so the fallback direction is returned.
    EXPECT_EQ(R::Flatten(Vector3::Up(), 1e-4f, Vector3::Forward()), Vector3::Forward());
}

TEST(CubeBoardRules, JumpSpeedReachesTheApexHeight) {
    // From v = sqrt(2 g h): 2 * 9.81 * 2 = 39.24.
    EXPECT_NEAR(R::JumpSpeed(9.81f, 2.0f), std::sqrt(39.24f), 1e-4f);
    EXPECT_NEAR(R::JumpSpeed(9.81f, 2.0f), 6.264f, 1e-3f);
    EXPECT_EQ(R::JumpSpeed(9.81f, 0.0f), 0.0f);
    EXPECT_EQ(R::JumpSpeed(9.81f, -1.0f), 0.0f);
    // Gravity is held to at least 0.001, so zero gravity still gives sqrt(2 * 0.001 * 1).
    EXPECT_NEAR(R::JumpSpeed(0.0f, 1.0f), std::sqrt(0.002f), 1e-6f);
}

TEST(CubeBoardRules, HoverLiftAgainstHeight) {
    struct Case {
        float error, normalSpeed;
        int samples;
        float expected;
    };
    // Spring 50, damping 8: pushes only, shared over the counted samples.
    const Case cases[] = {
        {0.10f, 0.0f, 1, 5.0f},  {0.10f, 0.0f, 5, 1.0f}, {0.15f, 0.0f, 1, 7.5f},
        {0.10f, 0.5f, 1, 1.0f},  {0.10f, -0.5f, 1, 9.0f}, {0.10f, 1.0f, 1, 0.0f},
        {0.0f, 0.0f, 1, 0.0f},   {0.10f, 0.0f, 0, 0.0f},
    };
    // Lift is (spring * error - damping * speed) / samples, never below zero. Rising at 0.5 gives
    // 5 - 4 = 1, sinking at 0.5 gives 5 + 4 = 9, and rising at 1 would give -3, so 0. Zero samples
    // give 0 instead of a division by zero.
    for (const Case& c : cases)
        EXPECT_NEAR(R::HoverLift(c.error, 50.0f, 8.0f, c.normalSpeed, c.samples), c.expected, 1e-5f)
            << c.error << " " << c.normalSpeed << " " << c.samples;
}

TEST(CubeBoardRules, ForwardHoverLiftAndRayFraction) {
    // The share of the ray left beyond the hit: 1 - 0.3 / 1.5 = 0.8. A closer hit gives a larger
    // share and a hit at full length gives none.
    EXPECT_NEAR(R::RayFraction(0.3f, 1.5f), 0.8f, 1e-6f);
    EXPECT_EQ(R::RayFraction(-1.0f, 1.5f), 1.0f);  // limited to 1
    EXPECT_LE(R::RayFraction(1.5f, 1.5f), 0.0f);
    // 40 * 0.8 = 32, shared by two samples. The damped cases below give 32 - 8 = 24 and 32 - 40,
    // which is cut to 0.
    EXPECT_NEAR(R::ForwardHoverLift(40.0f, 0.8f, 0.0f, 8.0f, 2), 16.0f, 1e-5f);
    EXPECT_NEAR(R::ForwardHoverLift(40.0f, 0.8f, 1.0f, 8.0f, 1), 24.0f, 1e-5f);
    EXPECT_EQ(R::ForwardHoverLift(40.0f, 0.8f, 5.0f, 8.0f, 1), 0.0f);
}

TEST(CubeBoardRules, CentreLinePullRampsFromTheDeadZoneToFull) {
    struct Case {
        float distance, share;
    };
    // Halfway between the limits: (2.25 - 0.5) / (4 - 0.5) = 0.5.
    const Case cases[] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {2.25f, 0.5f}, {4.0f, 1.0f}, {10.0f, 1.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(R::SplineAssistShare(c.distance, 0.5f, 4.0f), c.share, 1e-5f) << c.distance;
        EXPECT_NEAR(15.0f * R::SplineAssistShare(c.distance, 0.5f, 4.0f), 15.0f * c.share, 1e-4f);
    }
    // Equal limits do not divide by zero.
    EXPECT_EQ(R::SplineAssistShare(1.0f, 1.0f, 1.0f), 0.0f);
    // The ramp has become a step: nothing up to the limit, the full share just past it.
    EXPECT_EQ(R::SplineAssistShare(1.1f, 1.0f, 1.0f), 1.0f);
}

TEST(CubeBoardRules, ExpBlendIsAShareOfTheWay) {
    // The share is 1 - exp(-rate * dt), here about 0.21. A negative rate counts as 0, so a blend
    // cannot move away from its target, and a huge one reaches 1 without overshooting.
    EXPECT_NEAR(R::ExpBlend(12.0f, 0.02f), 1.0f - std::exp(-0.24f), 1e-6f);
    EXPECT_EQ(R::ExpBlend(-3.0f, 0.02f), 0.0f);
    EXPECT_EQ(R::ExpBlend(1e9f, 0.02f), 1.0f);
}

TEST(CubeBoardRules, PoseChoiceFirstMatchWins) {
    struct Case {
        const char* what;
        CubeBoardRules::PoseInputs in;
        Choice expected;
    };
    // Leaves the has... flags at their defaults, which the table needs to mean that the pose
    // exists; the three variants below each clear one.
    auto in = [](bool grounded, bool down, bool control, float steer, InputDirection dir) {
        CubeBoardRules::PoseInputs p;
        p.grounded = grounded;
        p.pointerDown = down;
        p.controlEnabled = control;
        p.steerInput = steer;
        p.direction = dir;
        return p;
    };
    // In the air without a jump pose, the choice goes on to the ground rules, where the down
    // stroke gives Crouch.
    CubeBoardRules::PoseInputs noJump = in(false, true, true, 0.0f, InputDirection::Down);
    noJump.hasJump = false;
    // Stand is the last resort, so without it nothing is left to choose.
    CubeBoardRules::PoseInputs noStand = in(true, false, true, 0.0f, InputDirection::None);
    noStand.hasStand = false;
    // Steering is well past the threshold, but the missing pose lets the down stroke decide.
    CubeBoardRules::PoseInputs noRight = in(true, true, true, 0.5f, InputDirection::Down);
    noRight.hasRight = false;
    const Case cases[] = {
        {"air beats steering", in(false, true, true, 0.9f, InputDirection::Down), Choice::Jump},
        {"air, finger up", in(false, false, true, 0.0f, InputDirection::None), Choice::Jump},
        {"finger up", in(true, false, true, 0.9f, InputDirection::Down), Choice::Stand},
        {"control ended", in(true, true, false, 0.9f, InputDirection::Down), Choice::Stand},
        {"steer exactly at threshold", in(true, true, true, 0.05f, InputDirection::None), Choice::Stand},
        {"steer past threshold", in(true, true, true, 0.0501f, InputDirection::None), Choice::SteerRight},
        {"steer left", in(true, true, true, -0.0501f, InputDirection::Down), Choice::SteerLeft},
        {"down stroke", in(true, true, true, 0.0f, InputDirection::Down), Choice::Crouch},
        {"up stroke", in(true, true, true, 0.0f, InputDirection::Up), Choice::Stand},
        {"no jump pose in the air", noJump, Choice::Crouch},
        {"no stand pose", noStand, Choice::None},
        {"no right pose falls through to crouch", noRight, Choice::Crouch},
    };
    // The label is printed on failure, since the inputs alone would not tell the rows apart.
    for (const Case& c : cases) EXPECT_EQ(R::ChoosePose(c.in), c.expected) << c.what;
}
