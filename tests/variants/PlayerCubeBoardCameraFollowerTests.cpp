/*
 * Checks the two parts of the cube board camera that are easiest to upset: the limit that keeps it
 * from getting ahead of its offset, and the choice of a level heading when the target points
 * straight up. The first test needs stepped frames, because the follower moves the camera there;
 * the second only turns the target and asks for the heading.
 */
#include "variants/PlayerCubeBoardCameraFollower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "CubeBoardWorld.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class PlayerCubeBoardCameraFollowerTests : public testsupport::CubeBoardWorld {};

TEST_F(PlayerCubeBoardCameraFollowerTests, TheCameraNeverGetsAheadOfItsOffset) {
    GameObject* target = scene.CreateGameObject("Target");
    GameObject* cam = scene.CreateGameObject("Cam");
    auto* f = cam->AddComponent<PlayerCubeBoardCameraFollower>();
    f->target = target->transform();
    f->settings = std::make_shared<PlayerCubeBoardCameraSettings>();
    Step();
    EXPECT_NEAR(cam->transform()->Position().z, -8.0f, 1e-3f);  // placed at once
    target->transform()->SetPosition({0, 0, -20});               // the board passes behind it
    Step();
    // The camera stood at z = -8, 12 m ahead of the target's new place, and must be at -28 within
    // this one frame.
    EXPECT_NEAR(cam->transform()->Position().z - target->transform()->Position().z, -8.0f, 1e-3f);
    EXPECT_LE(f->PositionDampVelocity().z, 0.0f);
}

TEST_F(PlayerCubeBoardCameraFollowerTests, TheCameraHeadingFallsBackToWorldForward) {
    GameObject* target = scene.CreateGameObject("Target");
    GameObject* cam = scene.CreateGameObject("Cam");
    auto* f = cam->AddComponent<PlayerCubeBoardCameraFollower>();
    f->target = target->transform();
    target->transform()->SetRotation(engine::Quaternion::Euler(-90, 90, 0));  // forward straight up
    const Vector3 fromRight = f->TargetHeading();
    // The sum is 1 when a unit heading lies along a world axis; the sign is left open.
    EXPECT_NEAR(std::fabs(fromRight.x) + std::fabs(fromRight.z), 1.0f, 1e-4f);
    EXPECT_NEAR(fromRight.y, 0.0f, 1e-6f);
    // Forward up and right down: neither gives a heading.
    target->transform()->SetRotation(engine::Quaternion::LookRotation(Vector3::Up(), Vector3::Back()) *
                                     engine::Quaternion::Euler(0, 0, 90));
    const Vector3 h = f->TargetHeading();
    EXPECT_NEAR(h.y, 0.0f, 1e-6f);
    EXPECT_NEAR(h.Magnitude(), 1.0f, 1e-4f);
}

}  // namespace
