// Rides of the shipped content in process: the game scene with a level, the real rider
// and its settings, the finger driven by the test.
#include <gtest/gtest.h>

#include "common/GameInput.h"
#include "game/LevelComplete.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "common/CameraManager.h"
#include "common/CameraShaker.h"
#include "rider/RideWorld.h"
#include "services/SystemService.h"

namespace {

class SkaterRide : public testsupport::RideWorld {};

}  // namespace

TEST_F(SkaterRide, AutomaticPlayRidesForwardWithoutInput) {
    BuildGame("Level0");
    auto* hub = scene.FindObjectOfType<Ovelto::HyperCasual::SystemService>();
    ASSERT_NE(hub, nullptr);
    hub->SetIsAutoPlay(true);
    GameInput::SetAutoPlay(true);
    ASSERT_NE(Rider(), nullptr);
    const float startZ = Board()->Position().z;
    Ride(4.0f);
    EXPECT_TRUE(Rider()->IsPointerDown());
    EXPECT_EQ(Rider()->DragDelta(), engine::Vector2::Zero());
    // The constant push alone carries the rider down the course.
    EXPECT_GT(Board()->Position().z - startZ, 15.0f);
    EXPECT_GT(Rider()->SmoothedSpeed(), 3.0f);
}

TEST_F(SkaterRide, LeavingTheCourseDiesOnTheKillGroundAndTheCameraStopsToWatch) {
    BuildGame("Level0");
    const engine::Ref<Level> firstRun = CurrentLevel();
    Press(0.5f, 0.5f);
    // Firmly right: the board turns off the side. (Full lock turns it so sharply that the
    // body tumbles over the edge and breaks its back before it reaches the kill ground.)
    DragTo(0.58f, 0.45f, 0.3f);
    bool dead = false;
    for (int i = 0; i < 60 * 8 && !dead; ++i) {
        Tick();
        dead = Body()->IsDead();
    }
    ASSERT_TRUE(dead);
    EXPECT_EQ(Body()->LastDeathCause(), DeathCause::KillGround);
    EXPECT_TRUE(Body()->IsDeadByKillGround());
    Tick();
    SkaterCameraFollower* camera = CameraFollower();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->CurrentState(), SkaterCameraFollower::CameraState::Death);
    // The death shakes the camera about the place it froze at; once the shake is over it
    // holds that place and keeps looking at the body as it goes on falling.
    auto* shaker = camera->GetComponent<CameraShaker>();
    ASSERT_NE(shaker, nullptr);
    for (int i = 0; i < 60 && shaker->ActiveShakeCount() > 0; ++i) Tick();
    EXPECT_EQ(shaker->ActiveShakeCount(), 0);
    const engine::Vector3 where = camera->transform()->Position();
    Ride(1.0f);
    EXPECT_EQ(camera->transform()->Position(), where);
    const engine::Vector3 toBody = (camera->target->Position() - where).Normalized();
    EXPECT_GT(engine::Vector3::Dot(camera->transform()->Forward(), toBody), 0.95f);
    // The run ends after the retry delay and the same level comes back.
    Ride(2.0f);
    EXPECT_FALSE(firstRun);
    ASSERT_NE(CurrentLevel(), nullptr);
    EXPECT_EQ(CurrentLevel()->Name(), "Level0");
}

TEST_F(SkaterRide, TheShippedScriptClearsLevelZeroWithTheBanner) {
    engine::Random::InitState(1);  // as the script was recorded (wobble --seed 1)
    BuildGame("", false);  // the whole cycle, from a fresh start: Level0 first
    bool cleared = false;
    PlayScript("Level0-clear.jsonl", 20.0f, [&] {
        Level* level = CurrentLevel();
        cleared = level && level->Cleared;
        return cleared;
    });
    ASSERT_TRUE(cleared);
    EXPECT_EQ(CurrentLevel()->Name(), "Level0");
    EXPECT_FALSE(Body()->IsDead());
    // The goal stopped the controller and disarmed death; the banner pops up.
    EXPECT_FALSE(Rider()->Enabled());
    EXPECT_FALSE(Body()->IsDeathDetectionActive());
    auto* banner = scene.FindObjectOfType<Ovelto::HyperCasual::LevelComplete>(true);
    ASSERT_NE(banner, nullptr);
    Ride(0.5f);
    ASSERT_TRUE(banner->main);
    EXPECT_TRUE(banner->main->Enabled());
    // The bodies come to rest over the goal deceleration time (the body, still held by
    // its stabiliser, then only sways).
    const float riding = Board()->Velocity().Magnitude();
    Ride(1.5f);
    EXPECT_GT(riding, 3.0f);
    EXPECT_LT(Board()->Velocity().Magnitude(), 1.0f);
}

TEST_F(SkaterRide, ACrashShakesTheCameraThePlayerLooksThrough) {
    engine::Random::InitState(1);  // as the script was recorded (wobble --seed 1)
    BuildGame("Level3");
    bool dead = false;
    PlayScript("Level3-crash.jsonl", 14.0f, [&] {
        dead = Body()->IsDead();
        return dead;
    });
    ASSERT_TRUE(dead);
    ASSERT_NE(CameraManager::Instance(), nullptr) << "the level carries the camera registry";
    engine::Camera* current = CameraManager::Instance()->Current();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->gameObject(), CameraFollower()->gameObject());
    auto* shaker = current->GetComponent<CameraShaker>();
    ASSERT_NE(shaker, nullptr);
    EXPECT_GE(shaker->ActiveShakeCount(), 1);
}
