#pragma once
// A small physics test world: a scene with automatic stepping at the fixed step,
// builders for bodies and static shapes, StepFixed(n), and a component that records
// every contact, trigger and joint report it receives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine::test {

/// One report as a recorder saw it.
struct ReportEntry {
    std::string kind;   ///< "CollisionEnter", "TriggerExit", "JointBreak", ...
    std::string other;  ///< name of the other collider's object ("" for joint breaks)
    Collision collision;
    float force = 0.0f;
    int64_t step = 0;
};

/// Appends every report it receives (with the world's step count at the time).
class ReportRecorder : public Behaviour {
public:
    std::vector<ReportEntry> entries;
    std::function<void(const ReportEntry&)> onReport;

    int Count(const std::string& kind) const {
        int n = 0;
        for (const auto& e : entries) n += e.kind == kind;
        return n;
    }
    const ReportEntry* First(const std::string& kind) const {
        for (const auto& e : entries)
            if (e.kind == kind) return &e;
        return nullptr;
    }
    void OnCollisionEnter(const Collision& c) override { Add("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c); }
    void OnTriggerEnter(Collider* c) override { AddTrigger("TriggerEnter", c); }
    void OnTriggerStay(Collider* c) override { AddTrigger("TriggerStay", c); }
    void OnTriggerExit(Collider* c) override { AddTrigger("TriggerExit", c); }
    void OnJointBreak(float force) override {
        ReportEntry e;
        e.kind = "JointBreak";
        e.force = force;
        Push(std::move(e));
    }

private:
    void Add(const char* kind, const Collision& c) {
        ReportEntry e;
        e.kind = kind;
        e.other = c.gameObject ? c.gameObject->Name() : "";
        e.collision = c;
        Push(std::move(e));
    }
    void AddTrigger(const char* kind, Collider* c) {
        ReportEntry e;
        e.kind = kind;
        e.other = c ? c->gameObject()->Name() : "";
        Push(std::move(e));
    }
    void Push(ReportEntry e) {
        e.step = scene() ? scene()->GetSystem<PhysicsWorld>().StepCount() : 0;
        entries.push_back(e);
        if (onReport) onReport(entries.back());
    }
};

/// Counts failed engine assertions instead of failing the test (for cases that expect them).
class AssertCounter {
public:
    AssertCounter() {
        _previous = SetAssertHandler([this](const char*, const std::string& m, const char*, int) {
            ++count;
            last = m;
        });
    }
    ~AssertCounter() { SetAssertHandler(_previous); }
    int count = 0;
    std::string last;

private:
    AssertHandler _previous;
};

class PhysicsFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 0.02f;

    void SetUp() override {
        TimeControl::Reset();
        Physics::ResetToProjectSettings();
        scene = std::make_unique<Scene>("PhysicsTest");
        scene->MakeActive();
        Physics::SetAutoSimulation(true);
    }
    void TearDown() override {
        scene.reset();
        Physics::ResetToProjectSettings();
    }

    PhysicsWorld& World() { return scene->GetSystem<PhysicsWorld>(); }

    /// Runs n physics steps of the scene (FixedUpdates, then the world's step and reports).
    void StepFixed(int n) {
        for (int i = 0; i < n; ++i) scene->FixedStep();
    }

    GameObject* Make(const std::string& name, const Vector3& pos, const Quaternion& rot = Quaternion::Identity()) {
        GameObject* go = scene->CreateGameObject(name);
        go->transform()->SetPositionAndRotation(pos, rot);
        return go;
    }
    Rigidbody* AddBody(GameObject* go, float mass) {
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }
    /// A box; mass 0 makes it static.
    GameObject* CreateBox(const std::string& name, const Vector3& pos, const Vector3& size, float mass,
                          const Quaternion& rot = Quaternion::Identity()) {
        GameObject* go = Make(name, pos, rot);
        go->AddComponent<BoxCollider>()->SetSize(size);
        if (mass > 0) AddBody(go, mass);
        return go;
    }
    GameObject* CreateSphere(const std::string& name, const Vector3& pos, float radius, float mass) {
        GameObject* go = Make(name, pos);
        go->AddComponent<SphereCollider>()->SetRadius(radius);
        if (mass > 0) AddBody(go, mass);
        return go;
    }
    GameObject* CreateCapsule(const std::string& name, const Vector3& pos, float radius, float height, float mass,
                              int direction = 1, const Quaternion& rot = Quaternion::Identity()) {
        GameObject* go = Make(name, pos, rot);
        auto* c = go->AddComponent<CapsuleCollider>();
        c->SetRadius(radius);
        c->SetHeight(height);
        c->SetDirection(direction);
        if (mass > 0) AddBody(go, mass);
        return go;
    }
    /// Static ground 100 x 1 x 100 m whose top is at y = top.
    GameObject* CreateGround(float top = 0.0f, float friction = 0.6f) {
        GameObject* g = CreateBox("Ground", {0, top - 0.5f, 0}, {100, 1, 100}, 0);
        g->GetComponent<BoxCollider>()->SetFriction(friction);
        return g;
    }

    std::unique_ptr<Scene> scene;
};

}  // namespace engine::test
