#pragma once
// A headless world for game-flow tests: the scene fixture stepped at 60 frames a
// second, stored settings in a fresh temporary file, a run report, and the
// process-wide switches put back afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/GameTimeScale.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/RunReport.h"
#include "engine/platform/StoredSettings.h"
#include "engine/SceneFixture.h"
#include "engine/scene/Scene.h"
#include "engine/TempFolder.h"
#include "common/DebugGamePause.h"
#include "common/GameInput.h"

namespace testsupport {

class GameFlowWorld : public SceneFixture {
protected:
    static constexpr float FrameSeconds = 1.0f / 60.0f;

    void SetUp() override {
        engine::Log::SetEcho(true, false);  // the first-start look-ups log info lines
        engine::TimeControl::Reset();
        GameTimeScale::Reset();
        engine::DeviceInfo::ResetToDefaults();
        DebugGamePause::Resume();
        GameInput::ResetOnPlayModeEnter();
        engine::RunReport::Enable();
        _input = std::make_shared<engine::InputState>();
        _previousInput = engine::Input::SetCurrent(_input);
        _previousFolder = engine::DataFolder::SetDefault(std::make_shared<engine::DataFolder>(_folder.Path()));
        OpenStore();
    }

    void TearDown() override {
        engine::StoredSettings::SetDefault(_previousStore);
        engine::DataFolder::SetDefault(_previousFolder);
        engine::Input::SetCurrent(_previousInput);
        engine::RunReport::Reset();
        DebugGamePause::Resume();
        GameInput::ResetOnPlayModeEnter();
        engine::TimeControl::Reset();
        GameTimeScale::Reset();
        engine::Log::SetEcho(true, true);
    }

    /// (Re)opens the stored settings from the file, as a restarted app would.
    void OpenStore() {
        auto store = std::make_shared<engine::StoredSettings>(_folder / engine::StoredSettings::FileName);
        auto previous = engine::StoredSettings::SetDefault(store);
        if (!_previousStoreKept) {
            _previousStore = previous;
            _previousStoreKept = true;
        }
    }
    engine::StoredSettings& Store() { return engine::StoredSettings::Default(); }
    /// The settings file as another process would read it.
    std::filesystem::path StoreFile() const { return _folder / engine::StoredSettings::FileName; }

    /// Runs n frames of FrameSeconds each.
    void Step(int n = 1) {
        Frames(n, FrameSeconds);
    }
    /// Runs frames for about seconds of game time.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / FrameSeconds + 0.5f)); }

    engine::InputState& InputFeed() { return *_input; }
    engine::GameObject* Create(const std::string& name, engine::GameObject* parent = nullptr) {
        return scene.CreateGameObject(name, parent ? parent->transform() : nullptr);
    }

private:
    TempFolder _folder;
    std::shared_ptr<engine::InputState> _input;
    std::shared_ptr<engine::InputState> _previousInput;
    std::shared_ptr<const engine::DataFolder> _previousFolder;
    std::shared_ptr<engine::StoredSettings> _previousStore;
    bool _previousStoreKept = false;
};

}  // namespace testsupport
