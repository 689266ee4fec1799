/*
 * Covers the global PlayerCubeBoardController, a different class from the one of that name in the
 * PlayerCubeBoardV12 namespace. Its hover acts as a damped spring on the height below the body, so
 * the tests compare resting heights and velocities after stepping real physics. Creation and
 * kill-zone contact are checked directly.
 */
#include "variants/PlayerCubeBoardController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "level/KillZone.h"
#include "level/Level.h"
#include "CubeBoardWorld.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class PlayerCubeBoardControllerTests : public testsupport::CubeBoardWorld {
protected:
    // The hover tuning is written after the component is added, so it takes effect from the first
    // step and not during creation.
    PlayerCubeBoardController* Board(Vector3 position, GameObject* parent = nullptr) {
        GameObject* go = scene.CreateGameObject("Board", parent ? parent->transform() : nullptr);
        go->transform()->SetPosition(position);
        go->AddComponent<engine::Rigidbody>();
        go->AddComponent<engine::BoxCollider>()->SetSize({0.56f, 0.1f, 1.1f});
        auto* c = go->AddComponent<PlayerCubeBoardController>();
        c->hoverTargetHeight = 0.3f;
        c->hoverSpringStrength = 300.0f;
        c->hoverDamping = 26.0f;
        c->groundCheckDistance = 0.2f;
        return c;
    }
};

TEST_F(PlayerCubeBoardControllerTests, CreationTakesItsOwnBoxAndSwitchesOffEveryOtherCollider) {
    GameObject* go = scene.CreateGameObject("Board");
    auto* own = go->AddComponent<engine::BoxCollider>();
    GameObject* child = scene.CreateGameObject("Sensor", go->transform());
    auto* trigger = child->AddComponent<engine::BoxCollider>();
    trigger->SetTrigger(true);
    // Added last on purpose: the controller deals with the colliders present when it is created.
    auto* c = go->AddComponent<PlayerCubeBoardController>();
    EXPECT_EQ(c->Box(), own);
    EXPECT_FALSE(trigger->Enabled());  // triggers on the body go too
    EXPECT_EQ(c->Body()->CollisionDetection(), engine::CollisionDetectionMode::Continuous);
}

TEST_F(PlayerCubeBoardControllerTests, OneRayHoldsTheBodyAtTheTargetLessTheSag) {
    Ground();
    PlayerCubeBoardController* c = Board({0, 0.4f, 0});
    Step(200);
    // The ray starts at the body: the body rests at target - g / spring.
    EXPECT_NEAR(c->Body()->Position().y, 0.3f - 9.81f / 300.0f, 0.005f);
    // The sag is 9.81 / 300 = 0.033 m, giving a rest height near 0.267. Mass does not enter, so
    // the spring strength works as an acceleration per metre.
    EXPECT_LT(std::fabs(c->Body()->Velocity().y), 0.02f);
    EXPECT_TRUE(c->IsGrounded());
}

TEST_F(PlayerCubeBoardControllerTests, AHitExactlyAtTheTargetHeightPushesNothing) {
    Ground();
    PlayerCubeBoardController* c = Board({0, 0.3f, 0});
    // With gravity off and the air multiplier at 1, the spring is left as the source of vertical
    // speed. At 0.05 m under target it gives 300 x 0.05 = 15 m/s^2, or 0.3 m/s in one step.
    c->Body()->SetUseGravity(false);
    c->airGravityMultiplier = 1.0f;
    Step();
    EXPECT_NEAR(c->Body()->Velocity().y, 0.0f, 1e-4f);
    c->Body()->SetPosition({0, 0.25f, 0});
    Step();
    EXPECT_GT(c->Body()->Velocity().y, 0.1f);  // 0.05 m under: pushed
}

TEST_F(PlayerCubeBoardControllerTests, AKillZoneEndsControlButTheBoardHoversOn) {
    GameObject* levelObject = scene.CreateGameObject("Level");
    Level* level = levelObject->AddComponent<Level>();
    Ground();
    // Placed 10 m to the side so that the board never touches it while stepping; the contacts come
    // from the HandleHit calls.
    GameObject* zone = Ground(0.0f, {2, 1, 2}, {10, 0, 0}, "Zone");
    zone->transform()->SetParent(levelObject->transform());
    zone->AddComponent<KillZone>();
    PlayerCubeBoardController* c = Board({0, 0.27f, 0}, levelObject);
    int stops = 0;
    c->Stopped.Add([&] { ++stops; });
    c->HandleHit(zone->GetComponent<engine::Collider>());
    c->HandleHit(zone->GetComponent<engine::Collider>());
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(level->IsDied());
    Step(80);
    // A board without hover would lie at 0.05, half its box's thickness, so 0.2 tells the two
    // apart.
    EXPECT_GT(c->Body()->Position().y, 0.2f);
}

}  // namespace
