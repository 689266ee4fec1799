/*
 * Drives the rolling ball through a scripted finger, direct contact calls and physics steps, and
 * reads the outcome from the controller, its body and the level. The fixture puts a Level above
 * each ball, so that ending a run or reaching a goal shows up there. Contacts are handed straight
 * to HandleHit, while rolling, falling and the camera need Step to advance.
 */
#include "variants/PlayerBallBoardController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Mathf.h"
#include "common/GameInput.h"
#include "level/GoalArea.h"
#include "level/KillZone.h"
#include "level/Level.h"
#include "variants/PlayerBallBoardCameraFollower.h"
#include "CubeBoardWorld.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class PlayerBallBoardControllerTests : public testsupport::CubeBoardWorld {
protected:
    void SetUp() override {
        CubeBoardWorld::SetUp();
        levelObject = scene.CreateGameObject("Level");
        level = levelObject->AddComponent<Level>();
    }
    // The body and the sphere are in place before the controller is added. With a radius of 0.35,
    // a spawn height of 0.36 over ground at 0 leaves a 1 cm gap to settle.
    PlayerBallBoardController* Ball(Vector3 position) {
        GameObject* go = scene.CreateGameObject("Ball", levelObject->transform());
        go->transform()->SetPosition(position);
        go->AddComponent<engine::Rigidbody>();
        go->AddComponent<engine::SphereCollider>()->SetRadius(0.35f);
        return go->AddComponent<PlayerBallBoardController>();
    }
    GameObject* levelObject = nullptr;
    Level* level = nullptr;
};

TEST_F(PlayerBallBoardControllerTests, HoldingRollsItForwardAndTheHeadingTurnsInTheAirToo) {
    Ground();
    PlayerBallBoardController* b = Ball({0, 0.36f, 0});
    Step(10);
    EXPECT_TRUE(b->IsGrounded());
    Press({540, 900});
    Step(30);
    EXPECT_GT(b->Body()->Velocity().z, 5.0f);
    // Airborne (no ground under it) the drag still turns the heading.
    PlayerBallBoardController* air = Ball({50, 30, 0});
    Step();  // its press begins where the finger is
    MoveFinger({1080, 900});
    Step(10);
    EXPECT_FALSE(air->IsGrounded());
    EXPECT_GT(air->YawForward().x, 0.2f);
}

TEST_F(PlayerBallBoardControllerTests, FallingBelowTheFallHeightEndsTheRun) {
    PlayerBallBoardController* b = Ball({0, -19.0f, 0});
    // No ground is built, so nothing interrupts the fall: 20 steps are 0.4 s, about 0.8 m under
    // gravity of 9.81 m/s^2 alone.
    Step(20);
    EXPECT_FALSE(b->IsControlEnabled());
    EXPECT_TRUE(level->IsDied());
}

TEST_F(PlayerBallBoardControllerTests, GoalsClearEvenAfterControlEndedKillZonesOnlyBefore) {
    PlayerBallBoardController* b = Ball({0, 5, 0});
    GameObject* zone = scene.CreateGameObject("Zone", levelObject->transform());
    auto* zoneBox = zone->AddComponent<engine::BoxCollider>();
    zone->AddComponent<KillZone>();
    GameObject* goal = scene.CreateGameObject("Goal", levelObject->transform());
    auto* goalBox = goal->AddComponent<engine::BoxCollider>();
    goalBox->SetTrigger(true);
    goal->AddComponent<GoalArea>();
    // Control is ended first so that both contacts are judged in the stopped state.
    b->Stop();
    b->HandleHit(zoneBox);
    EXPECT_FALSE(level->IsDied());  // control had ended: no death
    b->HandleHit(goalBox);
    EXPECT_TRUE(level->Cleared);
}

TEST_F(PlayerBallBoardControllerTests, AutomaticPlayDoesNotDriveIt) {
    Ground();
    PlayerBallBoardController* b = Ball({0, 0.36f, 0});
    GameInput::SetAutoPlay(true);
    Step(30);
    EXPECT_FALSE(b->PointerDown());
    EXPECT_LT(b->Body()->Velocity().Magnitude(), 0.1f);
    // The flag is set through a static call and not on a scene object, so the test puts it back
    // itself.
    GameInput::SetAutoPlay(false);
}

TEST_F(PlayerBallBoardControllerTests, ItsCameraFollowsTheHeadingNotTheRollingBall) {
    Ground();
    PlayerBallBoardController* b = Ball({0, 0.36f, 0});
    GameObject* cam = scene.CreateGameObject("Cam");
    auto* f = cam->AddComponent<PlayerBallBoardCameraFollower>();
    f->target = b->transform();
    b->Body()->SetAngularVelocity({0, 0, 20});  // spin the ball: its axes tumble
    Step(30);
    // Undamped, 20 rad/s for 0.6 s is about 12 rad, nearly two turns around z. An offset taken
    // from the ball's own axes would swing sideways or below; one taken from the heading stays
    // behind (negative z) and above.
    const Vector3 behind = cam->transform()->Position() - b->transform()->Position();
    EXPECT_NEAR(behind.x, 0.0f, 0.3f);
    EXPECT_LT(behind.z, -6.0f);
    EXPECT_GT(behind.y, 3.0f);
}

}  // namespace
