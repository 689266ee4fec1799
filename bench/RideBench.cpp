// Cost of riding: the game scene playing Level0 with the skater, headless (no renderer,
// no audio), frames of 1/60 s with the 50 Hz physics steps they contain.
//
//   BM_Level0Frame       one frame of the ride (logic and physics), the finger holding a
//                        crouch so the rider pushes down the course; reports the
//                        microseconds per frame and "realtime_x", how many times faster
//                        than real time a headless run goes (goal: at least 100x)
//   BM_Level0PhysicsStep one physics step alone: every rider's FixedUpdate, the
//                        stabiliser and the world's step with its contact reports
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/assets/LayerNames.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/StoredSettings.h"
#include "engine/scene/Scene.h"
#include "game/GameInput.h"
#include "game/Main.h"

namespace {

/// The game scene with one level, saved data in a throw-away folder.
class RideScene {
public:
    explicit RideScene(const std::string& level) {
        engine::Log::SetEcho(true, false);
        engine::TimeControl::Reset();
        GameInput::ResetOnPlayModeEnter();
        _dir = std::filesystem::temp_directory_path() / ("wobble-ridebench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_dir);
        engine::DataFolder::SetDefault(std::make_shared<engine::DataFolder>(_dir));
        engine::StoredSettings::SetDefault(
            std::make_shared<engine::StoredSettings>(_dir / engine::StoredSettings::FileName));
        _input = std::make_shared<engine::InputState>();
        _input->FeedScreenSize(540, 960);
        engine::Input::SetCurrent(_input);
        const auto& physics = engine::PhysicsSettings::Project();
        for (int i = 0; i < engine::PhysicsSettings::LayerCount; ++i)
            engine::LayerNames::SetName(i, physics.layerNames[static_cast<size_t>(i)]);
        engine::Physics::ResetToProjectSettings();
        _scene = std::make_unique<engine::Scene>("Ride");
        _scene->MakeActive();
        auto game = engine::Resources::LoadTemplate("GameScene");
        engine::GameObject* root = game->Instantiate(nullptr, _scene.get());
        root->GetComponentInChildren<Main>(true)->levelNames = {level};
        Frame();  // loads the level
    }
    ~RideScene() {
        _scene.reset();
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    int Frame() {
        const int steps = _loop.Step(1.0f / 60.0f);
        _input->BeginFrame();
        return steps;
    }
    /// The finger goes down at the middle of the screen and drags down: crouch and push.
    void HoldCrouch() {
        _input->FeedTouchDown(0, engine::Vector2(270, 480));
        Frame();
        _input->FeedTouchMove(0, engine::Vector2(270, 365));
        Frame();
    }
    engine::Scene& Scene() { return *_scene; }

private:
    std::filesystem::path _dir;
    std::shared_ptr<engine::InputState> _input;
    std::unique_ptr<engine::Scene> _scene;
    engine::FrameLoop _loop;
};

void BM_Level0Frame(benchmark::State& state) {
    RideScene ride("Level0");
    // Riding: the finger holds a crouch, so the rider pushes down the course (and, when a
    // run ends, the level reloads and the finger keeps pushing the next one).
    ride.HoldCrouch();
    for (int i = 0; i < 30; ++i) ride.Frame();
    int frames = 0;
    for (auto _ : state) {
        ride.Frame();
        ++frames;
        // A run ends and the level reloads every few seconds; that is part of a headless run too.
    }
    state.SetItemsProcessed(frames);
    state.counters["us_per_frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Frames of 1/60 s per second of wall time, divided by 60 frames per real second.
    state.counters["realtime_x"] = benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Level0Frame)->Unit(benchmark::kMicrosecond);

void BM_Level0PhysicsStep(benchmark::State& state) {
    RideScene ride("Level0");
    ride.HoldCrouch();
    for (int i = 0; i < 30; ++i) ride.Frame();
    engine::TimeControl::BeginFrame(0.02f);
    for (auto _ : state) ride.Scene().FixedStep();
}
BENCHMARK(BM_Level0PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
