/*
 * Exercises the board that moves with a CharacterMover instead of a Rigidbody. Riding, jumping and
 * falling are run through whole frames with a scripted finger, while the terrain tilt is mostly
 * advanced by calling UpdateTerrainTilt directly, which lets it converge without the board moving.
 * The fixture parents each board to a Level, where deaths are read back.
 */
#include "variants/PlayerBoardController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Mathf.h"
#include "common/GameInput.h"
#include "level/KillZone.h"
#include "level/Level.h"
#include "CubeBoardWorld.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

class PlayerBoardControllerTests : public testsupport::CubeBoardWorld {
protected:
    void SetUp() override {
        CubeBoardWorld::SetUp();
        levelObject = scene.CreateGameObject("Level");
        level = levelObject->AddComponent<Level>();
    }
    PlayerBoardController* Board(Vector3 position) {
        GameObject* go = scene.CreateGameObject("Board", levelObject->transform());
        go->transform()->SetPosition(position);
        auto* m = go->AddComponent<CharacterMover>();
        m->radius = 0.3f;
        m->height = 0.6f;
        // Half the height, so the mover's bottom sits at the object's origin: 0.3 - 0.6 / 2 = 0. A
        // board spawned at y = 0.02 therefore starts 2 cm above the ground and rides at y near 0.
        m->center = {0, 0.3f, 0};
        auto* b = go->AddComponent<PlayerBoardController>();
        b->jumpHeight = 1.0f;
        return b;
    }
    GameObject* levelObject = nullptr;
    Level* level = nullptr;
};

TEST_F(PlayerBoardControllerTests, HoldingSpeedsUpToTheTopSpeedAlongTheGround) {
    Ground();
    PlayerBoardController* b = Board({0, 0.02f, 0});
    Step(5);
    EXPECT_TRUE(b->IsGrounded());
    Press({540, 900});
    Step(60);
    EXPECT_NEAR(b->CurrentSpeed(), 8.0f, 1e-4f);  // 12 m/s² for over 0.67 s, capped at 8
    // Reaching 8 m/s takes 0.67 s and about 2.7 m; the other 0.53 s at full speed adds about 4.3
    // m, so roughly 7 m in all.
    EXPECT_GT(b->transform()->Position().z, 4.0f);
    EXPECT_NEAR(b->transform()->Position().y, 0.0f, 0.05f);
    Release();
    Step(2);
    EXPECT_LT(b->CurrentSpeed(), 8.0f);
}

TEST_F(PlayerBoardControllerTests, TheFlightKeepsItsTakeOffDirectionWhileSteering) {
    Ground(0.0f, {40, 1, 20}, {0, 0, 0});  // the ground ends at z = 10
    PlayerBoardController* b = Board({0, 0.02f, 0});
    Press({540, 900});
    // This carries the board to about z = 7, and the two stroke frames add only 0.32 m. It is
    // still short of the edge, so being airborne below comes from the jump and not from running
    // off.
    Step(60);
    // The stroke goes down 20 px and back up 15 px with a frame after each move; fed within one
    // frame, only the final position would remain and the reversal would be lost.
    MoveFinger({540, 880});
    Step();
    MoveFinger({540, 895});
    Step();
    ASSERT_FALSE(b->IsGrounded());  // jumped
    const Vector3 takeOff = b->AirHorizontalVelocity();
    MoveFinger({1080, 895});  // full steer in the air
    Step(10);
    // Compared exactly: the stored velocity must stay untouched in flight, not merely close.
    EXPECT_EQ(b->AirHorizontalVelocity(), takeOff);
    EXPECT_GT(b->transform()->Forward().x, 0.1f);  // the board itself turned
}

TEST_F(PlayerBoardControllerTests, TerrainTiltFollowsTheGroundUnderTheCornersAndRelaxesWithTwoRays) {
    // A 20 degree ramp under the board.
    GameObject* ramp = Ground(0.0f, {10, 1, 10}, {0, 0, 0}, "Ramp");
    ramp->transform()->SetRotation(Quaternion::Euler(-20, 0, 0));
    PlayerBoardController* b = Board({0, 0.5f, 0});
    // Two seconds of smoothing, enough for the tilt to reach the 20 degrees of the ramp.
    for (int i = 0; i < 100; ++i) b->UpdateTerrainTilt(0.02f);
    EXPECT_TRUE(b->HasValidGroundNormal());
    EXPECT_NEAR(Vector3::Angle(b->CachedGroundNormal(), Vector3::Up()), 20.0f, 0.5f);
    EXPECT_NEAR(Quaternion::Angle(b->CurrentTerrainTilt(), Quaternion::Identity()), 20.0f, 0.5f);
    // Over the ramp's side edge: the two right-hand rays miss.
    GameObject* narrow = Ground(0.0f, {10, 1, 10}, {0, 0, 0}, "Narrow");
    // Removed at once, or the old ramp would still answer the right-hand rays.
    GameObject::DestroyImmediate(ramp);
    narrow->transform()->SetRotation(Quaternion::Euler(-20, 0, 0));
    narrow->transform()->SetPosition({-5.0f, -0.5f, 0});  // its edge runs under the board's centre line
    Step();  // the physics sees the moved ground
    for (int i = 0; i < 200; ++i) b->UpdateTerrainTilt(0.02f);
    // Two hits are too few for a normal, so the tilt eases back to level even though the left-hand
    // rays still meet a slope.
    EXPECT_EQ(b->TerrainRayHits(), 2);
    EXPECT_FALSE(b->HasValidGroundNormal());
    EXPECT_LT(Quaternion::Angle(b->CurrentTerrainTilt(), Quaternion::Identity()), 0.5f);
}

TEST_F(PlayerBoardControllerTests, ThreeRaysAreEnoughForTheGroundNormal) {
    // Flat ground whose edge (x + z = 0.7) leaves only the front-right corner ray (0.3, 0.6) over the void.
    GameObject* ground = Ground(0.0f, {20, 1, 20}, {0, 0, 0}, "Cut");
    ground->transform()->SetRotation(Quaternion::Euler(0, 45, 0));
    const Vector3 n = Vector3(1, 0, 1).Normalized();
    // Turned by 45 degrees, the 20 m box has a side facing n, 10 m from its centre. Placing the
    // centre at 0.495 - 10 = -9.505 along n puts that side on x + z = 0.7. The front-right corner
    // sums to 0.9 and misses; the front-left sums to 0.3 and hits.
    ground->transform()->SetPosition(n * (0.7f / std::sqrt(2.0f) - 10.0f) + Vector3(0, -0.5f, 0));
    PlayerBoardController* b = Board({0, 0.5f, 0});
    Step();
    b->UpdateTerrainTilt(0.02f);
    EXPECT_EQ(b->TerrainRayHits(), 3);
    EXPECT_TRUE(b->HasValidGroundNormal());
    EXPECT_LT(Vector3::Angle(b->CachedGroundNormal(), Vector3::Up()), 0.5f);
}

TEST_F(PlayerBoardControllerTests, AKillZoneStopsItAndReportsTheDeath) {
    Ground();
    PlayerBoardController* b = Board({0, 0.02f, 0});
    GameObject* zone = scene.CreateGameObject("Zone", levelObject->transform());
    auto* k = zone->AddComponent<KillZone>();
    // The zone is called directly and no frame follows, so both the stop and the death have to
    // take effect within this call.
    k->TryKill(b->gameObject());
    EXPECT_FALSE(b->IsControlEnabled());
    EXPECT_TRUE(level->IsDied());
}

TEST_F(PlayerBoardControllerTests, FallingBelowTheFallHeightEndsTheRunAndAutoPlayDoesNotDriveIt) {
    PlayerBoardController* b = Board({0, -18.0f, 0});
    GameInput::SetAutoPlay(true);
    Step(40);
    EXPECT_FALSE(b->Pointer().pointerDown);
    EXPECT_FALSE(b->IsControlEnabled());
    EXPECT_TRUE(level->IsDied());
    GameInput::SetAutoPlay(false);
}

}  // namespace
