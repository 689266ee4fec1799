/*
 * Drives a SkaterCameraFollower frame by frame against objects the tests move by hand, and checks
 * its state, position and aim. The fixture builds a level with a target and a camera below it;
 * Follow attaches the component, and Travel or Frame then advances the scene. Settings are shared
 * between test and follower, so a test can change a switch before the first frame or in the middle
 * of a run. The last tests add real boards, ground and rider controllers, because the jump, high
 * speed and idle states depend on physics and on the rider's speed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/SceneFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "level/Level.h"
#include "ragdoll/Ragdoll.h"
#include "rider/SkaterCameraFollower.h"
#include "ragdoll/WobblejackSettings.h"
#include "rider/SkaterInputController.h"

using engine::GameObject;
using engine::Vector3;
using State = SkaterCameraFollower::CameraState;

namespace {

/// A target that the test moves, a ragdoll and a level, the camera following. Frames
/// are 1/50 s; the physics steps itself (nothing falls: the target has no body).
class SkaterCameraFollowerTest : public SceneFixture {
protected:
    void SetUp() override {
        engine::Physics::ResetToProjectSettings();
        // Auto simulation lets the physics advance with the scene's frames; the tests with
        // rigidbodies rely on it, since they call no physics step themselves.
        engine::Physics::SetAutoSimulation(true);
        settings = std::make_shared<SkaterCameraSettings>();
        levelObject = scene.CreateGameObject("Level");
        level = levelObject->AddComponent<Level>();
        // The target stays at the origin until a test moves it, which is why several checks
        // compare the camera's position directly with an offset.
        target = scene.CreateGameObject("Target", levelObject->transform());
        ragdoll = target->AddComponent<::Ragdoll>();
        camera = scene.CreateGameObject("Main Camera", levelObject->transform());
        // Far from the target and from either offset, so one frame is enough to tell a camera that
        // was placed at once from one that is still gliding in.
        camera->transform()->SetPosition(Vector3(50, 50, 50));
    }
    // The physics settings are static, so without this reset the auto simulation switched on in
    // SetUp would carry over into later tests.
    void TearDown() override { engine::Physics::ResetToProjectSettings(); }

    // Adds the follower and fills in its links before the next frame updates it. The ragdoll and
    // level are not assigned here, so a test with a second ragdoll has to set that link itself.
    SkaterCameraFollower* Follow() {
        follower = camera->AddComponent<SkaterCameraFollower>();
        follower->target = target->transform();
        follower->settings = settings;
        follower->debugApp = std::make_shared<DebugApp>();
        return follower;
    }
    /// Moves the target by step each frame for n frames.
    void Travel(const Vector3& step, int n) {
        // The target moves before the frame runs, so the camera reacts to the new position in the
        // same frame. A step of 0.2 m at 50 frames a second is 10 m/s.
        for (int i = 0; i < n; ++i) {
            target->transform()->SetPosition(target->transform()->Position() + step);
            Frame();
        }
    }
    Vector3 CameraPos() const { return camera->transform()->Position(); }

    // Held by the follower as well, so an edit made here after Follow still reaches it.
    std::shared_ptr<SkaterCameraSettings> settings;
    GameObject *levelObject = nullptr, *target = nullptr, *camera = nullptr;
    Level* level = nullptr;
    ::Ragdoll* ragdoll = nullptr;
    // Null until Follow runs, and overwritten by each further call. The scene's camera object owns
    // the component.
    SkaterCameraFollower* follower = nullptr;
};

}  // namespace

TEST_F(SkaterCameraFollowerTest, StartsInStartAtItsOffsetThenPlays) {
    Follow();
    Frame();
    EXPECT_EQ(follower->CurrentState(), State::Start);
    // Placed at once at target + startOffset (the smoothing then holds it there).
    EXPECT_NEAR((CameraPos() - settings->startOffset).Magnitude(), 0.0f, 1e-3f);
    Travel(Vector3(0, 0, 0.02f), 104);  // past 2 s, too slow to turn the heading
    EXPECT_EQ(follower->CurrentState(), State::Gameplay);
    // Three seconds with the target at rest: the change from the start offset to the gameplay
    // offset dies out, and no chasing lag is left to spoil the 5 cm tolerance.
    Frames(150);
    // Settled behind and above the target at the gameplay offset.
    const Vector3 expected = target->transform()->Position() + settings->offset;
    EXPECT_NEAR((CameraPos() - expected).Magnitude(), 0.0f, 0.05f);
    // Looking at the point above the target.
    const Vector3 look = (target->transform()->Position() + Vector3::Up() * settings->lookAtHeightBias - CameraPos()).Normalized();
    EXPECT_GT(Vector3::Dot(camera->transform()->Forward(), look), 0.999f);
}

TEST_F(SkaterCameraFollowerTest, WithoutTheStartStateItGlidesInFromWhereItIs) {
    settings->useStartState = false;
    Follow();
    Frame();
    EXPECT_EQ(follower->CurrentState(), State::Gameplay);
    EXPECT_GT(CameraPos().Magnitude(), 30.0f);  // not placed
    Frames(100);
    EXPECT_NEAR((CameraPos() - settings->offset).Magnitude(), 0.0f, 0.05f);
}

TEST_F(SkaterCameraFollowerTest, TheOffsetTurnsWithTheTravelDirectionOrStaysInWorldSpace) {
    settings->useStartState = false;
    Follow();
    Travel(Vector3(0, 0, 0.2f), 10);  // first heading: +Z
    Travel(Vector3(0.2f, 0, 0), 400);  // then +X for 8 s
    // The offset (behind along -Z at first) now lies behind along -X.
    const Vector3 rel = CameraPos() - target->transform()->Position();
    EXPECT_LT(rel.x, -5.5f);
    EXPECT_NEAR(rel.z, 0.0f, 0.5f);

    // Switched in the middle of the ride. The target keeps heading along +X, so a z distance that
    // returns to the configured offset shows that the turned heading is no longer applied.
    settings->followMovementDirection = false;
    Travel(Vector3(0.2f, 0, 0), 200);
    const Vector3 world = CameraPos() - target->transform()->Position();
    // Chasing at 10 m/s leaves the smoothing lag of speed × smooth time (0.2 s) behind.
    EXPECT_NEAR(world.y, settings->offset.y, 0.1f);
    EXPECT_NEAR(world.z, settings->offset.z, 0.1f);
    // At 10 m/s with 0.2 s of smoothing the camera trails by 2 m, so x settles near -2 although
    // the target itself rides on.
    EXPECT_NEAR(world.x, -10.0f * settings->positionSmoothTime, 0.2f);
}

TEST_F(SkaterCameraFollowerTest, AKillGroundDeathFreezesThePositionButKeepsLooking) {
    settings->useStartState = false;
    Follow();
    Frames(100);
    ragdoll->OnDeathByKillGround(nullptr);
    // The death is noticed in the next frame, so the frozen position is read only after it.
    Frame();
    EXPECT_EQ(follower->CurrentState(), State::Death);
    const Vector3 frozen = CameraPos();
    Travel(Vector3(0, -0.1f, 0.05f), 100);  // the body falls away
    // Compared exactly: the target has moved 10 m down and 5 m forward by now, and even a trace of
    // smoothing would show.
    EXPECT_EQ(CameraPos(), frozen);
    // Still turning toward the falling body (with the slower look smoothing).
    const Vector3 toBody = (target->transform()->Position() - CameraPos()).Normalized();
    EXPECT_GT(Vector3::Dot(camera->transform()->Forward(), toBody), 0.99f);
    // A cleared level leaves Death.
    level->ForceClear();
    Frame();
    EXPECT_NE(follower->CurrentState(), State::Death);
}

TEST_F(SkaterCameraFollowerTest, AnImpactDeathKeepsTheCameraChasing) {
    settings->useStartState = false;
    Follow();
    Frames(50);
    ragdoll->OnDeath(nullptr, DeathCause::ImpulseDeathBone);
    const Vector3 before = CameraPos();
    Travel(Vector3(0, 0, 0.1f), 50);
    EXPECT_NE(follower->CurrentState(), State::Death);
    // The target covers 50 × 0.1 = 5 m at 5 m/s. The bound of 3 m leaves room for the camera's lag
    // while still ruling out a frozen one.
    EXPECT_GT(CameraPos().z - before.z, 3.0f);
}

// After a crash the board and the body part ways: the camera holds the body ("Hips"),
// keeping its framing and heading, unless the crash settings say otherwise.
TEST_F(SkaterCameraFollowerTest, AfterACrashTheCameraHoldsTheBodyNotTheBoard) {
    for (const bool holdBody : {true, false}) {
        SCOPED_TRACE(holdBody ? "holding the body" : "following the board");
        GameObject* rider = scene.CreateGameObject("Rider", levelObject->transform());
        auto* body = rider->AddComponent<::Ragdoll>();
        GameObject* hips = scene.CreateGameObject("Hips", rider->transform());
        // Placed relative to the target because the second pass starts where the first one left
        // the board, not at the origin.
        hips->transform()->SetPosition(target->transform()->Position() + Vector3(0, 1, 0));
        settings->useStartState = false;
        Follow();
        // Set by hand because the target carries the fixture's own ragdoll, which stays alive
        // throughout this test.
        follower->ragdoll = body;
        auto crash = std::make_shared<CrashCameraSettings>();
        crash->holdBody = holdBody;
        follower->crashSettings = crash;
        for (int i = 0; i < 100; ++i) {  // riding along +z together
            target->transform()->SetPosition(target->transform()->Position() + Vector3(0, 0, 0.1f));
            hips->transform()->SetPosition(target->transform()->Position() + Vector3(0, 1, 0));
            Frame();
        }
        // Taken before the death, so that the sideways run of the board afterwards can be measured
        // against it.
        const engine::Quaternion heading = follower->CurrentYaw();
        body->OnDeath(nullptr, DeathCause::ImpulseDeathBone);
        // In two seconds the board gets 30 m to the side while the hips move 5 m forward and 1 m
        // up, far enough apart that the camera cannot have both in its aim.
        for (int i = 0; i < 100; ++i) {  // the board shoots off to the side, the body tumbles on
            target->transform()->SetPosition(target->transform()->Position() + Vector3(0.3f, 0, 0));
            hips->transform()->SetPosition(hips->transform()->Position() + Vector3(0, 0.01f, 0.05f));
            Frame();
        }
        EXPECT_EQ(follower->IsHoldingBody(), holdBody);
        const engine::Transform* framed = holdBody ? hips->transform() : target->transform();
        const engine::Transform* other = holdBody ? target->transform() : hips->transform();
        auto aimAt = [&](const engine::Transform* t) {
            return Vector3::Dot(camera->transform()->Forward(), (t->Position() - CameraPos()).Normalized());
        };
        EXPECT_GT(aimAt(framed), 0.99f);
        EXPECT_LT(aimAt(other), 0.9f);
        // The board is the harder case: at 15 m/s a 0.2 s lag adds 3 m, and 6.3 + 3 = 9.3 m still
        // fits under the bound.
        EXPECT_LT(Vector3::Distance(CameraPos(), framed->Position()), 10.0f);  // the offset (6.3 m) and a lag
        if (holdBody) {
            EXPECT_EQ(follower->CurrentYaw(), heading);  // no swing round after the board
        }
        // The camera object is reused by the next pass, and a follower left on it would compete
        // with the new one for the same transform.
        engine::GameObject::DestroyImmediate(camera->GetComponent<SkaterCameraFollower>());
        engine::GameObject::DestroyImmediate(rider);
        camera->transform()->SetPosition(Vector3(50, 50, 50));
    }
}

TEST_F(SkaterCameraFollowerTest, ABoardHighAboveTheGroundIsAJump) {
    settings->useStartState = false;
    // A controller (not running: no settings) whose board the camera probes.
    GameObject* boardObject = scene.CreateGameObject("Board", target->transform());
    auto* board = boardObject->AddComponent<engine::Rigidbody>();
    // Kinematic, so gravity leaves the board at the height the test gives it.
    board->SetKinematic(true);
    auto* controller = target->AddComponent<SkaterInputController>();
    controller->boardRigidbody = board;
    GameObject* ground = scene.CreateGameObject("Ground");
    // A box 1 m high centred at -0.5 has its top at y = 0, so the board's y is its height above
    // the ground.
    ground->transform()->SetPosition(Vector3(0, -0.5f, 0));
    ground->AddComponent<engine::BoxCollider>()->SetSize(Vector3(50, 1, 50));
    // Captures the warning the controller logs when it has no settings.
    engine::LogCapture quiet;
    Follow();
    board->SetPosition(Vector3(0, 0.3f, 0));
    Frames(2);
    EXPECT_NE(follower->CurrentState(), State::Jump);
    // The measured distance is 0.1 m more than the board's height: 0.3 gives 0.4 here, and 1.5
    // gives 1.6 below.
    EXPECT_NEAR(follower->LastGroundDistance(), 0.4f, 1e-3f);
    board->SetPosition(Vector3(0, 1.5f, 0));
    Frames(2);
    EXPECT_EQ(follower->CurrentState(), State::Jump);
    EXPECT_NEAR(follower->LastGroundDistance(), 1.6f, 1e-3f);
    board->SetPosition(Vector3(0, 5.0f, 0));  // nothing within the ray
    Frames(2);
    EXPECT_EQ(follower->CurrentState(), State::Jump);
    // A miss is reported as the largest float, which compares as higher than any jump threshold,
    // so the state stays Jump.
    EXPECT_EQ(follower->LastGroundDistance(), std::numeric_limits<float>::max());
}

// The start state is left on here, and it would place the camera in the very first frame. An
// unmoved camera therefore shows that each missing link stops the update before that. Resetting
// the follower's pointer leaves the fixture's settings intact for the second half.
TEST_F(SkaterCameraFollowerTest, NothingHappensWithoutTargetOrSettings) {
    Follow();
    follower->settings.reset();
    Frames(10);
    EXPECT_EQ(CameraPos(), Vector3(50, 50, 50));
    follower->settings = settings;
    follower->target = nullptr;
    Frames(10);
    EXPECT_EQ(CameraPos(), Vector3(50, 50, 50));
}

TEST_F(SkaterCameraFollowerTest, TheRidersSpeedAndIdleBrakingChooseTheState) {
    settings->useStartState = false;
    GameObject* ground = scene.CreateGameObject("Ground");
    ground->transform()->SetPosition(Vector3(0, -0.5f, 0));
    auto* groundBox = ground->AddComponent<engine::BoxCollider>();
    groundBox->SetSize(Vector3(200, 1, 400));
    groundBox->SetFriction(0.0f);
    struct Case {
        const char* name;
        float speed;
        bool idleLimit;
        State expected;
    };
    // Each case gets its own rider and camera. No touch is fed, so the finger counts as up
    // throughout, and the idle cases differ only in whether the speed is above the rider's limit
    // of 5 m/s.
    const Case cases[] = {
        {"fast: high speed", 13.0f, false, State::HighSpeed},
        {"between the thresholds from gameplay: gameplay", 11.0f, false, State::Gameplay},
        {"fast with the finger up and the idle limit on: idle", 13.0f, true, State::Idle},
        {"slow with the idle limit on: gameplay", 3.0f, true, State::Gameplay},
    };
    engine::LogCapture quiet;  // the riders have no poses
    for (const Case& c : cases) {
        // The index comes from the element's address, so the loop variable must stay a reference.
        // The lanes lie at x = -30, -10, 10 and 30.
        const float x = 20.0f * static_cast<float>(&c - cases) - 30.0f;
        GameObject* rider = scene.CreateGameObject("Rider", levelObject->transform());
        rider->transform()->SetPosition(Vector3(x, 0, -150));
        auto* body = rider->AddComponent<::Ragdoll>();
        GameObject* boardObject = scene.CreateGameObject("Board", rider->transform());
        // Half the box's height of 0.12 m, so the board starts resting on the ground instead of
        // falling or overlapping it.
        boardObject->transform()->SetPosition(Vector3(x, 0.06f, -150));
        auto* box = boardObject->AddComponent<engine::BoxCollider>();
        box->SetSize(Vector3(0.2f, 0.12f, 0.8f));
        box->SetFriction(0.0f);
        auto* board = boardObject->AddComponent<engine::Rigidbody>();
        board->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
        auto riderSettings = std::make_shared<WobblejackSettings>();
        riderSettings->enableIdleSpeedLimit = c.idleLimit;
        auto* controller = rider->AddComponent<SkaterInputController>();
        controller->ragdoll = body;
        controller->boardRigidbody = board;
        controller->settings = riderSettings;
        controller->debugApp = std::make_shared<DebugApp>();
        GameObject* cam = scene.CreateGameObject("Camera", levelObject->transform());
        auto* f = cam->AddComponent<SkaterCameraFollower>();
        f->target = rider->transform();
        f->settings = settings;
        f->skaterInputController = controller;
        f->ragdoll = body;
        f->level = level;
        f->debugApp = std::make_shared<DebugApp>();
        for (int i = 0; i < 10; ++i) {
            // Set again before each frame because the idle brake, at 10 m/s², takes about 0.2 m/s
            // per step and would pull the speed away from the case's value.
            board->SetVelocity(Vector3(0, 0, c.speed));  // held at the case's speed
            Frame();
        }
        // Checks the input to the choice first: if the controller's speed is off, a wrong state
        // below says nothing about the camera's thresholds.
        EXPECT_NEAR(controller->SmoothedSpeed(), c.speed, 0.3f) << c.name;
        EXPECT_EQ(f->CurrentState(), c.expected) << c.name << ": " << SkaterCameraStateName(f->CurrentState());
        GameObject::DestroyImmediate(rider);
        GameObject::DestroyImmediate(cam);
    }
}
