#pragma once
// The game scene playing one level headless for the benchmarks: saved data in a
// throw-away folder, the project's layers and physics, a fed input state and the app's
// frame loop (frames of 1/60 s with the 50 Hz physics steps they contain).
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/LayerNames.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/StoredSettings.h"
#include "engine/scene/Scene.h"
#include "common/GameInput.h"
#include "game/Main.h"

class HeadlessGame {
public:
    /// Builds the game scene with level as its only level (tag names the data folder)
    /// and runs the first frame, which loads it. A seed makes every ride the same.
    HeadlessGame(const std::string& level, const std::string& tag, std::optional<uint32_t> seed = std::nullopt) {
        engine::Log::SetEcho(true, false);
        if (seed) engine::Random::InitState(*seed);
        engine::TimeControl::Reset();
        GameInput::ResetOnPlayModeEnter();
        _dir = std::filesystem::temp_directory_path() / ("wobble-" + tag + "-" + std::to_string(::getpid()));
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
        _main = root->GetComponentInChildren<Main>(true);
        _main->levelNames = {level};
        Step();
    }
    ~HeadlessGame() {
        _scene.reset();
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    /// One frame of 1/60 s; returns the physics steps it ran.
    int Step() {
        const int steps = _loop.Step(1.0f / 60.0f);
        _input->BeginFrame();
        return steps;
    }
    engine::InputState& Input() { return *_input; }
    engine::Scene& Scene() { return *_scene; }
    Main& GameMain() { return *_main; }

private:
    std::filesystem::path _dir;
    std::shared_ptr<engine::InputState> _input;
    std::unique_ptr<engine::Scene> _scene;
    engine::FrameLoop _loop;
    Main* _main = nullptr;
};
