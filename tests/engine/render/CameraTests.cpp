/*
 * Checks Camera's conversions between world and screen, and how the main camera and the aspect
 * ratio are determined. The fixture places one camera tagged MainCamera in an active scene, on a
 * screen reset to 540 by 960.
 */
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::Reset();
        scene.MakeActive();
        GameObject* go = scene.CreateGameObject("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition({1, 2, -5});
        // Being away from the origin and turned on two axes, the camera exposes a conversion that
        // leaves out position or rotation.
        go->transform()->SetRotation(Quaternion::Euler(10, 20, 0));
        cam = go->AddComponent<Camera>();
    }
    Scene scene;
    Camera* cam = nullptr;
};

TEST_F(CameraTest, ScreenAndWorldPointsRoundTrip) {
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        for (const Vector3& world : {Vector3{1, 2, 5}, Vector3{-3, 0, 10}, Vector3{4, 5, 20}}) {
            const Vector3 s = cam->WorldToScreenPoint(world);
            EXPECT_EQ(cam->ScreenToWorldPoint(s), world) << (ortho ? "ortho " : "persp ") << s.x << "," << s.y << "," << s.z;
        }
    }
}

TEST_F(CameraTest, CentreOfTheScreenLooksAlongForward) {
    const Vector3 s = cam->WorldToScreenPoint(cam->transform()->Position() + cam->transform()->Forward() * 7.0f);
    // Half of 540 by 960. The z is the distance ahead of the camera, which ScreenToWorldPoint
    // needs to recover the point.
    EXPECT_NEAR(s.x, 270.0f, 1e-3f);
    EXPECT_NEAR(s.y, 480.0f, 1e-3f);
    EXPECT_NEAR(s.z, 7.0f, 1e-4f);
    Vector3 origin, dir;
    cam->ScreenPointToRay({270, 480}, origin, dir);
    EXPECT_EQ(dir, cam->transform()->Forward());
}

TEST_F(CameraTest, MainCameraAndTargetSize) {
    EXPECT_EQ(Camera::Main(), cam);
    EXPECT_FLOAT_EQ(cam->Aspect(), 540.0f / 960.0f);
    cam->targetTexture = std::make_shared<RenderTexture>(256, 128);
    EXPECT_EQ(cam->PixelWidth(), 256);
    EXPECT_FLOAT_EQ(cam->Aspect(), 2.0f);
    cam->gameObject()->SetTag("Untagged");
    EXPECT_EQ(Camera::Main(), nullptr);
    // The tag is put back first, so the next null result comes from disabling the component alone.
    cam->gameObject()->SetTag("MainCamera");
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
