/*
 * Checks a guard sphere around a rider: which layers it ignores, how its mode sets the sphere and
 * its renderer, and how a key cycles the mode. Build makes a rider with the sphere and a renderer
 * below it, then wires the container, which hides the sphere at once. From there tests drive
 * SetMode directly or feed a key through a frame. Current input and project settings are shared
 * beyond one test, so tests that replace them put the former ones back.
 */
#include "ragdoll/RagdollSphereContainer.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "ragdoll/RiderWorld.h"

namespace {

using Mode = RagdollSphereContainer::SphereMode;

class RagdollSphereContainerTests : public testsupport::RiderWorld {
protected:
    void Build() {
        // sphereGuard is assigned after AddComponent, so it must be in place before this scope
        // closes at the end of Build; the first test expects the sphere hidden without running a
        // frame.
        engine::Scene::ConstructionScope build(*scene);
        root = scene->CreateGameObject("Rider");
        sphere = scene->CreateGameObject("SphereGuard", root->transform());
        sphere->AddComponent<engine::SphereCollider>();
        engine::GameObject* look = scene->CreateGameObject("Visual", sphere->transform());
        // The renderer hangs on a child, so the container has to search below the sphere for it.
        renderer = look->AddComponent<engine::MeshRenderer>();
        container = root->AddComponent<RagdollSphereContainer>();
        container->sphereGuard = sphere;
    }
    engine::GameObject *root = nullptr, *sphere = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    RagdollSphereContainer* container = nullptr;
};

TEST_F(RagdollSphereContainerTests, KeepsTheSphereOffTheRiderAndHidesIt) {
    Build();
    const int guard = engine::LayerMask::NameToLayer("SphereGuard");
    for (const char* n : {"Wobblejack", "WobblejackBoard", "WobblejackSpine", "CollisionHitCube"})
        EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(guard, engine::LayerMask::NameToLayer(n))) << n;
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(guard, engine::LayerMask::NameToLayer("Ground")));
    EXPECT_FALSE(sphere->ActiveSelf());
    EXPECT_EQ(container->SphereMeshRenderer(), renderer);
    EXPECT_EQ(container->CurrentMode(), Mode::Disabled);
}

TEST_F(RagdollSphereContainerTests, ModesSwitchTheSphereAndItsLook) {
    Build();
    container->SetMode(Mode::ActiveInvisible);
    EXPECT_TRUE(sphere->ActiveSelf());
    // Just the look is off; the object with its collider stays active.
    EXPECT_FALSE(renderer->Enabled());
    container->SetMode(Mode::ActiveVisible);
    EXPECT_TRUE(renderer->Enabled());
    container->SetMode(Mode::Disabled);
    EXPECT_FALSE(sphere->ActiveSelf());
    container->SetMode(static_cast<Mode>(7));  // bad data leaves the sphere as it is
    EXPECT_FALSE(sphere->ActiveSelf());
    // The number is stored even though no mode matches it.
    EXPECT_EQ(static_cast<int>(container->CurrentMode()), 7);
}

TEST_F(RagdollSphereContainerTests, CyclingThreeTimesComesBack) {
    Mode m = Mode::ActiveInvisible;
    for (int i = 0; i < 3; ++i) m = RagdollSphereContainer::NextMode(m);
    EXPECT_EQ(m, Mode::ActiveInvisible);
    // With the step from Disabled seen in the key test, the cycle is Disabled, ActiveInvisible,
    // ActiveVisible, Disabled.
    EXPECT_EQ(RagdollSphereContainer::NextMode(Mode::ActiveVisible), Mode::Disabled);
}

TEST_F(RagdollSphereContainerTests, GKeyCyclesTheMode) {
    Build();
    auto input = std::make_shared<engine::InputState>();
    auto previous = engine::Input::SetCurrent(input);
    Step(1);
    input->FeedKey(engine::KeyCode::G, true);
    Step(1);
    EXPECT_EQ(container->CurrentMode(), Mode::ActiveInvisible);
    // Starts a new input frame, so the press is no longer fresh; letting go must not move the mode
    // on.
    input->BeginFrame();
    input->FeedKey(engine::KeyCode::G, false);
    Step(1);
    EXPECT_EQ(container->CurrentMode(), Mode::ActiveInvisible);
    engine::Input::SetCurrent(previous);
}

TEST_F(RagdollSphereContainerTests, WithoutTheGuardLayerWarnsAndSwitchesNothing) {
    const engine::PhysicsSettings original = engine::PhysicsSettings::Project();
    engine::PhysicsSettings renamed = original;
    renamed.layerNames[engine::LayerMask::NameToLayer("SphereGuard")] = "";
    engine::PhysicsSettings::SetProject(renamed);
    // Must follow SetProject, as it takes the collision rules from the settings now in force and
    // drops pairs ignored earlier.
    engine::Physics::ResetToProjectSettings();
    engine::LogCapture log;
    RagdollSphereContainer::ApplyLayerRule();
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "[RagdollSphereContainer] 'SphereGuard' レイヤーが見つかりません。"));
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(12, engine::LayerMask::NameToLayer("Wobblejack")));
    engine::PhysicsSettings::SetProject(original);
}

TEST_F(RagdollSphereContainerTests, WithoutASphereModesDoNothing) {
    engine::GameObject* g = scene->CreateGameObject("Bare");
    auto* c = g->AddComponent<RagdollSphereContainer>();
    // sphereGuard is still null: the mode is recorded, and nothing is switched.
    c->SetMode(Mode::ActiveVisible);
    EXPECT_EQ(c->CurrentMode(), Mode::ActiveVisible);
    EXPECT_EQ(c->SphereMeshRenderer(), nullptr);
}

}  // namespace
