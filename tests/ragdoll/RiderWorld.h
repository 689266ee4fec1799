#pragma once
// A headless world for the rider's tests: a scene stepped by the real frame loop with
// automatic physics at the fixed step, the project's layers, and helpers to build the
// shipped rider and small test bodies.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/LayerNames.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "common/PlaySession.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollPart.h"
#include "ragdoll/RagdollSettings.h"

namespace testsupport {

class RiderWorld : public ::testing::Test {
protected:
    static constexpr float FrameSeconds = 1.0f / 60.0f;

    void SetUp() override {
        // The clocks, a seeded random source, the project's physics and the layer names that
        // templates refer to, saved data in a throw-away folder.
        PlaySession::Options options;
        options.tag = "test";
        options.seed = 12345;
        session = std::make_unique<PlaySession>(std::move(options));
        engine::Physics::SetAutoSimulation(true);
        scene = std::make_unique<engine::Scene>("RiderTest");
        scene->MakeActive();
    }

    void TearDown() override {
        scene.reset();
        RagdollPart::OnDeathBoneImpact.Clear();
        RagdollPart::OnImpulseDeathSuppressed.Clear();
        RagdollPart::OnPartBroken.Clear();
        RagdollPart::OnNonLethalCollision.Clear();
        session.reset();
        engine::LayerNames::Reset();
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

    /// A small ragdoll built in code: root name with a Ragdoll, and one bone per name
    /// below it, each a 1 kg box body with a part (and a character joint to the previous
    /// bone, the first one to the world when jointToWorld). Settings are shared.
    struct MiniRagdoll {
        engine::GameObject* root = nullptr;
        Ragdoll* ragdoll = nullptr;
        std::vector<engine::GameObject*> bones;
        std::vector<RagdollPart*> parts;
        RagdollPart* Part(const std::string& name) const {
            for (RagdollPart* p : parts)
                if (p->Name() == name) return p;
            return nullptr;
        }
    };
    MiniRagdoll BuildRagdoll(const std::string& name, const std::vector<std::string>& boneNames,
                             std::shared_ptr<const RagdollSettings> settings, const engine::Vector3& at = {0, 5, 0},
                             bool joints = true) {
        MiniRagdoll r;
        engine::Scene::ConstructionScope build(*scene);
        r.root = scene->CreateGameObject(name);
        r.root->transform()->SetPosition(at);
        r.ragdoll = r.root->AddComponent<Ragdoll>();
        r.ragdoll->ragdollSettings = settings;
        engine::Transform* parent = r.root->transform();
        engine::Rigidbody* previous = nullptr;
        for (size_t i = 0; i < boneNames.size(); ++i) {
            engine::GameObject* b = scene->CreateGameObject(boneNames[i], parent);
            b->transform()->SetLocalPosition({0.0f, i == 0 ? 0.0f : 0.3f, 0.0f});
            b->SetLayer(Layer("Wobblejack"));
            auto* rb = b->AddComponent<engine::Rigidbody>();
            rb->SetUseGravity(false);
            b->AddComponent<engine::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
            auto* part = b->AddComponent<RagdollPart>();
            part->ragdollSettings = settings;
            if (joints && previous) {
                auto* j = b->AddComponent<engine::CharacterJoint>();
                j->SetConnectedBody(previous);
            }
            previous = rb;
            parent = b->transform();
            r.bones.push_back(b);
            r.parts.push_back(part);
        }
        return r;
    }

    /// A static box somewhere out of the way, on layer, for collisions handed to parts.
    engine::GameObject* Obstacle(const std::string& name, int layer, engine::Transform* parent = nullptr) {
        engine::GameObject* o = scene->CreateGameObject(name, parent);
        o->SetLayer(layer);
        o->transform()->SetPosition({50.0f, 50.0f, 50.0f});
        return o;
    }

    /// A contact report as the physics would hand it to a part: impulse vector, the other
    /// object, and one contact point with normal (none when normal is zero).
    static engine::Collision Contact(engine::GameObject* other, const engine::Vector3& impulse,
                                     const engine::Vector3& normal = {0, 1, 0},
                                     const engine::Vector3& relativeVelocity = {}) {
        engine::Collision c;
        c.gameObject = other;
        c.impulse = impulse;
        c.relativeVelocity = relativeVelocity;
        if (normal.SqrMagnitude() > 0.0f) {
            engine::ContactPoint p;
            p.normal = normal;
            c.contacts.push_back(p);
        }
        return c;
    }

    std::unique_ptr<PlaySession> session;  ///< ends after the scene
    std::unique_ptr<engine::Scene> scene;
    engine::FrameLoop loop;
};

}  // namespace testsupport
