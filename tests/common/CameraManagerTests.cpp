/*
 * Checks which camera is current while others are registered, unregistered or destroyed, and that
 * a canvas follows the choice. The fixture makes its scene active, tags the main camera and adds
 * the manager last, because the manager picks up the main camera when it is created. The last two
 * tests build scenes of their own: one with a UI canvas and one without a main camera.
 */
#include "common/CameraManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"

namespace {

using engine::Camera;

class CameraManagerTests : public ::testing::Test {
protected:
    void SetUp() override {
        engine::TimeControl::Reset();
        scene = std::make_unique<engine::Scene>("Cameras");
        scene->MakeActive();
        engine::GameObject* m = scene->CreateGameObject("Main Camera");
        m->SetTag("MainCamera");
        main = m->AddComponent<Camera>();
        other = scene->CreateGameObject("Follow Camera")->AddComponent<Camera>();
        manager = scene->CreateGameObject("Cameras")->AddComponent<CameraManager>();
    }
    void TearDown() override { scene.reset(); }

    // The scene owns the objects, so the raw pointers below are valid only until TearDown resets
    // it or a test destroys one of them.
    std::unique_ptr<engine::Scene> scene;
    Camera* main = nullptr;
    Camera* other = nullptr;
    CameraManager* manager = nullptr;
};

TEST_F(CameraManagerTests, FindsTheMainCameraAtCreation) {
    EXPECT_EQ(CameraManager::Instance(), manager);
    EXPECT_EQ(manager->Current(), main);
}

TEST_F(CameraManagerTests, RegisterTakesOverAndUnregisterGivesBack) {
    manager->Register(other);
    EXPECT_EQ(manager->Current(), other);
    EXPECT_FALSE(main->Enabled());
    EXPECT_TRUE(main->gameObject()->ActiveSelf());  // only the camera component is off

    // Another camera than the registered one changes nothing.
    Camera* third = scene->CreateGameObject("Third")->AddComponent<Camera>();
    // This camera was never registered, so unregistering it must not end the override held by the
    // other one.
    manager->Unregister(third);
    EXPECT_EQ(manager->Current(), other);
    EXPECT_FALSE(main->Enabled());

    manager->Unregister(other);
    EXPECT_EQ(manager->Current(), main);
    EXPECT_TRUE(main->Enabled());
}

TEST_F(CameraManagerTests, RegisteringTheMainCameraKeepsItOn) {
    // Registering a camera normally switches the main one off; here that would switch off the very
    // camera that was just chosen.
    manager->Register(main);
    EXPECT_EQ(manager->Current(), main);
    EXPECT_TRUE(main->Enabled());
}

TEST_F(CameraManagerTests, DestroyedOverrideFallsBackToTheMainCamera) {
    manager->Register(other);
    // Unregister is not called before the destruction, so Current itself has to cope with a
    // registered camera that is gone.
    engine::GameObject::DestroyImmediate(other->gameObject());
    EXPECT_EQ(manager->Current(), main);
}

// A newly created manager replaces the older one as the instance, even though the older one is
// still alive.
TEST_F(CameraManagerTests, NewestManagerIsTheInstanceAndStaysUntilItGoes) {
    auto* second = scene->CreateGameObject("Cameras 2")->AddComponent<CameraManager>();
    EXPECT_EQ(CameraManager::Instance(), second);
    engine::GameObject::DestroyImmediate(second->gameObject());
    // The first manager does not take over again: the registry is simply gone.
    EXPECT_EQ(CameraManager::Instance(), nullptr);
}

TEST(CameraManagerWithCanvas, CanvasCameraFollowsTheCurrentCamera) {
    engine::Scene scene("Canvas");
    scene.MakeActive();
    engine::GameObject* m = scene.CreateGameObject("Main Camera");
    m->SetTag("MainCamera");
    Camera* main = m->AddComponent<Camera>();
    Camera* ui = scene.CreateGameObject("UI Camera")->AddComponent<Camera>();
    Camera* follow = scene.CreateGameObject("Follow")->AddComponent<Camera>();
    auto* canvas = scene.CreateGameObject("Canvas")->AddComponent<engine::Canvas>();
    // The canvas starts with a camera that is neither the main nor the registered one, so the last
    // checks can tell a restored camera from a fallback to the main one.
    canvas->worldCamera = ui;
    CameraManager* manager = nullptr;
    {
        // The canvas is assigned before the construction scope closes, and Register is called only
        // after that, when the manager is fully set up.
        engine::Scene::ConstructionScope build(scene);
        manager = scene.CreateGameObject("Cameras")->AddComponent<CameraManager>();
        manager->uiCanvas = canvas;
    }
    manager->Register(follow);
    EXPECT_EQ(canvas->worldCamera.Get(), follow);
    manager->Unregister(follow);
    EXPECT_EQ(canvas->worldCamera.Get(), ui);  // its own camera back, not the main one
    EXPECT_EQ(manager->Current(), main);
}

TEST(CameraManagerWithoutMainCamera, CurrentIsNull) {
    engine::Scene scene("NoCamera");
    scene.MakeActive();
    auto* manager = scene.CreateGameObject("Cameras")->AddComponent<CameraManager>();
    EXPECT_EQ(manager->Current(), nullptr);
    // Null is accepted by both calls, and with no main camera to fall back on the current camera
    // stays null.
    manager->Register(nullptr);
    manager->Unregister(nullptr);
    EXPECT_EQ(manager->Current(), nullptr);
}

}  // namespace
