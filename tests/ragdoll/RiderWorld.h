#pragma once
// A headless world for the rider's tests: a scene stepped by the real frame loop with
// automatic physics at the fixed step, the project's layers, and helpers to build the
// shipped rider and small test bodies.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/LayerNames.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "ragdoll/RagdollPart.h"

namespace testsupport {

class RiderWorld : public ::testing::Test {
protected:
    static constexpr float FrameSeconds = 1.0f / 60.0f;

    void SetUp() override {
        engine::TimeControl::Reset();
        engine::Random::InitState(12345);
        engine::Physics::ResetToProjectSettings();
        engine::Physics::SetAutoSimulation(true);
        // Templates name layers; the names are the physics project's.
        const engine::PhysicsSettings& ps = engine::PhysicsSettings::Project();
        for (int i = 0; i < engine::PhysicsSettings::LayerCount; ++i) engine::LayerNames::SetName(i, ps.layerNames[i]);
        RagdollPart::OnDeathBoneImpact.Clear();
        RagdollPart::OnImpulseDeathSuppressed.Clear();
        RagdollPart::OnPartBroken.Clear();
        RagdollPart::OnNonLethalCollision.Clear();
        scene = std::make_unique<engine::Scene>("RiderTest");
        scene->MakeActive();
    }

    void TearDown() override {
        scene.reset();
        RagdollPart::OnDeathBoneImpact.Clear();
        RagdollPart::OnImpulseDeathSuppressed.Clear();
        RagdollPart::OnPartBroken.Clear();
        RagdollPart::OnNonLethalCollision.Clear();
        engine::Physics::ResetToProjectSettings();
        engine::LayerNames::Reset();
        engine::TimeControl::Reset();
    }

    static int Layer(const char* name) { return engine::LayerNames::NameToLayer(name); }

    /// Runs n frames of FrameSeconds.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) loop.Step(FrameSeconds);
    }
    /// Runs frames for about seconds of game time.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / FrameSeconds + 0.5f)); }

    /// A static box on the "Default" layer with its top face at y = top.
    engine::GameObject* Ground(float top = 0.0f, const std::string& name = "Ground") {
        engine::GameObject* g = scene->CreateGameObject(name);
        g->transform()->SetPosition({0.0f, top - 0.5f, 0.0f});
        auto* box = g->AddComponent<engine::BoxCollider>();
        box->SetSize({60.0f, 1.0f, 60.0f});
        return g;
    }

    /// A copy of the shipped rider at position (root rotation given as Euler degrees).
    engine::GameObject* Rider(const engine::Vector3& position = {}, const engine::Vector3& euler = {}) {
        auto tpl = engine::Resources::LoadTemplate("CharacterWobblejack");
        EXPECT_TRUE(tpl) << "the rider template is missing";
        if (!tpl) return nullptr;
        return engine::Instantiate(*tpl, position, engine::Quaternion::Euler(euler));
    }

    std::unique_ptr<engine::Scene> scene;
    engine::FrameLoop loop;
};

}  // namespace testsupport
