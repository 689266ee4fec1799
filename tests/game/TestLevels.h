#pragma once
// Small levels built in code for driver tests: a level root with a Level, a rider that
// records what the level hands it and a ragdoll stand-in whose death the test sets,
// optionally rider variants with a switcher.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/ILevelSource.h"
#include "level/Level.h"
#include "level/Player.h"
#include "level/PlayerVariantSwitcher.h"
#include "ragdoll/IRagdoll.h"

namespace testsupport {

/// A body whose death latch the test sets.
class TestRagdoll : public engine::Behaviour, public IRagdoll {
public:
    ENGINE_COMPONENT(TestRagdoll)
    bool IsDead() const override { return _dead; }
    bool IsDeathDetectionActive() const override { return !_dead; }
    IGroundStateProvider* GroundStateProvider() const override { return nullptr; }
    void OnDeath(RagdollPart*, DeathCause) override { _dead = true; }
    void Kill() { _dead = true; }

private:
    bool _dead = false;
};

/// A rider that counts its hooks and keeps the last pointer it was handed.
class RecordingPlayer : public Player {
public:
    ENGINE_COMPONENT(RecordingPlayer)
    int fixedUpdates = 0;
    int updates = 0;
    bool lastDown = false;
    engine::Vector2 lastPointer;
    void ManualFixedUpdate(float, bool down, engine::Vector2 pointer) override {
        ++fixedUpdates;
        lastDown = down;
        lastPointer = pointer;
    }
    void ManualUpdate(float) override { ++updates; }
};

/// Builds a level object under parent: root "name" with a Level, a child "Rider" with a
/// RecordingPlayer and a TestRagdoll. With variants > 0, a switcher on the root and
/// one rider object "Rider<i>" per variant (the first one is "Rider0").
inline Level* BuildTestLevel(engine::Scene& scene, engine::Transform* parent, const std::string& name,
                             int variants = 0) {
    engine::Scene::ConstructionScope build(scene);
    engine::GameObject* root = scene.CreateGameObject(name, parent);
    Level* level = root->AddComponent<Level>();
    if (variants == 0) {
        engine::GameObject* rider = scene.CreateGameObject("Rider", root->transform());
        rider->AddComponent<RecordingPlayer>();
        rider->AddComponent<TestRagdoll>();
        return level;
    }
    auto* switcher = root->AddComponent<PlayerVariantSwitcher>();
    switcher->variants.clear();
    for (int i = 0; i < variants; ++i) {
        const std::string riderName = "Rider" + std::to_string(i);
        switcher->variants.push_back({"Variant" + std::to_string(i), {riderName}});
        engine::GameObject* rider = scene.CreateGameObject(riderName, root->transform());
        rider->AddComponent<RecordingPlayer>();
        rider->AddComponent<TestRagdoll>();
    }
    return level;
}

/// Levels by name, built in code on demand; counts how often each was made and lets
/// the release of unused assets take a set number of frames.
class TestLevelSource : public ILevelSource {
public:
    using Builder = std::function<Level*(engine::Scene&, engine::Transform*, const std::string&)>;

    void Add(const std::string& name, int variants = 0) {
        _builders[name] = [variants](engine::Scene& s, engine::Transform* p, const std::string& n) {
            return BuildTestLevel(s, p, n, variants);
        };
    }
    /// A level made by a builder of the test's own.
    void Add(const std::string& name, Builder builder) { _builders[name] = std::move(builder); }
    Level* InstantiateLevel(const std::string& name, engine::Transform* parent) override {
        const auto it = _builders.find(name);
        if (it == _builders.end()) return nullptr;
        ++made[name];
        return it->second(*parent->scene(), parent, name);
    }
    std::function<bool()> ReleaseUnusedAssets() override {
        ++releases;
        auto polls = std::make_shared<int>(0);
        const int frames = releaseFrames;
        return [polls, frames] { return (*polls)++ >= frames; };
    }

    std::map<std::string, int> made;
    int releases = 0;
    int releaseFrames = 0;  ///< polls that still read "not done"

private:
    std::map<std::string, Builder> _builders;
};

}  // namespace testsupport
