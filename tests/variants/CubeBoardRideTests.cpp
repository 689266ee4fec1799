// The hovering cube board on the shipped Level0 (the level switcher's third variant),
// ridden with its shipped script at the app's fixed 60 Hz: the board hovers clear of the
// road all the way, the rider stays standing on it, and the goal clears the level. With
// a GL context the ride is also drawn; WOBBLE_SCREENSHOT_DIR keeps the picture of
// docs/cube-board.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Random.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/platform/Window.h"
#include "rider/RenderedRideWorld.h"
#include "rider/RideWorld.h"
#include "common/CameraManager.h"
#include "common/CameraShaker.h"
#include "ragdoll/RagdollPart.h"
#include "variants/v12/PlayerCubeBoardCameraFollower.h"
#include "variants/v12/PlayerCubeBoardController.h"

using PlayerCubeBoardV12::PlayerCubeBoardController;

namespace {

constexpr int kCubeBoardVariant = 2;

class CubeBoardRide : public testsupport::RideWorld {
protected:
    void BuildCubeBoardGame() {
        BuildGame("Level0", false);
        main->forcedPlayerVariantIndex = kCubeBoardVariant;
        Tick();
    }
    PlayerCubeBoardController* Board() const { return scene.FindObjectOfType<PlayerCubeBoardController>(); }
};

TEST_F(CubeBoardRide, HoversDownLevel0WithTheRiderOnItToTheGoal) {
    engine::Random::InitState(1);
    BuildCubeBoardGame();
    ASSERT_NE(Board(), nullptr);
    EXPECT_EQ(Rider(), nullptr);  // the skater is switched off
    ASSERT_NE(Body(), nullptr);
    ASSERT_NE(Board()->centerlineSpline.Get(), nullptr);  // the course's centre line
    int steps = 0, grounded = 0;
    float lowestHips = 10.0f;
    PlayScript("Level0-cubeboard-clear.jsonl", 14.0f, [&] {
        PlayerCubeBoardController* board = Board();
        if (!board || CurrentLevel()->End) return true;
        ++steps;
        if (board->IsGrounded()) ++grounded;
        const engine::Transform* hips = Body()->transform()->Find("Hips");
        lowestHips = std::min(lowestHips, hips->Position().y - board->Body()->Position().y);
        return false;
    });
    ASSERT_NE(CurrentLevel(), nullptr);
    EXPECT_TRUE(CurrentLevel()->Cleared);
    EXPECT_FALSE(Body()->IsDead());
    // Over the ground nearly all the way (a hop leaves it briefly), the rider never folded.
    EXPECT_GT(grounded, steps * 9 / 10) << grounded << " of " << steps;
    EXPECT_GT(lowestHips, 0.25f) << lowestHips;
    // At the goal the board stops and the rider stays on it.
    EXPECT_TRUE(Board()->IsGoal());
}

// The cube board's camera is the one the player looks through, so a death shakes it (and
// not the skater's camera, switched off with the skater).
TEST_F(CubeBoardRide, ADeathShakesTheCubeBoardsOwnCamera) {
    engine::Random::InitState(1);
    BuildCubeBoardGame();
    ASSERT_NE(Body(), nullptr);
    ASSERT_NE(CameraManager::Instance(), nullptr);
    engine::Camera* current = CameraManager::Instance()->Current();
    ASSERT_NE(current, nullptr);
    EXPECT_NE(current->GetComponent<PlayerCubeBoardV12::PlayerCubeBoardCameraFollower>(), nullptr)
        << "looking through " << current->gameObject()->Name();
    EXPECT_TRUE(current->gameObject()->ActiveInHierarchy());
    RagdollPart* part = Body()->GetComponentInChildren<RagdollPart>();
    ASSERT_NE(part, nullptr);
    Body()->OnDeath(part, DeathCause::ForceKill);
    Tick();
    auto* shaker = current->GetComponent<CameraShaker>();
    ASSERT_NE(shaker, nullptr);
    EXPECT_GE(shaker->ActiveShakeCount(), 1);
}

using CubeBoardCapture = testsupport::Rendered<CubeBoardRide>;

TEST_F(CubeBoardCapture, TheBoardAndItsRiderShowBelowTheRoadAhead) {
    engine::Random::InitState(1);
    BuildCubeBoardGame();
    PlayScript("Level0-cubeboard-clear.jsonl", 2.3f);
    int w = 0, h = 0;
    const auto px = DrawAndRead(w, h);
    ASSERT_EQ(w, ScreenWidth);
    // The board's blue slab sits in the lower middle of the picture, where the camera looks.
    int blue = 0;
    for (int y = h / 2; y < h; ++y)
        for (int x = w / 4; x < 3 * w / 4; ++x) {
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            if (px[i + 2] > 150 && px[i] < 90 && px[i + 1] > 90 && px[i + 1] < 200) ++blue;
        }
    EXPECT_GT(blue, 200);
    if (const char* dir = std::getenv("WOBBLE_SCREENSHOT_DIR")) {
        EXPECT_TRUE(renderer->Screenshot(std::string(dir) + "/cube-board.png"));
    }
}

}  // namespace
