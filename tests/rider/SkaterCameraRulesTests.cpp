/*
 * Checks the rules behind the skater camera: which state it takes, when the rider counts as
 * airborne, how the framing blends, how the heading turns and how settings are limited. The rules
 * are static functions fed with plain values, so no scene, physics or frame loop is needed. What
 * has to persist between frames, a Framing or a Heading, is held by the test and passed back in
 * for each simulated frame. State thresholds and durations come from a default
 * SkaterCameraSettings, so changing a default can change the state a row should expect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rider/SkaterCameraRules.h"

using engine::Quaternion;
using engine::Vector3;
using S = SkaterCameraState;
using R = SkaterCameraRules;

namespace {

// Gives a rider with ragdoll, level and controller present and leaves the other flags at their
// StateInputs defaults, so a test sets just the flag it is about. The default timer of 5 s lies
// past the start phase, which 1.9 s still holds and 2.0 s ends.
R::StateInputs Riding(float speed, float timer = 5.0f) {
    R::StateInputs in;
    in.hasRagdoll = in.hasLevel = in.hasController = true;
    in.smoothedSpeed = speed;
    in.stateTimer = timer;
    return in;
}

}  // namespace

TEST(SkaterCameraRules, ChooseStateTable) {
    const SkaterCameraSettings s;
    auto killGround = Riding(5.0f);
    killGround.isDead = killGround.isDeadByKillGround = true;
    auto killGroundCleared = killGround;
    // Same death as above, so the cleared level alone must make the difference between Death and
    // Gameplay.
    killGroundCleared.levelCleared = true;
    auto killGroundNoLevel = killGround;
    killGroundNoLevel.hasLevel = false;
    auto impactDeath = Riding(5.0f);
    impactDeath.isDead = true;
    auto airborneDead = killGround;
    airborneDead.airborne = true;
    // A speed of 20 is well above the threshold of 12 that enters HighSpeed. The airborne and idle
    // rows therefore also prove that Jump and Idle take precedence over HighSpeed.
    auto air = Riding(20.0f);
    air.airborne = true;
    auto idle = Riding(20.0f);
    idle.isIdleBraking = true;
    auto idleNoController = Riding(20.0f);
    idleNoController.isIdleBraking = true;
    idleNoController.hasController = false;
    auto noController = Riding(20.0f);
    noController.hasController = false;

    struct Case {
        const char* name;
        S current;
        R::StateInputs in;
        S expected;
    };
    // HighSpeed is entered at 12 and left below 10. At 11 the result depends on the current state:
    // HighSpeed stays, while Jump and Idle have lost that memory and fall back to Gameplay. Start
    // can be kept but not re-entered, which is why a timer of 0.5 s coming from Gameplay or Jump
    // does not bring it back.
    const Case cases[] = {
        {"kill-ground death freezes", S::Gameplay, killGround, S::Death},
        {"kill-ground death wins over airborne", S::Jump, airborneDead, S::Death},
        {"kill-ground death outside any level", S::Gameplay, killGroundNoLevel, S::Death},
        {"a cleared level leaves Death", S::Death, killGroundCleared, S::Gameplay},
        {"impact death keeps following", S::Gameplay, impactDeath, S::Gameplay},
        {"airborne: Jump", S::HighSpeed, air, S::Jump},
        {"idle braking: Idle", S::Gameplay, idle, S::Idle},
        {"idle needs the controller", S::Gameplay, idleNoController, S::Gameplay},
        {"start lasts its duration", S::Start, Riding(20.0f, 1.9f), S::Start},
        {"start ends at its duration", S::Start, Riding(5.0f, 2.0f), S::Gameplay},
        {"start ends straight into high speed", S::Start, Riding(13.0f, 2.5f), S::HighSpeed},
        {"start never returns once left", S::Gameplay, Riding(5.0f, 0.5f), S::Gameplay},
        {"a jump during start ends start for good", S::Jump, Riding(5.0f, 0.5f), S::Gameplay},
        {"exactly the enter threshold enters", S::Gameplay, Riding(12.0f), S::HighSpeed},
        {"just below the enter threshold", S::Gameplay, Riding(11.99f), S::Gameplay},
        {"between the thresholds in HighSpeed: stays", S::HighSpeed, Riding(11.0f), S::HighSpeed},
        {"exactly the exit threshold in HighSpeed: stays", S::HighSpeed, Riding(10.0f), S::HighSpeed},
        {"below the exit threshold leaves", S::HighSpeed, Riding(9.99f), S::Gameplay},
        {"between the thresholds from Jump: hysteresis reset", S::Jump, Riding(11.0f), S::Gameplay},
        {"between the thresholds from Idle: hysteresis reset", S::Idle, Riding(11.0f), S::Gameplay},
        {"no controller: Gameplay at any speed", S::HighSpeed, noController, S::Gameplay},
    };
    for (const Case& c : cases) EXPECT_EQ(R::ChooseState(c.current, c.in, s), c.expected) << c.name;

    // Without the start state, Start is never chosen.
    SkaterCameraSettings noStart;
    // The timer of 0.1 s and the current state Start would otherwise keep Start, so the switch
    // alone decides here.
    noStart.useStartState = false;
    EXPECT_EQ(R::ChooseState(S::Start, Riding(5.0f, 0.1f), noStart), S::Gameplay);
}

TEST(SkaterCameraRules, AirborneTestTable) {
    struct Case {
        const char* name;
        bool hasController, hasBoard, grounded;
        std::optional<float> hit;
        bool airborne;
        float distance;
    };
    // The largest finite float, not infinity, stands for a ray that hit nothing. A distance of -1
    // means that there was no board to measure from.
    const float inf = std::numeric_limits<float>::max();
    // With a board the ray decides and the grounded flag is ignored: ground at 1.2 is airborne
    // although grounded is true. Without a board the ray result is ignored and the controller's
    // flag decides. With neither, the rider counts as not airborne even though grounded is false.
    const Case cases[] = {
        {"ground close under the board", true, true, false, 0.3f, false, 0.3f},
        {"exactly at the jump distance: still on the ground", true, true, false, 0.8f, false, 0.8f},
        {"ground far below", true, true, true, 1.2f, true, 1.2f},
        {"nothing under the board", true, true, true, std::nullopt, true, inf},
        {"no board: the controller's grounding", true, false, false, 0.1f, true, -1.0f},
        {"no board, grounded", true, false, true, std::nullopt, false, -1.0f},
        {"no controller, no board", false, false, false, std::nullopt, false, -1.0f},
    };
    for (const Case& c : cases) {
        const auto a = R::AirborneTest(c.hasController, c.hasBoard, c.grounded, c.hit, 0.8f);
        EXPECT_EQ(a.airborne, c.airborne) << c.name;
        EXPECT_EQ(a.lastGroundDistance, c.distance) << c.name;
    }
    // The ray reaches 1.0 beyond the jump distance of 0.8, so ground at 1.2 can still be measured
    // and not just reported as missing.
    EXPECT_FLOAT_EQ(R::AirborneRayLength(0.8f), 1.8f);
}

TEST(SkaterCameraRules, FramingAndBlend) {
    const SkaterCameraSettings s;
    // Handed to every state, but only the Death row expects it back; the other rows must replace
    // it with their own preset.
    const R::Framing current{Vector3(1.0f, 2.0f, 3.0f), 0.4f};
    struct Case {
        S state;
        Vector3 offset;
        float bias;
    };
    const Case cases[] = {
        {S::Start, s.startOffset, s.startLookAtHeightBias},
        {S::Gameplay, s.offset, s.lookAtHeightBias},
        {S::Jump, s.jumpOffset, s.jumpLookAtHeightBias},
        {S::Idle, s.idleOffset, s.idleLookAtHeightBias},
        {S::HighSpeed, s.highSpeedOffset, s.highSpeedLookAtHeightBias},
        {S::Death, current.offset, current.lookAtHeightBias},  // Death changes nothing
    };
    for (const Case& c : cases) {
        const auto f = R::StateFraming(c.state, s, current);
        EXPECT_EQ(f.offset, c.offset) << SkaterCameraStateName(c.state);
        EXPECT_FLOAT_EQ(f.lookAtHeightBias, c.bias) << SkaterCameraStateName(c.state);
    }
    // 3/s over 1/60 s: about 4.9% of the way per frame; one second of frames leaves e^-3.
    const float t = R::BlendFactor(3.0f, 1.0f / 60.0f);
    EXPECT_NEAR(t, 1.0f - std::exp(-0.05f), 1e-6f);
    R::Framing f{s.startOffset, s.startLookAtHeightBias};
    const R::Framing target{s.offset, s.lookAtHeightBias};
    // Each step keeps e^-0.05 of the remaining distance, so 60 steps keep e^-3, about 5%. That is
    // the same as one step of a whole second, which makes the blend independent of the frame rate.
    for (int i = 0; i < 60; ++i) f = R::Blend(f, target, t);
    const float left = std::exp(-3.0f);
    EXPECT_NEAR(f.offset.z, s.offset.z + (s.startOffset.z - s.offset.z) * left, 1e-3f);
    EXPECT_NEAR(f.lookAtHeightBias, s.lookAtHeightBias + (s.startLookAtHeightBias - s.lookAtHeightBias) * left, 1e-4f);
    EXPECT_EQ(R::BlendFactor(3.0f, 0.0f), 0.0f);
    // A huge speed must saturate at exactly 1, so that a blend lands on its target and does not
    // overshoot.
    EXPECT_EQ(R::BlendFactor(1e9f, 1.0f), 1.0f);
}

TEST(SkaterCameraRules, HeadingFollowsTheFirstDirectionOfTravel) {
    R::Heading h;
    const float dt = 1.0f / 60.0f;
    // Too little movement never changes anything, not even the first direction.
    R::UpdateHeading(h, Vector3(0.03f, 0.0f, 0.03f), 0.05f, 0.5f, dt);
    // 0.03 on both axes is a move of about 0.042, just under the minimum of 0.05.
    EXPECT_FALSE(h.directionInitialized);
    // Vertical movement does not count.
    R::UpdateHeading(h, Vector3(0.0f, 3.0f, 0.0f), 0.05f, 0.5f, dt);
    EXPECT_FALSE(h.directionInitialized);
    // The first real movement (toward +X) only records the direction.
    R::UpdateHeading(h, Vector3(0.1f, 0.0f, 0.0f), 0.05f, 0.5f, dt);
    EXPECT_TRUE(h.directionInitialized);
    EXPECT_EQ(h.currentYaw, Quaternion::Identity());
    // Moving on in the same direction keeps the offset unturned.
    R::UpdateHeading(h, Vector3(0.1f, 0.0f, 0.0f), 0.05f, 0.5f, dt);
    EXPECT_EQ(h.currentYaw, Quaternion::Identity());
    // Turning to +Z (90 degrees left of +X) swings the yaw toward -90 about up, smoothly.
    R::UpdateHeading(h, Vector3(0.0f, 0.0f, 0.1f), 0.05f, 0.5f, dt);
    const float firstStep = Quaternion::Angle(Quaternion::Identity(), h.currentYaw);
    // With a smoothing time of 0.5 s, one frame covers 1 - e^(-1/30), about 3.3% of the 90
    // degrees, or roughly 2.95 degrees.
    EXPECT_NEAR(firstStep, 90.0f * (1.0f - std::exp(-dt / 0.5f)), 0.05f);
    // 600 frames are 10 s, or 20 smoothing times, so what is left of the turn is far below the
    // tolerances that follow.
    for (int i = 0; i < 600; ++i) R::UpdateHeading(h, Vector3(0.0f, 0.0f, 0.1f), 0.05f, 0.5f, dt);
    const Vector3 turnedOffset = h.currentYaw * Vector3(0.0f, 2.0f, -6.0f);
    // The offset defined for the first heading (+X) ends turned by the change of heading.
    const Vector3 expected = Quaternion::LookRotation(Vector3::Forward()) *
                             Quaternion::Inverse(Quaternion::LookRotation(Vector3::Right())) *
                             Vector3(0.0f, 2.0f, -6.0f);
    // The offset of 6 behind ends up as 6 along +X. The height is not compared, since a turn about
    // up leaves it at 2.
    EXPECT_NEAR(turnedOffset.x, expected.x, 1e-3f);
    EXPECT_NEAR(turnedOffset.z, expected.z, 1e-3f);
    // A stopped rider keeps the heading.
    const Quaternion before = h.currentYaw;
    for (int i = 0; i < 100; ++i) R::UpdateHeading(h, Vector3::Zero(), 0.05f, 0.5f, dt);
    // Exact equality: a move below the minimum must skip the smoothing too, not merely leave the
    // target direction alone.
    EXPECT_EQ(h.currentYaw, before);
}

TEST(SkaterCameraRules, EditorLimitsRaiseTooSmallValues) {
    SkaterCameraSettings s;
    s.positionSmoothTime = 0.0f;
    s.rotationSmoothTime = -1.0f;
    // NaN compares false with everything, so a limit written as a plain "less than" test would let
    // it through. It must come out as the minimum like any other bad value.
    s.jumpGroundDistance = std::nanf("");
    s.stateTransitionSpeed = 0.0f;
    s.lookAtHeightBias = -0.5f;
    s.offset = Vector3(0.0f, -3.0f, 1.0f);  // offsets have no limit
    // The limits are applied to a returned copy; s keeps its raw values, which is why its offset
    // can serve as the expected value below.
    const auto l = s.WithEditorLimits();
    EXPECT_FLOAT_EQ(l.positionSmoothTime, 0.01f);
    EXPECT_FLOAT_EQ(l.rotationSmoothTime, 0.01f);
    EXPECT_FLOAT_EQ(l.jumpGroundDistance, 0.01f);
    EXPECT_FLOAT_EQ(l.stateTransitionSpeed, 0.1f);
    EXPECT_FLOAT_EQ(l.lookAtHeightBias, 0.0f);
    EXPECT_EQ(l.offset, s.offset);
    // Defaults are within the limits and stay as they are.
    const SkaterCameraSettings d;
    const auto dl = d.WithEditorLimits();
    EXPECT_FLOAT_EQ(dl.positionSmoothTime, d.positionSmoothTime);
    EXPECT_FLOAT_EQ(dl.minMoveDistance, d.minMoveDistance);
}
