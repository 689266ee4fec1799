#pragma once
// A scene with a started sound manager whose clips are WAVs written into a temporary
// resources folder, updated every frame as the service hub does (a driver component
// calls ManualUpdate with the unscaled frame time). The manager's wall clock is a
// counter the test moves, so one-shot end estimates are exact.
#include <chrono>
#include <string>
#include <vector>

#include "engine/SceneFixture.h"
#include "engine/TempFolder.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTestSignals.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "feedback/SoundManager.h"

namespace soundtest {

/// Drives the manager like the hub: once per frame, unscaled time.
class SoundDriver : public engine::Behaviour {
public:
    Ovelto::SoundManager* manager = nullptr;
    void Update() override {
        if (manager) manager->ManualUpdate(engine::Time::UnscaledDeltaTime());
    }
};

/// Collects the error lines logged while it lives.
class ErrorLog {
public:
    ErrorLog() {
        _id = engine::Log::AddListener([this](const engine::LogEntry& e) {
            if (e.type == engine::LogType::Error) lines.push_back(e.message);
        });
    }
    ~ErrorLog() { engine::Log::RemoveListener(_id); }
    bool Contains(const std::string& text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    int _id = 0;
};

class SoundWorld : public SceneFixture {
protected:
    void SetUp() override {
        device->MakeCurrent();
        std::filesystem::create_directories(folder / "Sounds");
        WriteClip("Short", 0.25f);
        WriteClip("Long", 2.0f);
        WriteClip("Loop", 1.0f);
        WriteClip("Other", 1.0f);
        engine::Resources::AddRoot(folder.Path());
    }
    void TearDown() override { engine::Resources::ResetRoots(); }

    void WriteClip(const std::string& name, float seconds) {
        audiotest::Sine(440.0f, seconds)->WriteWav((folder / "Sounds" / (name + ".wav")).string());
    }

    /// Makes and starts the manager (settings may be changed in configure first).
    template <class F = void (*)(Ovelto::SoundManager&)>
    Ovelto::SoundManager& Start(F configure = [](Ovelto::SoundManager&) {}) {
        engine::GameObject* go = scene.CreateGameObject("SoundManager");
        manager = go->AddComponent<Ovelto::SoundManager>();
        manager->assetRootPath = "Sounds";
        manager->wallClock = [this] { return now; };
        configure(*manager);
        manager->ManualStart();
        go->AddComponent<SoundDriver>()->manager = manager;
        return *manager;
    }
    /// Loads names and runs the two frames after which they are ready (a load is never done
    /// in the frame that started it; the next update takes it up).
    void Preloaded(const std::vector<std::string>& names) {
        manager->Preload(names, false);
        Frame(0.02f);
        Frame(0.02f);
    }
    /// A frame of dt s; the wall clock moves along.
    void Step(float dt = 0.02f) {
        now += std::chrono::duration_cast<Ovelto::SoundManager::TimePoint::duration>(std::chrono::duration<double>(dt));
        Frame(dt);
    }
    void Steps(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) Step(dt);
    }
    Ovelto::Channel& Se(int i) { return *manager->SeChannels()[static_cast<size_t>(i)]; }
    Ovelto::Channel& Bgm(int i) { return *manager->BgmChannels()[static_cast<size_t>(i)]; }

    std::unique_ptr<engine::AudioDevice> device = engine::AudioDevice::OpenNull();
    testsupport::TempFolder folder;
    Ovelto::SoundManager* manager = nullptr;
    Ovelto::SoundManager::TimePoint now{std::chrono::hours(1000)};
};

}  // namespace soundtest
