#include "variants/v12/PlayerCubeBoardController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Mathf.h"
#include "level/CourseTrack.h"
#include "level/GoalArea.h"
#include "level/KillZone.h"
#include "level/Level.h"
#include "variants/CourseCenterline.h"
#include "../CubeBoardWorld.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using PlayerCubeBoardV12::PlayerCubeBoardController;

namespace {

constexpr int kGroundMask = (1 << 0) | (1 << 3) | (1 << 6) | (1 << 13);

class PlayerCubeBoardV12ControllerTests : public testsupport::CubeBoardWorld {
protected:
    /// A board over flat ground, hovering at its rest height, with the given tuning.
    PlayerCubeBoardController* Board(Vector3 position = {0, 0.3f, 0}, GameObject* parent = nullptr) {
        GameObject* go = scene.CreateGameObject("Board", parent ? parent->transform() : nullptr);
        go->SetLayer(8);
        go->transform()->SetPosition(position);
        go->AddComponent<engine::Rigidbody>()->SetMass(6.0f);
        go->AddComponent<engine::BoxCollider>()->SetSize({0.56f, 0.1f, 1.1f});
        auto* c = go->AddComponent<PlayerCubeBoardController>();
        c->hoverTargetHeight = 0.3f;
        c->hoverSpringStrength = 300.0f;
        c->hoverDamping = 26.0f;
        c->groundCheckDistance = 0.2f;
        c->groundLayerMask = kGroundMask;
        c->enableForwardHover = false;
        c->enableForwardHorizontalHover = false;
        return c;
    }
    static Vector3 Horizontal(const Vector3& v) { return {v.x, 0, v.z}; }
};

TEST_F(PlayerCubeBoardV12ControllerTests, CreationSetsUpTheBodyAndOnlyTheBoxCollides) {
    GameObject* go = scene.CreateGameObject("Board");
    GameObject* child = scene.CreateGameObject("Extra", go->transform());
    auto* extra = child->AddComponent<engine::BoxCollider>();
    auto* trigger = child->AddComponent<engine::BoxCollider>();
    trigger->SetTrigger(true);
    go->transform()->SetRotation(engine::Quaternion::Euler(20, 90, 0));
    auto* c = go->AddComponent<PlayerCubeBoardController>();
    ASSERT_NE(c->Body(), nullptr);  // added
    ASSERT_NE(c->Box(), nullptr);
    EXPECT_TRUE(c->Body()->UseGravity());
    EXPECT_FALSE(c->Body()->IsKinematic());
    EXPECT_EQ(c->Body()->Interpolation(), engine::RigidbodyInterpolation::Interpolate);
    EXPECT_EQ(c->Body()->CollisionDetection(), engine::CollisionDetectionMode::ContinuousDynamic);
    EXPECT_FALSE(extra->Enabled());
    EXPECT_TRUE(trigger->Enabled());  // trigger volumes stay
    // The heading is the board's forward, flattened.
    EXPECT_NEAR(c->YawForward().x, 1.0f, 1e-4f);
    EXPECT_NEAR(c->YawForward().y, 0.0f, 1e-6f);
}

TEST_F(PlayerCubeBoardV12ControllerTests, HoversSteadilyAtTheHeightTheSettingsGive) {
    Ground();
    PlayerCubeBoardController* c = Board({0, 0.45f, 0});
    Step(200);
    // The spring holds the box's mid-height plane at target - g / spring.
    const float rest = 0.3f - 9.81f / 300.0f;
    float lowest = 10, highest = -10;
    for (int i = 0; i < 50; ++i) {
        Step();
        lowest = std::min(lowest, c->Body()->Position().y);
        highest = std::max(highest, c->Body()->Position().y);
        EXPECT_LT(std::fabs(c->Body()->Velocity().y), 0.06f);
    }
    // Within millimetres of the rest height, with a tremor of a few millimetres at most.
    EXPECT_NEAR(lowest, rest, 0.006f);
    EXPECT_NEAR(highest, rest, 0.006f);
    EXPECT_LT(highest - lowest, 0.004f);
    EXPECT_TRUE(c->IsGrounded());
    EXPECT_EQ(c->HoverSamples().size(), 5u);
    for (const auto& s : c->HoverSamples()) EXPECT_TRUE(s.valid);
    // The box floats clear of the ground.
    EXPECT_GT(c->Body()->Position().y - 0.05f, 0.1f);
}

TEST_F(PlayerCubeBoardV12ControllerTests, WithoutHoverTheBoxRestsOnTheGround) {
    Ground();
    PlayerCubeBoardController* c = Board({0, 0.3f, 0});
    c->enableHover = false;
    Step(100);
    EXPECT_NEAR(c->Body()->Position().y, 0.05f, 0.02f);
    EXPECT_TRUE(c->IsGrounded());
}

TEST_F(PlayerCubeBoardV12ControllerTests, GroundCheckReachesTheHoverHeightPlusTheCheckDistance) {
    struct Case {
        float height;  // m, box centre above the ground
        bool grounded;
    };
    // The cast box's bottom (centre - 0.9 x 0.05) travels the reach 0.3 + 0.2: ground up to 0.545 below.
    const Case cases[] = {{0.2f, true}, {0.53f, true}, {0.56f, false}, {2.0f, false}};
    for (const Case& k : cases) {
        ClearScene();
        Ground();
        PlayerCubeBoardController* c = Board({0, k.height, 0});
        c->Body()->SetUseGravity(false);
        c->enableHover = true;
        c->hoverSpringStrength = 0.0f;
        c->airGravityMultiplier = 1.0f;
        Step();
        EXPECT_EQ(c->IsGrounded(), k.grounded) << k.height;
        if (k.grounded) {
            EXPECT_EQ(c->TimeSinceGrounded(), 0.0f);
            EXPECT_TRUE(c->WasGroundedWithin(0.0f));
        } else {
            EXPECT_FALSE(c->WasGroundedWithin(0.0f));
        }
    }
}

TEST_F(PlayerCubeBoardV12ControllerTests, MovementConditionsOnFlatGround) {
    struct Case {
        const char* what;
        bool holding;
        Vector3 velocity;
        Vector3 expected;  // horizontal velocity after one step
    };
    const float s30 = std::sin(30.0f * engine::Mathf::Deg2Rad), c30 = std::cos(30.0f * engine::Mathf::Deg2Rad);
    const Case cases[] = {
        {"holding under the top speed adds 30 m/s^2", true, {0, 0, 19}, {0, 0, 19.6f}},
        {"over the top speed: capped along the motion, not the heading", true, {21 * s30, 0, 21 * c30},
         {20 * s30, 0, 20 * c30}},
        {"coasting at 0.04 m/s stops dead", false, {0, 0, 0.04f}, {0, 0, 0}},
        {"coasting at 0.06 m/s brakes at 20 m/s^2", false, {0, 0, 0.06f}, {0, 0, 0.06f - 0.4f}},
        {"a coasting board is not capped", false, {0, 0, 25}, {0, 0, 24.6f}},
    };
    for (const Case& k : cases) {
        ClearScene();
        Ground();
        PlayerCubeBoardController* c = Board({0, 0.27f, 0});
        c->lateralGripStrength = 0.0f;
        Step(60);  // settle
        ASSERT_TRUE(c->IsGrounded());
        if (k.holding) Press({540, 900});
        Step();  // the finger is read; the heading stays (no drag)
        c->Body()->SetVelocity(k.velocity);
        Step();
        const Vector3 v = Horizontal(c->Body()->Velocity());
        EXPECT_NEAR(v.x, k.expected.x, 0.03f) << k.what;
        EXPECT_NEAR(v.z, k.expected.z, 0.03f) << k.what;
        Release();
    }
}

TEST_F(PlayerCubeBoardV12ControllerTests, LateralGripKeepsTheSpeedAlongTheHeading) {
    Ground();
    PlayerCubeBoardController* c = Board({0, 0.27f, 0});
    c->deceleration = 0.0f;
    Step(60);
    c->Body()->SetVelocity({2, 0, 5});
    Step();
    const Vector3 v = c->Body()->Velocity();
    EXPECT_NEAR(v.z, 5.0f, 0.02f);
    EXPECT_NEAR(v.x, 2.0f * std::exp(-8.0f * 0.02f), 0.02f);
}

TEST_F(PlayerCubeBoardV12ControllerTests, DragSteersTheHeadingBeyondTheDeadZone) {
    Ground();
    PlayerCubeBoardController* c = Board({0, 0.27f, 0});
    Step(30);
    Press({540, 900});
    Step();
    // The physics step comes before the frame's update, so a frame's finger acts on the next step.
    MoveFinger({540 + 29, 900});
    Step(2);
    EXPECT_EQ(c->SteerInput(), 0.0f);
    EXPECT_NEAR(c->YawForward().x, 0.0f, 1e-6f);
    MoveFinger({540 + 30 + 162, 900});  // full steer on 1080 px
    Step();
    auto heading = [c] { return std::atan2(c->YawForward().x, c->YawForward().z) * engine::Mathf::Rad2Deg; };
    const float before = heading();
    Step();
    EXPECT_NEAR(c->SteerInput(), 1.0f, 1e-5f);
    // 120 degrees/s for one 0.02 s step: 2.4 degrees to the right.
    EXPECT_NEAR(heading() - before, 2.4f, 0.01f);
    Release();
    Step(2);
    EXPECT_EQ(c->SteerInput(), 0.0f);
}

TEST_F(PlayerCubeBoardV12ControllerTests, DownUpStrokeJumpsOncePerPress) {
    Ground();
    PlayerCubeBoardController* c = Board({0, 0.27f, 0});
    Step(60);
    Press({540, 900});
    Step();
    MoveFinger({540, 880});
    Step();
    MoveFinger({540, 890});
    Step(2);
    // sqrt(2 x 9.81 x 2), then gravity for part of the step.
    EXPECT_GT(c->Body()->Velocity().y, 5.5f);
    EXPECT_TRUE(c->JumpFiredThisPress());
    Step(5);
    EXPECT_FALSE(c->IsGrounded());
    // Another down-up in the same press does not jump again, in the air or after landing.
    MoveFinger({540, 870});
    Step();
    MoveFinger({540, 880});
    Step(2);
    EXPECT_LT(c->Body()->Velocity().y, 5.0f);
    Release();
}

TEST_F(PlayerCubeBoardV12ControllerTests, AirStrafeIsCappedSideways) {
    PlayerCubeBoardController* c = Board({0, 50, 0});  // no ground: airborne throughout
    c->airLateralGripStrength = 0.0f;
    c->airGravityMultiplier = 1.0f;
    Press({540, 900});
    Step();
    MoveFinger({1080, 900});
    for (int i = 0; i < 40; ++i) {
        Step();
        EXPECT_LE(c->Body()->Velocity().x, 8.0f + 25.0f * 0.02f + 1e-3f);
    }
    // 25 m/s^2 sideways until past 8 m/s, then cut back to 8 each step before the push.
    EXPECT_NEAR(c->Body()->Velocity().x, 8.0f + 25.0f * 0.02f, 0.05f);
    EXPECT_FALSE(c->IsGrounded());
    EXPECT_EQ(c->SteerInput(), 1.0f);
    EXPECT_NEAR(c->YawForward().z, 1.0f, 1e-5f);  // no air steering by default
}

TEST_F(PlayerCubeBoardV12ControllerTests, GroundNormalIsSmoothedOnlyAtLowSpeed) {
    GameObject* ramp = Ground(0.0f, {40, 1, 40}, {0, 0, 0}, "Ramp");
    ramp->transform()->SetRotation(engine::Quaternion::Euler(-20, 0, 0));
    struct Case {
        float speed;
        bool smoothed;
    };
    for (const Case& k : {Case{0.5f, true}, Case{5.0f, false}}) {
        PlayerCubeBoardController* c = Board({0, 2.0f, 0});
        c->Body()->SetUseGravity(false);
        c->enableHover = false;
        c->lateralGripStrength = 0.0f;
        c->deceleration = 0.0f;
        c->groundCheckDistance = 3.0f;
        Step(2);  // grounded once: the first normal is taken raw
        c->Body()->SetVelocity({k.speed, 0, 0});
        Step();
        EXPECT_EQ(c->GroundNormalSmoothingActive(), k.smoothed) << k.speed;
        GameObject::DestroyImmediate(c->gameObject());
    }
}

TEST_F(PlayerCubeBoardV12ControllerTests, KillZoneStopsOnceAndTheBoardLosesItsHover) {
    GameObject* levelObject = scene.CreateGameObject("Level");
    Level* level = levelObject->AddComponent<Level>();
    Ground(0.0f, {40, 1, 200}, {0, 0, 60});
    GameObject* zone = Ground(0.0f, {4, 1, 4}, {0, 0, 0}, "Zone");
    zone->transform()->SetParent(levelObject->transform());
    zone->AddComponent<KillZone>();
    PlayerCubeBoardController* c = Board({0, 0.27f, 0}, levelObject);
    int stops = 0;
    c->Stopped.Add([&] { ++stops; });
    engine::Collider* zoneCollider = zone->GetComponent<engine::Collider>();
    c->HandleHit(zoneCollider);
    c->HandleHit(zoneCollider);  // after the stop: nothing
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(c->IsDead());
    EXPECT_FALSE(c->IsControlEnabled());
    EXPECT_TRUE(level->IsDied());
    // A dead board falls onto the ground.
    Step(80);
    EXPECT_NEAR(c->Body()->Position().y, 0.05f, 0.03f);
}

TEST_F(PlayerCubeBoardV12ControllerTests, GoalContactClearsTheLevelAndKeepsHovering) {
    GameObject* levelObject = scene.CreateGameObject("Level");
    Level* level = levelObject->AddComponent<Level>();
    Ground();
    GameObject* goal = scene.CreateGameObject("Goal", levelObject->transform());
    auto* goalBox = goal->AddComponent<engine::BoxCollider>();
    goalBox->SetTrigger(true);
    goal->AddComponent<GoalArea>();
    PlayerCubeBoardController* c = Board({0, 0.27f, 0}, levelObject);
    int stops = 0;
    c->Stopped.Add([&] { ++stops; });
    c->HandleHit(nullptr);
    EXPECT_EQ(stops, 0);
    c->HandleHit(goalBox);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(c->IsGoal());
    EXPECT_FALSE(c->IsDead());
    EXPECT_TRUE(level->End);
    EXPECT_TRUE(level->Cleared);
    // Control has ended: the finger reads as up, and the board hovers on.
    Press({540, 900});
    Step(60);
    EXPECT_FALSE(c->PointerDown());
    EXPECT_GT(c->Body()->Position().y, 0.2f);
    // The goal area may stop it again: no second event.
    c->StopForGoal();
    EXPECT_EQ(stops, 1);
}

TEST_F(PlayerCubeBoardV12ControllerTests, CentreLineIsFoundAboveTheBoardElseAnywhereWithAWarning) {
    {
        GameObject* level = scene.CreateGameObject("Level");
        GameObject* course = scene.CreateGameObject("Course", level->transform());
        auto* line = course->AddComponent<CourseCenterline>();
        GameObject* rider = scene.CreateGameObject("Rider", level->transform());
        engine::LogCapture log;
        PlayerCubeBoardController* c = Board({0, 1, 0}, rider);
        EXPECT_EQ(c->centerlineSpline.Get(), line);
        EXPECT_EQ(log.Count(engine::LogType::Warning), 0);
    }
    ClearScene();
    {
        GameObject* course = scene.CreateGameObject("Course");
        auto* line = course->AddComponent<CourseCenterline>();
        GameObject* rider = scene.CreateGameObject("Rider");
        engine::LogCapture log;
        PlayerCubeBoardController* c = Board({0, 1, 0}, rider);
        EXPECT_EQ(c->centerlineSpline.Get(), line);
        EXPECT_TRUE(log.Contains(engine::LogType::Warning,
                                 "[PlayerCubeBoardController] centerlineSpline を親階層から見つけられず、シーン全体検索で "
                                 "'Course' を採用しました。意図しないオブジェクトを掴んでいる場合は Inspector "
                                 "で明示割当してください"));
    }
}

TEST_F(PlayerCubeBoardV12ControllerTests, FollowsTheCentreLineDownhill) {
    // A straight road down a 6 degree slope, its centre line along +z.
    GameObject* course = scene.CreateGameObject("Course");
    course->AddComponent<CourseCenterline>();
    GameObject* road = scene.CreateGameObject("Road0", course->transform());
    road->SetLayer(3);
    auto* track = road->AddComponent<CourseTrack>();
    const float drop = std::tan(6.0f * engine::Mathf::Deg2Rad);
    for (int i = 0; i <= 80; ++i) track->centerLine.push_back({0, -drop * static_cast<float>(i), static_cast<float>(i)});
    track->width = 14.0f;
    track->Awake();  // builds the collision boxes from the new line
    // The board starts 3 m to the right of the line, heading straight down.
    PlayerCubeBoardController* c = Board({3, 0.3f, 2});
    c->splineAssistAirOnly = false;
    c->maxMoveSpeed = 8.0f;
    ASSERT_NE(c->centerlineSpline.Get(), nullptr);
    Press({540, 900});
    float lastZ = 0;
    for (int i = 0; i < 300; ++i) {
        Step();
        lastZ = c->Body()->Position().z;
    }
    const Vector3 p = c->Body()->Position();
    EXPECT_GT(lastZ, 25.0f);                    // it went down the road
    EXPECT_LT(std::fabs(p.x), 0.6f);            // and was pulled onto the line
    EXPECT_GT(p.y, -drop * p.z);                // above the surface, hovering
    EXPECT_LT(p.y, -drop * p.z + 0.5f);
    EXPECT_TRUE(c->IsGrounded());
}

TEST_F(PlayerCubeBoardV12ControllerTests, ForwardRaysIgnoreWallsAndLiftTheNoseBeforeARamp) {
    struct Case {
        const char* what;
        float rampAngle;  // degrees of the surface ahead; 90 is a wall
        bool lifts;
    };
    const Case cases[] = {{"a wall straight ahead", 90.0f, false}, {"a 30 degree ramp ahead", 30.0f, true}};
    for (const Case& k : cases) {
        ClearScene();
        PlayerCubeBoardController* c = Board({0, 1, 0});
        c->Body()->SetUseGravity(false);
        c->airGravityMultiplier = 1.0f;
        c->enableForwardHover = true;
        // A slab whose top face, tilted by the angle and rising ahead, passes through a point
        // 0.65 m ahead of the board's nose and 0.7 m below it: the 45 degree rays reach it.
        GameObject* ahead = Ground(0.0f, {6, 0.2f, 6}, {0, 0, 0}, "Ahead");
        ahead->transform()->SetRotation(engine::Quaternion::Euler(-k.rampAngle, 0, 0));
        ahead->transform()->SetPosition(Vector3(0, 0.3f, 1.2f) - ahead->transform()->Up() * 0.1f);
        Step(2);
        EXPECT_EQ(c->ForwardHoverLeanFactor() > 0.0f, k.lifts) << k.what;
        bool anyValid = false;
        for (const auto& sample : c->ForwardHoverSamples()) anyValid = anyValid || sample.valid;
        EXPECT_EQ(anyValid, k.lifts) << k.what;
    }
}

TEST_F(PlayerCubeBoardV12ControllerTests, AStepAheadLiftsTheBoardUnlessItAlreadyRisesFastEnough) {
    Ground();
    PlayerCubeBoardController* c = Board({0, 0.27f, 0});
    c->enableForwardHorizontalHover = true;
    Step(60);
    // A step 0.5 m ahead of the nose, higher than the box.
    Ground(0.4f, {4, 1, 2}, {0, 0, 2.05f}, "Step");
    Step();
    const auto& samples = c->ForwardHorizontalSamples();
    ASSERT_TRUE(samples[0].valid && samples[1].valid);
    EXPECT_NEAR(samples[0].fraction, 0.5f, 0.02f);  // 1 - 0.5 / 1
    EXPECT_GT(samples[0].force.y, 0.0f);
    c->Body()->SetVelocity({0, 2.0f, 0});  // already climbing faster than 1.5 m/s
    Step();
    EXPECT_TRUE(c->ForwardHorizontalSamples()[0].valid);
    EXPECT_EQ(c->ForwardHorizontalSamples()[0].force, Vector3::Zero());
}

}  // namespace
