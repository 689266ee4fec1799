// The ragdoll sample controller on the packaged ragdoll test scene: collecting and
// selecting riders, settings, camera framing, projectiles, kills, the kill zone, the
// stabiliser switch and the scene reload.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "samples/RagdollSampleController.h"
#include "ragdoll/RagdollSettings.h"
#include "ragdoll/RagdollStabilizer.h"
#include "ragdoll/RiderWorld.h"

namespace {

// Shared ground for the tests below. Most call Build, which makes the scene, the controller and
// one frame in that order. Tests that must move riders or change their parts first repeat those
// steps by hand, because the changes have to be in place before the controller's first frame. Both
// pointers are raw, so a test that expects an object to be destroyed watches it through an
// engine::Ref instead.
class RagdollSampleControllerTest : public testsupport::RiderWorld {
protected:
    /// The test scene and the controller on its own root object; the first frame starts it.
    void Build(bool withScene = true) {
        // Without the scene, sceneRoot stays null and the controller starts with no riders to
        // find.
        if (withScene) {
            auto tpl = engine::Resources::LoadTemplate("RagdollTestScene");
            // A fatal gtest assertion returns from the function it stands in, so Build has to
            // return void.
            ASSERT_TRUE(tpl);
            sceneRoot = engine::Instantiate(*tpl, nullptr, scene.get());
        }
        controller = scene->CreateGameObject("Sample")->AddComponent<RagdollSampleController>();
        Step();
    }
    engine::GameObject* sceneRoot = nullptr;
    RagdollSampleController* controller = nullptr;
};

}  // namespace

TEST_F(RagdollSampleControllerTest, WithoutRagdollsEveryActionDoesNothing) {
    Build(false);
    EXPECT_EQ(controller->Count(), 0);
    EXPECT_EQ(controller->Current(), nullptr);
    EXPECT_EQ(controller->SelectionText(), "Ragdoll なし");
    EXPECT_EQ(controller->Shoot(35.0f), nullptr);
    controller->ForceKill();
    controller->DropKillZone();
    controller->ToggleStabilizer();
    EXPECT_EQ(controller->TestKillZone(), nullptr);
    // With nothing selected the text falls back to Alive and OFF, even after the kill and the
    // toggle above.
    EXPECT_EQ(controller->StatusText(), "状態: Alive  Stabilizer: OFF");
}

TEST_F(RagdollSampleControllerTest, CollectsEveryRiderSelectsTheFirstAndFramesTheCamera) {
    Build();
    ASSERT_EQ(controller->Count(), 3);
    EXPECT_EQ(controller->CurrentIndex(), 0);
    // The label counts from one while CurrentIndex counts from zero, so index 0 of three riders
    // reads [1/3].
    EXPECT_EQ(controller->SelectionText(), "[1/3] Rider0");
    EXPECT_NE(controller->CurrentStabilizer(), nullptr);
    EXPECT_EQ(controller->StatusText(), "状態: Alive  Stabilizer: ON");

    // In front of the rider (along +z), above its centre, looking at it.
    const engine::Camera* cam = engine::Camera::Main();
    ASSERT_NE(cam, nullptr);
    const engine::Vector3 rider = controller->Current()->transform()->Position();
    const engine::Vector3 at = cam->transform()->Position();
    EXPECT_NEAR(at.x, rider.x, 0.5f);
    EXPECT_GE(at.z - rider.z, controller->cameraDistance - 0.5f);
    const engine::Vector3 forward = cam->transform()->Forward();
    // Both vectors have unit length, so a z below -0.9 puts the view within about 26 degrees of
    // straight back along -z.
    EXPECT_LT(forward.z, -0.9f) << "looks back towards the rider";

    // Far past the end: with three riders, 99 lands on the last index, 2.
    controller->Select(99);
    EXPECT_EQ(controller->CurrentIndex(), 2) << "clamped";
    EXPECT_EQ(controller->SelectionText(), "[3/3] Rider2");
}

TEST_F(RagdollSampleControllerTest, TheFramingTakesInTheRidersSpraysAsWellAsItsBody) {
    Build();
    ASSERT_NE(controller->Current(), nullptr);
    const engine::Vector3 before = engine::Camera::Main()->transform()->Position();
    // A spray high above the rider: the camera rises to the box's new centre and backs
    // off to keep the taller box in view.
    engine::GameObject* sprayObject = scene->CreateGameObject("Spray", controller->Current()->transform());
    sprayObject->transform()->SetPosition(controller->Current()->transform()->Position() + engine::Vector3(0, 8, 0));
    auto* spray = sprayObject->AddComponent<engine::ParticleSystem>();
    // The system must not start by itself; the four particles emitted by hand are the whole spray.
    spray->playOnAwake = false;
    spray->shapeRadius = 0.0f;
    spray->Emit(4);
    // Called directly, with no frame since Emit, so the box is measured while the particles are
    // still where they were emitted.
    controller->FrameCamera();
    const engine::Vector3 after = engine::Camera::Main()->transform()->Position();
    EXPECT_GT(after.y, before.y + 2.0f);
    EXPECT_GT(after.z, before.z + 1.0f);
    EXPECT_NEAR(after.x, before.x, 0.5f);
}

TEST_F(RagdollSampleControllerTest, TargetRagdollChildrenComeFirst) {
    auto tpl = engine::Resources::LoadTemplate("RagdollTestScene");
    sceneRoot = engine::Instantiate(*tpl, nullptr, scene.get());
    engine::GameObject* target = scene->CreateGameObject("TargetRagdoll");
    // Rider2 is moved before Rider1, so it becomes the first child. The selection has to follow
    // child order and not the names.
    sceneRoot->transform()->Find("Rider2")->SetParent(target->transform());
    sceneRoot->transform()->Find("Rider1")->SetParent(target->transform());
    controller = scene->CreateGameObject("Sample")->AddComponent<RagdollSampleController>();
    Step();
    // Rider0 stays under the scene root and is not counted: once TargetRagdoll has riders, only
    // those are collected.
    ASSERT_EQ(controller->Count(), 2);
    EXPECT_EQ(controller->SelectionText(), "[1/2] Rider2");
}

TEST_F(RagdollSampleControllerTest, PartsWithoutSettingsGetTheAssetAndOthersKeepTheirs) {
    auto tpl = engine::Resources::LoadTemplate("RagdollTestScene");
    sceneRoot = engine::Instantiate(*tpl, nullptr, scene.get());
    Ragdoll* rider = sceneRoot->transform()->Find("Rider0")->GetComponent<Ragdoll>();
    std::vector<RagdollPart*> parts = rider->GetComponentsInChildren<RagdollPart>();
    ASSERT_GE(parts.size(), 2u);
    auto own = std::make_shared<RagdollSettings>();
    // One part gets settings of its own and one gets none, both before the controller exists, so
    // its first frame meets both cases.
    parts[0]->ragdollSettings = own;
    parts[1]->ragdollSettings = nullptr;
    controller = scene->CreateGameObject("Sample")->AddComponent<RagdollSampleController>();
    Step();
    EXPECT_EQ(parts[0]->ragdollSettings, own);
    ASSERT_NE(parts[1]->ragdollSettings, nullptr);
    // This compares identity, not contents: the part has to share the loaded asset instead of
    // holding a copy.
    EXPECT_EQ(parts[1]->ragdollSettings, engine::Resources::Load<RagdollSettings>("RagdollSettings"));
}

TEST_F(RagdollSampleControllerTest, ProjectilesFlyAtTheChestAndGoAfterFiveSeconds) {
    Build();
    engine::GameObject* ball = controller->Shoot(controller->projectileSpeedStrong);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->Name(), "Projectile");
    auto* rb = ball->GetComponent<engine::Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FALSE(rb->UseGravity());
    EXPECT_FLOAT_EQ(rb->Mass(), 3.0f);
    // The literal also pins the strong speed setting at 35.
    EXPECT_NEAR(rb->Velocity().Magnitude(), 35.0f, 1e-3f);
    const engine::Vector3 toChest =
        (controller->AimTarget()->Position() - engine::Camera::Main()->transform()->Position()).Normalized();
    // A dot product above 0.999 allows about 2.6 degrees between the flight and the line from
    // camera to chest.
    EXPECT_GT(engine::Vector3::Dot(rb->Velocity().Normalized(), toChest), 0.999f);
    EXPECT_NE(controller->AimTarget()->gameObject()->Name().find("Spine_3"), std::string::npos);
    // The handle turns false when the object is destroyed, whereas the raw pointer would dangle.
    engine::Ref<engine::GameObject> handle(ball);
    // The extra 0.2 s carries the clock safely past the five-second lifetime.
    StepSeconds(5.2f);
    EXPECT_FALSE(handle) << "destroyed after 5 s";
}

TEST_F(RagdollSampleControllerTest, ForceKillKillZoneAndStabiliserSwitch) {
    Build();
    controller->ToggleStabilizer();
    EXPECT_FALSE(controller->CurrentStabilizer()->IsEnabledSelf());
    EXPECT_EQ(controller->StatusText(), "状態: Alive  Stabilizer: OFF");
    // Switched back on, so the rider meets the kill zone with its stabiliser working.
    controller->ToggleStabilizer();
    EXPECT_TRUE(controller->CurrentStabilizer()->IsEnabledSelf());

    controller->DropKillZone();
    engine::Ref<engine::GameObject> zone(controller->TestKillZone());
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->Name(), "KillZone_Test");
    controller->DropKillZone();
    EXPECT_EQ(controller->TestKillZone(), zone.Get()) << "made once";
    StepSeconds(1.5f);
    EXPECT_TRUE(controller->Current()->IsDead()) << "the zone kills on contact";

    controller->Select(1);
    Step();
    EXPECT_FALSE(zone) << "selecting another ragdoll removes the test kill zone";
    controller->ForceKill();
    EXPECT_TRUE(controller->Current()->IsDead());
    // ON belongs to the second rider's own stabiliser, and a kill leaves that switch as it was.
    EXPECT_EQ(controller->StatusText(), "状態: Dead  Stabilizer: ON");
}

TEST_F(RagdollSampleControllerTest, ResetLoadsTheSceneAgain) {
    Build();
    controller->ForceKill();
    engine::Ref<engine::GameObject> oldRoot(sceneRoot);
    controller->ResetScene();
    Step(2);
    EXPECT_FALSE(oldRoot);
    // The same controller pointer still works: it sits on its own root object, outlives the reload
    // and collects the three new riders.
    EXPECT_EQ(controller->Count(), 3);
    ASSERT_NE(controller->Current(), nullptr);
    EXPECT_FALSE(controller->Current()->IsDead()) << "a fresh copy";
    EXPECT_NE(scene->Find("RagdollTestScene"), nullptr);
}
