/*
 * Checks the rules that turn a finger drag and the state of the rider's body into poses, jumps,
 * forces and recoveries. The order follows one control step: pointer reading, crouch, jump and
 * pose, then body and ground state, directions, knee-penetration recovery and finally the
 * accelerations on the board. The functions are static and take plain values; anything remembered
 * between steps, such as the previous drag, the jump counter or the PenetrationState, belongs to
 * the caller, and the tests feed it back in the same way. Boundary rows sit exactly on a
 * threshold, because whether a comparison is strict is part of the rule.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Mathf.h"
#include "rider/SkaterControlRules.h"

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using R = SkaterControlRules;

namespace {

constexpr float kW = 1080.0f;  // portrait phone, pixels
constexpr float kH = 1920.0f;

// Compares each component within a tolerance, since rotated and normalized vectors rarely match to
// the last bit. A failure is reported at the lines in here, so several table loops add a
// SCOPED_TRACE to show which row was running.
void ExpectVec(Vector3 actual, Vector3 expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Up vector of a body rolled about the forward axis. Positive angles lean toward -X and negative
// ones toward +X; the lean and recovery tests depend on these signs.
Vector3 TiltedUp(float degreesAboutForward) {
    return Quaternion::AngleAxis(degreesAboutForward, Vector3::Forward()) * Vector3::Up();
}

}  // namespace

// ---- pointer reading ----

TEST(SkaterControlRules, DragDeltaTable) {
    struct Case {
        const char* name;
        Vector2 d;           // pointer - start, pixels
        bool hasDeadZone;
        Vector2 expected;
    };
    const float dz = 30.0f;
    // The dead zone is taken off in pixels before dividing by the screen size: 138 - 30 = 108 px
    // of 1080 gives 0.1, and -222 + 30 = -192 px of 1920 gives -0.1. The dominant axis is picked
    // after scaling, so 90 px across (0.083) beats 100 px up (0.052).
    const Case cases[] = {
        {"shorter than the dead zone", {29.0f, 0.0f}, true, {0.0f, 0.0f}},
        {"exactly the dead zone counts, as nothing beyond it", {30.0f, 0.0f}, true, {0.0f, 0.0f}},
        {"only the part beyond the dead zone", {138.0f, 0.0f}, true, {108.0f / kW, 0.0f}},
        {"vertical drags are fractions of the height", {0.0f, -222.0f}, true, {0.0f, -192.0f / kH}},
        {"no settings: no dead zone", {10.0f, 0.0f}, false, {10.0f / kW, 0.0f}},
        {"no movement", {0.0f, 0.0f}, false, {0.0f, 0.0f}},
        {"dominant axis only: horizontal", {100.0f, 20.0f}, false, {100.0f / kW, 0.0f}},
        // In fractions the horizontal wins although the pixel drag is taller than wide.
        {"dominant axis in screen fractions", {90.0f, 100.0f}, false, {90.0f / kW, 0.0f}},
    };
    for (const Case& c : cases) {
        // A start away from the origin proves that the distance between pointer and start counts,
        // not the pointer's absolute position.
        const Vector2 start(500.0f, 800.0f);
        const Vector2 got = R::DragDelta(start + c.d, start, c.hasDeadZone, dz, kW, kH);
        EXPECT_NEAR(got.x, c.expected.x, 1e-6f) << c.name;
        EXPECT_NEAR(got.y, c.expected.y, 1e-6f) << c.name;
    }
}

TEST(SkaterControlRules, DragDeltaDiagonalCountsAsHorizontalAndDeadZoneAlongTheDrag) {
    // |ax| == |ay| on a square screen: horizontal wins.
    const Vector2 got = R::DragDelta({100.0f, 100.0f}, {0.0f, 0.0f}, true, 30.0f, 1000.0f, 1000.0f);
    // The drag is 141.4 px long. Taking 30 off along its direction leaves 111.4, whose horizontal
    // part is 78.8 px, or 0.0788 of the width. Taking 30 off each axis would give 0.07 instead.
    const float along = (std::sqrt(2.0f) * 100.0f - 30.0f) / std::sqrt(2.0f) / 1000.0f;
    EXPECT_NEAR(got.x, along, 1e-6f);
    EXPECT_EQ(got.y, 0.0f);
}

// A width and height of 0 would turn the division into infinity or NaN, which would then spread
// into lean and steering. The rule answers with no drag instead.
TEST(SkaterControlRules, DragDeltaOnAScreenWithoutSizeIsZero) {
    const Vector2 got = R::DragDelta({100.0f, 0.0f}, {0.0f, 0.0f}, false, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(got.IsFinite());
    EXPECT_EQ(got, Vector2::Zero());
}

TEST(SkaterControlRules, RecoverSwipeFiresOncePerCrossing) {
    const float th = 0.3f;
    struct Case {
        float dragX, prevAbs;
        bool triggered;
        float sign;
    };
    // A swipe fires when the drag is strictly beyond the threshold while the previous magnitude
    // was at or below it. Only magnitudes are remembered, and the direction is reported separately
    // as the sign.
    const Case cases[] = {
        {0.31f, 0.0f, true, 1.0f},     // crossing to the right
        {-0.31f, 0.29f, true, -1.0f},  // crossing to the left
        {0.31f, 0.3f, true, 1.0f},     // previous exactly at the threshold counts as below
        {0.3f, 0.0f, false, 0.0f},     // exactly at the threshold is not beyond it
        {0.5f, 0.31f, false, 0.0f},    // held past the threshold: no repeat
        {0.0f, 0.5f, false, 0.0f},     // back to zero re-arms
    };
    for (const Case& c : cases) {
        const auto e = R::RecoverSwipe(c.dragX, c.prevAbs, th);
        EXPECT_EQ(e.triggered, c.triggered) << c.dragX << " after " << c.prevAbs;
        // The sign is checked only for a triggered swipe; without one it carries no meaning that a
        // caller may use.
        if (c.triggered) {
            EXPECT_EQ(e.sign, c.sign);
        }
        // The magnitude is returned whether or not the swipe fired, because the caller has to
        // store it as the previous value for the next frame.
        EXPECT_FLOAT_EQ(e.absDragX, std::fabs(c.dragX));
    }
    // Holding a drag over several frames fires exactly once.
    float prev = 0.0f;
    int fired = 0;
    // 0.35 fires because 0.2 came before it. The values after it follow a magnitude already above
    // 0.3, so they stay quiet even when the drag shrinks from 0.45 to 0.4.
    for (float x : {0.1f, 0.2f, 0.35f, 0.4f, 0.45f, 0.4f}) {
        const auto e = R::RecoverSwipe(x, prev, th);
        fired += e.triggered ? 1 : 0;
        prev = e.absDragX;
    }
    EXPECT_EQ(fired, 1);
}

// ---- crouch, jump, pose, lean ----

TEST(SkaterControlRules, CrouchAndJumpTable) {
    const float th = 0.05f;
    struct Case {
        const char* name;
        bool down;
        float dragY;
        bool wasCrouching;
        float prevY;
        bool pending;
        float jumpForce;
        bool crouch, up, arm;
    };
    // Negative drag is downward. A jump is armed when a crouch ends with the finger still down and
    // the drag higher than in the previous frame, given a jump force above 0 and no jump pending.
    // The last row starts from a previous drag of -0.03, so that the rising condition is the one
    // thing missing: -0.04 is no crouch, yet it lies lower than before.
    const Case cases[] = {
        {"drag down crouches", true, -0.06f, false, 0.0f, false, 5.0f, true, false, false},
        {"exactly at the threshold: neither", true, -0.05f, false, 0.0f, false, 5.0f, false, false, false},
        {"exactly at the upper threshold: no jump pose", true, 0.05f, false, 0.0f, false, 5.0f, false, false, false},
        {"drag up shows the jump pose", true, 0.06f, false, 0.0f, false, 5.0f, false, true, false},
        {"finger up: nothing", false, -0.5f, false, 0.0f, false, 5.0f, false, false, false},
        {"leaving the crouch upward arms", true, -0.04f, true, -0.06f, false, 5.0f, false, false, true},
        {"leaving the crouch to a sideways drag arms", true, 0.0f, true, -0.2f, false, 5.0f, false, false, true},
        {"no jump force: never armed", true, 0.06f, true, -0.06f, false, 0.0f, false, true, false},
        {"already pending: not armed again", true, 0.0f, true, -0.2f, true, 5.0f, false, false, false},
        {"still crouching: not armed", true, -0.07f, true, -0.2f, false, 5.0f, true, false, false},
        {"releasing the finger in a crouch: not armed", false, 0.0f, true, -0.2f, false, 5.0f, false, false, false},
        {"leaving a crouch while the drag falls: not armed", true, -0.04f, true, -0.03f, false, 5.0f, false, false,
         false},
    };
    for (const Case& c : cases) {
        const auto r = R::CrouchAndJump(c.down, c.dragY, th, c.wasCrouching, c.prevY, c.pending, c.jumpForce);
        EXPECT_EQ(r.isCrouching, c.crouch) << c.name;
        EXPECT_EQ(r.upFlag, c.up) << c.name;
        EXPECT_EQ(r.armJump, c.arm) << c.name;
    }
}

TEST(SkaterControlRules, IdleBrakingNeedsEverySwitch) {
    EXPECT_TRUE(R::IsIdleBraking(true, false, true, 5.1f, 5.0f));
    EXPECT_FALSE(R::IsIdleBraking(true, false, true, 5.0f, 5.0f));  // at the limit: not above it
    // From here on the speed of 9 is well above the limit of 5, so the one switch that differs
    // from the first call must be the reason for the refusal.
    EXPECT_FALSE(R::IsIdleBraking(false, false, true, 9.0f, 5.0f));
    EXPECT_FALSE(R::IsIdleBraking(true, true, true, 9.0f, 5.0f));
    EXPECT_FALSE(R::IsIdleBraking(true, false, false, 9.0f, 5.0f));
}

TEST(SkaterControlRules, ChoosePoseTable) {
    // The set tells which poses exist. The variants below remove some of them to show what the
    // choice falls back to.
    R::PoseSet all{true, true, true, true, true, true};
    R::PoseSet noIdle = all;
    noIdle.idle = false;
    R::PoseSet noStand = all;
    noStand.stand = false;
    R::PoseSet noJump = all;
    noJump.jump = false;
    R::PoseSet noSteer = all;
    noSteer.steerLeft = noSteer.steerRight = false;
    struct Case {
        const char* name;
        bool up, crouch, down;
        float dragX;
        bool idle;
        R::PoseSet poses;
        SkaterPose expected;
    };
    // A missing pose falls through to Stand, and None appears once Stand is missing as well.
    // Steering needs a drag strictly beyond 0.01 to either side, so that a finger resting almost
    // still does not flicker between the steer poses.
    const Case cases[] = {
        {"up drag: jump", true, false, true, 0.0f, false, all, SkaterPose::Jump},
        {"up drag without a jump pose falls through", true, false, true, 0.0f, false, noJump, SkaterPose::Stand},
        {"steer left", false, false, true, -0.02f, false, all, SkaterPose::SteerLeft},
        {"steer right", false, false, true, 0.02f, false, all, SkaterPose::SteerRight},
        {"exactly -0.01: no steer pose", false, false, true, -0.01f, false, all, SkaterPose::Stand},
        {"exactly +0.01: no steer pose", false, false, true, 0.01f, false, all, SkaterPose::Stand},
        {"crouching wins over steering", false, true, true, 0.3f, false, all, SkaterPose::Crouch},
        {"missing steer poses: stand", false, false, true, 0.3f, false, noSteer, SkaterPose::Stand},
        {"finger up: stand", false, false, false, 0.3f, false, all, SkaterPose::Stand},
        {"idle braking: idle", false, false, false, 0.0f, true, all, SkaterPose::Idle},
        {"idle braking without idle pose: stand", false, false, false, 0.0f, true, noIdle, SkaterPose::Stand},
        {"no stand pose: nothing", false, false, false, 0.0f, false, noStand, SkaterPose::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(R::ChoosePose(c.up, c.crouch, c.down, c.dragX, c.idle, c.poses), c.expected) << c.name;
}

TEST(SkaterControlRules, LeanAngleTable) {
    struct Case {
        bool down;
        float dragX, maxLean, range, expected;
    };
    // The lean is the drag divided by the range, clamped to -1..1, times the maximum: 0.1 / 0.2 ×
    // 25 = 12.5. With a range of 0 even a drag of 0.02 gives the full lean, while a drag of 0
    // stays 0 and must not become NaN from 0 / 0.
    const Case cases[] = {
        {true, 0.1f, 25.0f, 0.2f, 12.5f},    // half the range: half the lean
        {true, -0.2f, 25.0f, 0.2f, -25.0f},  // full range
        {true, 0.9f, 25.0f, 0.2f, 25.0f},    // beyond it: clamped
        {false, 0.9f, 25.0f, 0.2f, 0.0f},    // finger up
        {true, 0.0f, 25.0f, 0.0f, 0.0f},     // a zero range stays finite
        {true, 0.02f, 25.0f, 0.0f, 25.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(R::LeanAngle(c.down, c.dragX, c.maxLean, c.range), c.expected) << c.dragX;
    EXPECT_FLOAT_EQ(R::SteerInput(12.5f, 25.0f), 0.5f);
    // -40 / 25 = -1.6 is clamped to -1.
    EXPECT_FLOAT_EQ(R::SteerInput(-40.0f, 25.0f), -1.0f);
    // A maximum lean close to zero switches steering off; dividing by it would give the full input
    // of 1.
    EXPECT_FLOAT_EQ(R::SteerInput(10.0f, 0.0001f), 0.0f);
}

// ---- body state ----

TEST(SkaterControlRules, FallDetectionFromHipsAngleAndSphere) {
    EXPECT_NEAR(R::HipsTiltAngle(TiltedUp(30.0f)), 30.0f, 1e-3f);
    EXPECT_NEAR(R::HipsTiltAngle(Vector3::Down()), 180.0f, 1e-3f);
    // A zero vector has no direction and so no angle. It reads as upright, which keeps it from
    // counting as a fall.
    EXPECT_EQ(R::HipsTiltAngle(Vector3::Zero()), 0.0f);
    // 44 and 46 degrees sit on either side of the 45 degree limit, leaving a margin for the
    // rounding of the angle calculation.
    EXPECT_FALSE(R::IsFallen(true, TiltedUp(44.0f), 45.0f, false, false));
    EXPECT_TRUE(R::IsFallen(true, TiltedUp(46.0f), 45.0f, false, false));
    EXPECT_TRUE(R::IsFallen(true, Vector3::Up(), 45.0f, true, true));    // the sphere alone
    // The last two flags have to be true together: with upright hips, the first of them alone does
    // not make a fall.
    EXPECT_FALSE(R::IsFallen(true, Vector3::Up(), 45.0f, true, false));
    EXPECT_FALSE(R::IsFallen(false, Vector3::Down(), 45.0f, false, false));  // no hips cached
}

TEST(SkaterControlRules, ResolveForwardTable) {
    const Vector3 boardFwd(0.0f, 0.0f, 1.0f);
    const float a20 = 20.0f * engine::Mathf::Deg2Rad;
    const Vector3 slope(0.0f, std::cos(a20), std::sin(a20));  // ground falls away ahead
    // A tilt of 0.9 degrees is treated as flat, so small noise in the ground normal does not
    // switch the slope handling on.
    const Vector3 slight = Quaternion::AngleAxis(0.9f, Vector3::Right()) * Vector3::Up();
    struct Case {
        const char* name;
        bool hasBoard;
        std::optional<R::GroundHit> hit;
        bool grounded, onSlope;
        Vector3 forward;
    };
    // Removes the part of forward that points along the normal and restores unit length. For the
    // 20 degree slope this gives about (0, -0.342, 0.940), a unit vector running down the surface.
    const Vector3 down20 = (boardFwd - slope * Vector3::Dot(boardFwd, slope)).Normalized();
    const Case cases[] = {
        {"no board: world forward", false, R::GroundHit{0.1f, Vector3::Up()}, false, false, Vector3::Forward()},
        {"nothing hit", true, std::nullopt, false, false, boardFwd},
        {"flat ground near", true, R::GroundHit{0.2f, Vector3::Up()}, true, false, boardFwd},
        {"flat ground at the check distance is not grounded", true, R::GroundHit{0.5f, Vector3::Up()}, false, false,
         boardFwd},
        {"within a degree: unprojected", true, R::GroundHit{0.2f, slight}, true, false, boardFwd},
        {"slope: projected", true, R::GroundHit{0.2f, slope}, true, true, down20},
        {"slope far below still sets the slope", true, R::GroundHit{1.5f, slope}, false, true, down20},
    };
    for (const Case& c : cases) {
        // The check distance is 0.5 and must be undercut to be grounded. It has no say in the
        // slope: a hit at 1.5 still bends the forward direction although the board is not
        // grounded.
        const auto g = R::ResolveForward(c.hasBoard, c.hit, boardFwd, 0.5f);
        EXPECT_EQ(g.isGrounded, c.grounded) << c.name;
        EXPECT_EQ(g.isOnSlope, c.onSlope) << c.name;
        ExpectVec(g.forward, c.forward);
    }
    EXPECT_LT(down20.y, 0.0f);  // downhill
    // A board pointing along the normal cannot be projected: its forward stays.
    const auto g = R::ResolveForward(true, R::GroundHit{0.2f, slope}, slope, 0.5f);
    EXPECT_FALSE(g.isOnSlope);
    ExpectVec(g.forward, slope);
}

TEST(SkaterControlRules, JumpCountdownTable) {
    struct Case {
        bool pending;
        int counter;
        bool grounded;
        bool fire, stillPending;
        int counterAfter;
    };
    // A jump is decided in the step that finds the counter at 0. Being in the air then drops it
    // for good, so a late landing does not set off an old jump.
    const Case cases[] = {
        {true, 0, true, true, false, 0},    // due and grounded: fires
        {true, 0, false, false, false, 0},  // due in the air: dropped
        {true, 2, true, false, true, 1},    // counting down
        {false, 0, true, false, false, 0},  // nothing pending
    };
    for (const Case& c : cases) {
        const auto s = R::JumpCountdown(c.pending, c.counter, c.grounded);
        EXPECT_EQ(s.fire, c.fire);
        EXPECT_EQ(s.pending, c.stillPending);
        EXPECT_EQ(s.counter, c.counterAfter);
    }
    // Armed while grounded with a delay of 2, due when airborne: never fires.
    R::JumpStep s{false, true, 2};
    // The counter goes from 2 to 1 and then to 0 while grounded. The third step finds the jump
    // due, but by then the board is in the air.
    const bool groundedPerStep[] = {true, true, false};
    bool fired = false;
    for (bool g : groundedPerStep) {
        s = R::JumpCountdown(s.pending, s.counter, g);
        // Collects a fire from any of the steps, since s itself is overwritten in each one.
        fired |= s.fire;
    }
    EXPECT_FALSE(fired);
    EXPECT_FALSE(s.pending);
}

TEST(SkaterControlRules, SlopeCorrectionAndBoneTargets) {
    // Off a slope the normal is ignored, however tilted it is.
    EXPECT_EQ(R::SlopeCorrection(false, Vector3(0.0f, 0.9f, 0.4f)), Quaternion::Identity());
    EXPECT_EQ(R::SlopeCorrection(true, Vector3::Zero()), Quaternion::Identity());
    const Vector3 n = Vector3(0.0f, 0.9f, 0.4f).Normalized();
    // The correction is the rotation that carries world up onto the ground normal, so a pose built
    // upright ends up perpendicular to the slope.
    ExpectVec(R::SlopeCorrection(true, n) * Vector3::Up(), n);

    EXPECT_TRUE(R::IsPoseSkippedBone("Left_Foot"));
    EXPECT_FALSE(R::IsPoseSkippedBone("Left_Leg"));

    const Quaternion parent = Quaternion::AngleAxis(30.0f, Vector3::Up());
    const Quaternion yaw = Quaternion::AngleAxis(10.0f, Vector3::Up());
    // Hips get the lean along the lean axis; other bones do not.
    const Quaternion hips = R::BoneTarget("Hips", Vector3(5.0f, 0.0f, 0.0f), parent, Vector3::Right(), 20.0f, yaw);
    // The pose's 5 degrees about X and the lean of 20 degrees along the lean axis, here also X,
    // add up to 25 before the parent and yaw rotations are applied.
    EXPECT_EQ(hips, yaw * parent * Quaternion::Euler(25.0f, 0.0f, 0.0f));
    const Quaternion spine = R::BoneTarget("Spine_1", Vector3(5.0f, 0.0f, 0.0f), parent, Vector3::Right(), 20.0f, yaw);
    EXPECT_EQ(spine, yaw * parent * Quaternion::Euler(5.0f, 0.0f, 0.0f));
    // Only the exact name "Hips" leans.
    const Quaternion hipsLike =
        R::BoneTarget("Hips_Helper", Vector3::Zero(), Quaternion::Identity(), Vector3::Right(), 20.0f, yaw);
    // With a zero pose and an identity parent just the yaw remains, so any lean applied by mistake
    // would show.
    EXPECT_EQ(hipsLike, yaw);
}

TEST(SkaterControlRules, SpeedMeasurement) {
    const auto s = R::MeasureSpeed(Vector3(0.06f, 0.08f, 0.0f), Vector3::Zero(), 0.02f);
    // Stops the test here if there is no value, because the next lines dereference the optional.
    ASSERT_TRUE(s);
    // The move is 0.1 long in 0.02 s, which makes 5 m/s. Leaving out the height, 0.06 / 0.02 gives
    // 3 m/s.
    EXPECT_NEAR(s->speed, 5.0f, 1e-4f);
    EXPECT_NEAR(s->horizontal, 3.0f, 1e-4f);
    // No time has passed, so there is no speed to report. The empty result lets a caller keep its
    // last value instead of dividing by zero.
    EXPECT_FALSE(R::MeasureSpeed(Vector3::One(), Vector3::Zero(), 0.0f));
}

// ---- directions ----

TEST(SkaterControlRules, SideAndFlatForward) {
    ExpectVec(R::Side(Vector3::Forward()), Vector3::Right());
    // A vertical forward has no sideways direction. The result is zero, not a normalized near-zero
    // vector pointing anywhere.
    ExpectVec(R::Side(Vector3::Up()), Vector3::Zero());
    // The vertical part is dropped and the rest brought back to unit length: (0, 0, 0.5) becomes
    // (0, 0, 1).
    ExpectVec(*R::FlatForward(Vector3(0.0f, -0.5f, 0.5f)), Vector3::Forward());
    EXPECT_FALSE(R::FlatForward(Vector3(0.01f, 1.0f, 0.02f)));  // squared flat length 0.0005
    // Zero counts as positive, so comparing two signs has no third case.
    EXPECT_EQ(R::Sign(0.0f), 1.0f);
    // Positive turns take forward toward side.
    ExpectVec(R::TurnRotation(90.0f) * Vector3::Forward(), R::Side(Vector3::Forward()));
}

// ---- knee-penetration recovery ----

TEST(SkaterControlRules, PenetrationRecoveryTimeline) {
    const float dt = 0.02f;
    R::PenetrationState s;
    // Runs one physics step on the shared state with a board, a recovery speed of 2, a persist
    // time of 0.15 s, a disable time of 0.3 s and a cooldown of 1 s. Only the knee contact varies,
    // so the test reads as a timeline.
    auto step = [&](bool knee) { return R::PenetrationStep(s, knee, true, 2.0f, 0.15f, 0.3f, 1.0f, dt); };

    // Contact shorter than the persist time never starts a recovery.
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(step(true).startRecovery);
    // Seven steps add up to 0.14 s, just short of the persist time; one step without contact then
    // clears the timer. Contact has to be uninterrupted, and separate short touches do not add up.
    EXPECT_TRUE(s.detecting);
    step(false);
    EXPECT_EQ(s.persistTimer, 0.0f);
    EXPECT_FALSE(s.detecting);

    // Eight steps of contact (0.16 s) reach 0.15 s and start it; the same step lifts.
    R::PenetrationActions a;
    int steps = 0;
    // The step limit makes the test fail with a wrong count instead of hanging when the recovery
    // does not start.
    do {
        a = step(true);
        ++steps;
    } while (!a.startRecovery && steps < 20);
    EXPECT_EQ(steps, 8);
    EXPECT_TRUE(s.recovering);
    EXPECT_TRUE(a.liftWhileContact);
    // The countdown still has its full 0.3 s, because contact in the starting step holds it.
    EXPECT_FLOAT_EQ(s.restoreTimer, 0.3f);

    // Contact that persists keeps collisions off indefinitely.
    for (int i = 0; i < 200; ++i) {
        a = step(true);
        EXPECT_TRUE(a.liftWhileContact);
        EXPECT_FALSE(a.restoreCollisions);
        // The recovering flag is true in the starting step and false in these later ones. It does
        // not tell whether the collisions are still off; restoreCollisions marks the end of that
        // phase.
        EXPECT_FALSE(s.recovering);
    }
    // Without contact the countdown runs out after 0.3 s, then the cooldown blocks detection.
    int toRestore = 0;
    do {
        a = step(false);
        ++toRestore;
    } while (!a.restoreCollisions && toRestore < 100);
    EXPECT_NEAR(toRestore, 15, 1);  // 0.3 s in steps of 0.02 s, up to float rounding
    // The cooldown is set to 1 s and already loses one step in the call that restores the
    // collisions.
    EXPECT_NEAR(s.cooldownTimer, 1.0f - dt, 1e-5f);
    // 40 steps are 0.8 s, which stays inside the remaining 0.98 s. Contact in that time must not
    // even begin to count toward the persist time.
    for (int i = 0; i < 40; ++i) {
        EXPECT_FALSE(step(true).startRecovery);
        EXPECT_FALSE(s.detecting);
    }
}

TEST(SkaterControlRules, PenetrationRecoveryOffSwitch) {
    R::PenetrationState s;
    // A recovery speed of 0 disables detection altogether.
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(R::PenetrationStep(s, true, true, 0.0f, 0.15f, 0.3f, 1.0f, 0.02f).startRecovery);
    // 50 steps are a full second of contact, far beyond the 0.15 s that would normally start a
    // recovery, yet the timer must not have moved.
    EXPECT_FALSE(s.detecting);
    EXPECT_EQ(s.persistTimer, 0.0f);
}

TEST(SkaterControlRules, PenetrationRecoveryAlwaysBringsTheCollisionsBack) {
    // Whatever the set-up, switched-off collisions come back once the knees are free: with a
    // disable time of 0 in the step the recovery started, and also for a rider without a board
    // (whose listed colliders were switched off all the same).
    struct Case {
        const char* name;
        bool hasBoard;
        float disableTime;
        int stepsToRestore;  // after the start, without knee contact
    };
    const Case cases[] = {
        {"a disable time of 0 restores at once", true, 0.0f, 0},
        {"without a board", false, 0.1f, 5},
        {"without a board and a disable time of 0", false, 0.0f, 0},
    };
    for (const Case& c : cases) {
        R::PenetrationState s;
        // A persist time of 0 lets the very first contact start the recovery, so the rest of the
        // case measures the disable time alone.
        auto a = R::PenetrationStep(s, true, c.hasBoard, 2.0f, 0.0f, c.disableTime, 1.0f, 0.02f);
        ASSERT_TRUE(a.startRecovery) << c.name;
        int steps = 0;
        // The result of the starting step is looked at first, since with a disable time of 0 that
        // step may already restore. Otherwise 0.1 s in steps of 0.02 s takes 5 more; the tolerance
        // of one step covers rounding.
        while (!a.restoreCollisions && steps < 100) {
            a = R::PenetrationStep(s, false, c.hasBoard, 2.0f, 0.0f, c.disableTime, 1.0f, 0.02f);
            ++steps;
        }
        EXPECT_TRUE(a.restoreCollisions) << c.name;
        EXPECT_NEAR(steps, c.stepsToRestore, 1) << c.name;
        // Bringing the collisions back must also start the cooldown, so that the same contact does
        // not set off the next recovery at once.
        EXPECT_GT(s.cooldownTimer, 0.0f) << c.name;
    }
}

// ---- forces ----

TEST(SkaterControlRules, RampMultiplier) {
    const auto curve = engine::AnimationCurve::Linear(0.0f, 0.3f, 1.0f, 1.0f);
    // A multiplier of 1 means no ramp. It applies when the first flag is off, and also for a ramp
    // length of 0, by which the progress could not be divided.
    EXPECT_FLOAT_EQ(R::RampMultiplier(false, 20.0f, curve, 5.0f), 1.0f);
    EXPECT_FLOAT_EQ(R::RampMultiplier(true, 0.0f, curve, 5.0f), 1.0f);
    // 10 of 20 is half way along the curve, and 0.3 + 0.5 × 0.7 = 0.65. Beyond the end, at 50 of
    // 20, the curve's last value of 1 holds.
    EXPECT_NEAR(R::RampMultiplier(true, 20.0f, curve, 10.0f), 0.65f, 1e-5f);
    EXPECT_NEAR(R::RampMultiplier(true, 20.0f, curve, 50.0f), 1.0f, 1e-5f);
}

TEST(SkaterControlRules, ConstantForwardCapTable) {
    const Vector3 fwd = Vector3::Forward();
    struct Case {
        const char* name;
        float capOverride, speed;
        bool pushes;
    };
    // An override above 0 replaces the top speed of 15 in both directions: 20 lets the push go on
    // at 17, and 8 already stops it at 9. An override of 0 means that there is none. Reaching the
    // cap exactly ends the push.
    const Case cases[] = {
        {"no override: stops at the top speed", 0.0f, 15.0f, false},
        {"no override: below the top speed", 0.0f, 14.9f, true},
        {"override above the top speed pushes on", 20.0f, 17.0f, true},
        {"override stops at its own value", 20.0f, 20.0f, false},
        {"override below the top speed stops earlier", 8.0f, 9.0f, false},
    };
    for (const Case& c : cases) {
        const Vector3 a = R::ConstantForward(true, 5.0f, c.capOverride, 15.0f, true, c.speed, fwd, 0.5f);
        EXPECT_EQ(a != Vector3::Zero(), c.pushes) << c.name;
        if (c.pushes) {
            // The acceleration of 5 is scaled by the ramp multiplier of 0.5.
            ExpectVec(a, fwd * 2.5f);
        }
    }
    // The speed is 0 in these three calls, so the cap cannot be what stops the push; each call
    // switches off a different precondition.
    EXPECT_EQ(R::ConstantForward(false, 5.0f, 0.0f, 15.0f, true, 0.0f, fwd, 1.0f), Vector3::Zero());
    EXPECT_EQ(R::ConstantForward(true, 0.0f, 0.0f, 15.0f, true, 0.0f, fwd, 1.0f), Vector3::Zero());
    EXPECT_EQ(R::ConstantForward(true, 5.0f, 0.0f, 15.0f, false, 0.0f, fwd, 1.0f), Vector3::Zero());
}

TEST(SkaterControlRules, IdleBrakeTable) {
    struct Case {
        const char* name;
        bool enable, down;
        bool hasBoard;
        Vector3 velocity;
        float force;
        Vector3 expected;
    };
    const Vector3 v(0.0f, 0.0f, 8.0f);
    // The brake has a fixed strength and takes only its direction from the velocity: (6, 0, -8)
    // has length 10, so the unit direction (0.6, 0, -0.8) times -10 gives (-6, 0, 8). At the limit
    // of 5 it lets go, leaving the board rolling at that speed instead of stopping it.
    const Case cases[] = {
        {"above the limit: against the motion", true, false, true, v, 10.0f, Vector3(0.0f, 0.0f, -10.0f)},
        {"against the motion, whatever its direction", true, false, true, Vector3(6.0f, 0.0f, -8.0f), 10.0f,
         Vector3(-6.0f, 0.0f, 8.0f)},
        {"at the limit: brakes no further", true, false, true, Vector3(0.0f, 0.0f, 5.0f), 10.0f, Vector3::Zero()},
        {"finger down", true, true, true, v, 10.0f, Vector3::Zero()},
        {"no brake force", true, false, true, v, 0.0f, Vector3::Zero()},
        {"switched off", false, false, true, v, 10.0f, Vector3::Zero()},
        {"no board", true, false, false, v, 10.0f, Vector3::Zero()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectVec(R::IdleBrake(c.enable, c.down, c.hasBoard, c.velocity, c.force, 5.0f), c.expected);
    }
}

TEST(SkaterControlRules, TopSpeedGatesPushesAndSteering) {
    EXPECT_FLOAT_EQ(R::SpeedFactor(7.5f, 15.0f), 0.5f);
    EXPECT_FLOAT_EQ(R::SpeedFactor(30.0f, 15.0f), 1.0f);
    // A top speed of 0 cannot be divided by; the factor is then 1, as if the board were at full
    // speed.
    EXPECT_FLOAT_EQ(R::SpeedFactor(3.0f, 0.0f), 1.0f);
    // At exactly the top speed no slope assist, crouch push or steering acts.
    EXPECT_FALSE(R::BelowTopSpeed(true, 15.0f, 15.0f));
    EXPECT_TRUE(R::BelowTopSpeed(true, 14.99f, 15.0f));
    // Fails at standstill too, so the flag is a condition of its own next to the speed.
    EXPECT_FALSE(R::BelowTopSpeed(false, 0.0f, 15.0f));

    const Vector3 fwd = Vector3::Forward();
    ExpectVec(R::SlopeAssist(true, 5.0f, true, fwd), fwd * 5.0f);
    // This line and the next two each remove one condition of the slope assist; the first call
    // shows that with all of them met the full acceleration of 5 acts along forward.
    EXPECT_EQ(R::SlopeAssist(true, 5.0f, false, fwd), Vector3::Zero());
    EXPECT_EQ(R::SlopeAssist(true, 0.0f, true, fwd), Vector3::Zero());
    EXPECT_EQ(R::SlopeAssist(false, 5.0f, true, fwd), Vector3::Zero());
    ExpectVec(R::CrouchPush(true, 8.0f, fwd), fwd * 8.0f);
    EXPECT_EQ(R::CrouchPush(false, 8.0f, fwd), Vector3::Zero());
    EXPECT_TRUE(R::Steers(true, 0.011f));
    // The bound of 0.01 is strict, as it is for the steer poses in ChoosePose, so the rider does
    // not steer without showing it.
    EXPECT_FALSE(R::Steers(true, 0.01f));
    EXPECT_FALSE(R::Steers(false, 0.5f));
}

TEST(SkaterControlRules, SteeringModesScaleWithFallenMultiplier) {
    // Turning: a fallen rider with multiplier 0 cannot turn.
    EXPECT_FLOAT_EQ(R::TurnDegrees(0.02f, 1.0f, 0.2f, 10.0f), 0.04f);
    // The four values are multiplied: 0.02 × 1 × 0.2 × 10 = 0.04 degrees in the call above, and a
    // multiplier of 0 removes the turn completely.
    EXPECT_FLOAT_EQ(R::TurnDegrees(0.02f, 0.0f, 0.2f, 10.0f), 0.0f);
    // Sliding: grows with speed, stops when fallen with multiplier 0.
    const Vector3 side = Vector3::Right();
    // 0.2 × 50 × 0.5 = 5 along side. The speed factor of 0.5 halves the push, and a negative steer
    // input turns it to the other side.
    ExpectVec(R::SlidePush(side, 0.2f, 50.0f, 0.5f, 1.0f), side * 5.0f);
    ExpectVec(R::SlidePush(side, -0.2f, 50.0f, 1.0f, 1.0f), side * -10.0f);
    EXPECT_EQ(R::SlidePush(side, 0.2f, 50.0f, 1.0f, 0.0f), Vector3::Zero());
    // Keyboard push only with a real direction.
    ExpectVec(R::KeyboardPush(true, Vector3::Forward(), 10.0f), Vector3(0.0f, 0.0f, 10.0f));
    // A direction of length 0.01 is treated as no key pressed. Normalizing it would turn input
    // noise into a full push.
    EXPECT_EQ(R::KeyboardPush(true, Vector3(0.01f, 0.0f, 0.0f), 10.0f), Vector3::Zero());
    EXPECT_EQ(R::KeyboardPush(false, Vector3::Forward(), 10.0f), Vector3::Zero());
}

TEST(SkaterControlRules, LeanAssistTable) {
    using K = R::LeanAssistKind;
    const Vector3 side = Vector3::Right();
    const Vector3 upright = Vector3::Up();
    const Vector3 hipsRight = TiltedUp(-20.0f);  // hips' up leans toward +X
    // Guards the set-up: the hips must lean clearly to the right, or the counter-lean row would
    // test nothing.
    ASSERT_GT(Vector3::Dot(side, hipsRight), 0.05f);
    struct Case {
        const char* name;
        bool enable, grounded, down;
        float lean, dragX;
        bool hasHips;
        Vector3 hipsUp;
        K kind;
        float value;
    };
    // The kind tells the caller how to go on. The two skip kinds name the later stage to continue
    // with, and None adds no assist. Steering left while the hips lean right gives RecoveryAssist
    // with a value of 0, so the normal assist does not act there. Without cached hips the hips' up
    // is ignored, and the same input gives the normal assist.
    const Case cases[] = {
        {"disabled", false, true, true, 10.0f, 0.1f, true, upright, K::None, 0.0f},
        {"airborne skips to gravity", true, false, true, 10.0f, 0.1f, true, upright, K::SkipToGravity, 0.0f},
        {"finger up skips to the clamp", true, true, false, 0.0f, 0.0f, true, upright, K::SkipToClamp, 0.0f},
        {"tiny lean: nothing", true, true, true, 0.1f, 0.1f, true, upright, K::None, 0.0f},
        // 0.5 × 1.0 × (22.5 / 45) × 80 = 20
        {"lean assist", true, true, true, 22.5f, 0.1f, true, upright, K::LeanAssist, 20.0f},
        {"lean assist left", true, true, true, -22.5f, -0.1f, true, upright, K::LeanAssist, -20.0f},
        {"counter-lean: recovery assist", true, true, true, -22.5f, -0.1f, true, hipsRight, K::RecoveryAssist, 0.0f},
        {"lean with the hips: assist", true, true, true, 22.5f, 0.1f, true, hipsRight, K::LeanAssist, 20.0f},
        {"no hips cached: assist", true, true, true, -22.5f, -0.1f, false, hipsRight, K::LeanAssist, -20.0f},
    };
    for (const Case& c : cases) {
        const auto r = R::LeanAssistStep(c.enable, c.grounded, c.down, c.lean, c.dragX, c.hasHips, c.hipsUp, side,
                                         45.0f, 80.0f, 1.0f, 0.5f);
        EXPECT_EQ(r.kind, c.kind) << c.name;
        EXPECT_NEAR(r.value, c.value, 1e-4f) << c.name;
    }
}

TEST(SkaterControlRules, LeanBrakeNeverReversesTheBoard) {
    // An optional, because a board pointing almost straight up or down has no flat forward
    // direction.
    const std::optional<Vector3> fwd = Vector3::Forward();
    const float dt = 0.02f;
    // Full lean: 5 m/s²; half lean: 2.5.
    EXPECT_FLOAT_EQ(R::LeanBrake(true, true, 25.0f, 25.0f, 5.0f, fwd, Vector3(0, 0, 10), dt), 5.0f);
    // The side of the lean does not matter: 12.5 of 25 is half the maximum of 5, whichever way the
    // rider leans.
    EXPECT_FLOAT_EQ(R::LeanBrake(true, true, -12.5f, 25.0f, 5.0f, fwd, Vector3(0, 0, 10), dt), 2.5f);
    // Slow board: capped at along / dt (0.05 m/s → 2.5 m/s²), so one step just stops it.
    const float m = R::LeanBrake(true, true, 25.0f, 25.0f, 5.0f, fwd, Vector3(0, 0, 0.05f), dt);
    EXPECT_FLOAT_EQ(m, 2.5f);
    // 2.5 × 0.02 = 0.05, exactly the speed there was. The small allowance is for rounding.
    EXPECT_GE(0.05f - m * dt, -1e-6f);
    // Not moving forward: no brake at all.
    EXPECT_EQ(R::LeanBrake(true, true, 25.0f, 25.0f, 5.0f, fwd, Vector3(0, 0, -1), dt), 0.0f);
    // In the remaining calls the board rolls forward at 10 m/s, so the result of 0 must come from
    // the one input that was changed.
    EXPECT_EQ(R::LeanBrake(false, true, 25.0f, 25.0f, 5.0f, fwd, Vector3(0, 0, 10), dt), 0.0f);
    EXPECT_EQ(R::LeanBrake(true, false, 25.0f, 25.0f, 5.0f, fwd, Vector3(0, 0, 10), dt), 0.0f);
    // A lean of 0.1 would give a tiny brake of 0.02, but leans this small are ignored altogether.
    EXPECT_EQ(R::LeanBrake(true, true, 0.1f, 25.0f, 5.0f, fwd, Vector3(0, 0, 10), dt), 0.0f);
    EXPECT_EQ(R::LeanBrake(true, true, 25.0f, 25.0f, 0.0f, fwd, Vector3(0, 0, 10), dt), 0.0f);
    EXPECT_EQ(R::LeanBrake(true, true, 25.0f, 25.0f, 5.0f, std::nullopt, Vector3(0, 0, 10), dt), 0.0f);
}

TEST(SkaterControlRules, ClampBackwardTable) {
    struct Case {
        const char* name;
        Vector3 velocity, forward, expected;
    };
    // Only the velocity component along forward is touched, and only when it is negative. In the
    // first row it is -2, so 2 is added back along Z while the sideways and vertical motion stay.
    const Case cases[] = {
        {"rolling backwards loses the backward part", Vector3(1.0f, 0.5f, -2.0f), Vector3::Forward(),
         Vector3(1.0f, 0.5f, 0.0f)},
        {"rolling forwards is left alone", Vector3(1.0f, 0.5f, 2.0f), Vector3::Forward(), Vector3(1.0f, 0.5f, 2.0f)},
        {"sideways only is left alone", Vector3(3.0f, 0.0f, 0.0f), Vector3::Forward(), Vector3(3.0f, 0.0f, 0.0f)},
        {"along a turned forward", Vector3(-1.0f, 0.0f, 0.0f), Vector3::Right(), Vector3::Zero()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectVec(R::ClampBackward(c.velocity, c.forward), c.expected);
    }
}

TEST(SkaterControlRules, ExtraGravityTable) {
    struct Case {
        const char* name;
        bool floorSensor, grounded, hasBoard;
        float multiplier;
        Vector3 expected;
    };
    // The result is the gravity of -9.81 times the multiplier minus 1, since the physics engine
    // already applies the first share: 2 adds -9.81 and 3 adds -19.62. Contact from either the
    // floor sensor or the ground check turns it off.
    const Case cases[] = {
        {"in the air: the extra share of gravity", false, false, true, 2.0f, Vector3(0.0f, -9.81f, 0.0f)},
        {"three times gravity", false, false, true, 3.0f, Vector3(0.0f, -19.62f, 0.0f)},
        {"the floor sensor touches ground", true, false, true, 2.0f, Vector3::Zero()},
        {"grounded", false, true, true, 2.0f, Vector3::Zero()},
        {"a multiplier of 1 adds nothing", false, false, true, 1.0f, Vector3::Zero()},
        {"no board", false, false, false, 2.0f, Vector3::Zero()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectVec(R::ExtraGravity(c.floorSensor, c.grounded, c.hasBoard, c.multiplier, -9.81f), c.expected, 1e-4f);
    }
}

TEST(SkaterControlRules, AverageNormal) {
    EXPECT_EQ(R::AverageNormal({}), Vector3::Zero());
    // Opposite normals cancel out, and normalizing the empty sum would give NaN. Zero means "no
    // normal" here, and the slope correction and the levelling both accept it as a reason to do
    // nothing.
    EXPECT_EQ(R::AverageNormal({Vector3::Up(), Vector3::Down()}), Vector3::Zero());
    ExpectVec(R::AverageNormal({Vector3::Up(), Vector3::Right()}), Vector3(1.0f, 1.0f, 0.0f).Normalized());
}

TEST(SkaterControlRules, LevelingTable) {
    // Levelling turns the board's up toward the ground normal and damps the spin about the
    // horizontal axes (roll and pitch), never the spin about the world's vertical (yaw).
    const Vector3 tilted = TiltedUp(20.0f);  // a board lying on a side slope
    // A normal 10 degrees off up gives a cross product of length sin 10°, about 0.174; times the
    // strength of 50 this is an angular acceleration of about 8.7.
    const Vector3 n10 = TiltedUp(10.0f);
    struct Case {
        const char* name;
        Vector3 boardUp, normal, spin, expected;
    };
    // Rows with the same vector for the board's up and the normal have no aligning part, so what
    // remains is damping alone. A roll rate of 1 with a damping of 5 gives -5. For the spin about
    // the tilted up, the horizontal part is -0.342 × 2 along X, which is damped with about +3.42.
    const Case cases[] = {
        {"level and spinning about up: nothing", Vector3::Up(), Vector3::Up(), Vector3(0.0f, 3.0f, 0.0f),
         Vector3::Zero()},
        {"roll is damped, yaw kept", Vector3::Up(), Vector3::Up(), Vector3(1.0f, 3.0f, 0.0f),
         Vector3(-5.0f, 0.0f, 0.0f)},
        {"tilted toward the normal", Vector3::Up(), n10, Vector3::Zero(), Vector3::Cross(Vector3::Up(), n10) * 50.0f},
        {"on a side slope the yaw about world up is not damped", tilted, tilted, Vector3(0.0f, 3.0f, 0.0f),
         Vector3::Zero()},
        {"on a side slope a spin about the board's up is damped in its horizontal part", tilted, tilted,
         tilted * 2.0f, -Vector3(tilted.x, 0.0f, tilted.z) * 2.0f * 5.0f},
        {"no ground normal: nothing", Vector3::Up(), Vector3::Zero(), Vector3::One(), Vector3::Zero()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectVec(R::LevelingAngularAccel(c.boardUp, c.normal, c.spin, 50.0f, 5.0f), c.expected, 1e-4f);
    }
}

TEST(SkaterControlRules, RecoveriesTable) {
    const Vector3 side = Vector3::Right();
    const Vector3 hipsLeft = TiltedUp(60.0f);  // hips' up leans toward -X
    // Confirms that the lean really points to -X and is large enough to count; the signs in the
    // table rest on it.
    ASSERT_LT(Vector3::Dot(side, hipsLeft), -0.05f);
    // Torque: only while fallen, the finger down and dragging away from the lean.
    struct Case {
        const char* name;
        bool fallen, down;
        float dragX;
        bool hasHips;
        Vector3 hipsUp;
        bool acts;
    };
    // The torque acts when the drag points to the side opposite to the lean, as if the rider
    // pulled himself up. One degree of tilt is only 0.017 sideways, too little to tell a side, and
    // a body lying straight forward has no sideways part at all.
    const Case cases[] = {
        {"dragging right, away from a left lean", true, true, 0.2f, true, hipsLeft, true},
        {"dragging left, toward the lean", true, true, -0.2f, true, hipsLeft, false},
        {"dragging left, away from a right lean", true, true, -0.2f, true, TiltedUp(-60.0f), true},
        {"not fallen", false, true, 0.2f, true, hipsLeft, false},
        {"finger up", true, false, 0.2f, true, hipsLeft, false},
        {"no horizontal drag", true, true, 0.0f, true, hipsLeft, false},
        {"no hips cached", true, true, 0.2f, false, hipsLeft, false},
        {"barely leaning sideways", true, true, 0.2f, true, TiltedUp(1.0f), false},
        // Lying straight forward: no sideways lean to drag against.
        {"lying forward", true, true, 0.2f, true, Quaternion::AngleAxis(70.0f, Vector3::Right()) * Vector3::Up(),
         false},
    };
    for (const Case& c : cases) {
        // An empty result means no torque, so the axis is examined only when there is one.
        const auto axis = R::RecoveryTorqueAxis(c.fallen, c.down, c.dragX, c.hasHips, c.hipsUp, side);
        EXPECT_EQ(axis.has_value(), c.acts) << c.name;
        if (axis) {
            // The torque turns the hips' up toward world up.
            ExpectVec(*axis, Vector3::Cross(c.hipsUp, Vector3::Up()).Normalized());
            const Vector3 turned = Quaternion::AngleAxis(10.0f, *axis) * c.hipsUp;
            // The formula above fixes the axis, but this proves the direction of the turn: ten
            // degrees about it must bring the hips closer to upright.
            EXPECT_LT(Vector3::Angle(turned, Vector3::Up()), Vector3::Angle(c.hipsUp, Vector3::Up())) << c.name;
        }
    }

    // Impulse: the swipe's sign must match sign(axis · side).
    const Vector3 hipsForward = Quaternion::AngleAxis(70.0f, Vector3::Right()) * Vector3::Up();  // lies forward
    const Vector3 impulseAxis = Vector3::Cross(hipsForward, Vector3::Up()).Normalized();
    // Hips lying forward give an axis along -X, so the sign that matches side = +X is -1. Taking
    // it from the axis keeps the check free of a hard-coded handedness.
    const float matching = R::Sign(Vector3::Dot(impulseAxis, side));
    EXPECT_TRUE(R::RecoverImpulseAxis(hipsForward, side, matching));
    EXPECT_FALSE(R::RecoverImpulseAxis(hipsForward, side, -matching));
    // Hips' up parallel or opposite to world up: no impulse.
    EXPECT_FALSE(R::RecoverImpulseAxis(Vector3::Up(), side, 1.0f));
    EXPECT_FALSE(R::RecoverImpulseAxis(Vector3::Down(), side, -1.0f));
    // Both swipe directions are tried with the hips upside down. This shows that the missing axis
    // is the reason for the refusal and not a sign that happens not to match.
    EXPECT_FALSE(R::RecoverImpulseAxis(Vector3::Down(), side, 1.0f));
}

TEST(SkaterControlRules, DeathBrakingSlowsUntilNearlyStopped) {
    // The braking has constant strength: (3, 0, 4) has length 5, so the unit direction (0.6, 0,
    // 0.8) times -10 gives (-6, 0, -8).
    ExpectVec(R::DeathBraking(Vector3(3.0f, 0.0f, 4.0f), 10.0f), Vector3(-6.0f, 0.0f, -8.0f));
    // Below a squared speed of about 0.001 the braking ends, since a fixed deceleration would
    // otherwise push a nearly resting board back and forth.
    EXPECT_EQ(R::DeathBraking(Vector3(0.03f, 0.0f, 0.0f), 10.0f), Vector3::Zero());  // squared speed 0.0009
    EXPECT_EQ(R::DeathBraking(Vector3(3.0f, 0.0f, 4.0f), 0.0f), Vector3::Zero());
    // Braked over steps of 0.02 s from 5 m/s, the board comes to rest in about half a second.
    Vector3 v(0.0f, 0.0f, 5.0f);
    int steps = 0;
    // Each step takes 10 × 0.02 = 0.2 m/s away, so 5 m/s lasts 25 steps. The loop ends at the
    // first zero braking, and the limit of 1000 keeps it from running forever.
    while (steps < 1000) {
        const Vector3 a = R::DeathBraking(v, 10.0f);
        if (a == Vector3::Zero()) break;
        v += a * 0.02f;
        ++steps;
    }
    EXPECT_NEAR(steps, 25, 1);
    EXPECT_LT(v.SqrMagnitude(), 0.001f);
}
