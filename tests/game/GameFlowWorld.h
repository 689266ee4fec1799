#pragma once
// A headless world for game-flow tests: the scene fixture stepped at 60 frames a second
// in a play session (saved data in a fresh temporary folder, a run report, the
// process-wide switches put back afterwards).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/DebugGamePause.h"
#include "common/GameInput.h"
#include "common/PlaySessionOwner.h"
#include "engine/SceneFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/RunReport.h"
#include "engine/platform/StoredSettings.h"
#include "engine/scene/Scene.h"

namespace testsupport {

class GameFlowWorld : protected PlaySessionOwner, public SceneFixture {
protected:
    static constexpr float FrameSeconds = 1.0f / 60.0f;

    void SetUp() override {
        PlaySession::Options options;
        options.tag = "test";
        options.report = true;
        session.emplace(std::move(options));
    }
    /// Nothing to put back here: the session does it when the fixture ends, after the scene.
    void TearDown() override {}

    /// (Re)opens the stored settings from the file, as a restarted app would.
    void OpenStore() { session->ReopenStore(); }
    engine::StoredSettings& Store() { return engine::StoredSettings::Default(); }
    /// The settings file as another process would read it.
    std::filesystem::path StoreFile() const { return session->StoreFile(); }
    /// The session's data folder.
    const std::filesystem::path& DataFolderPath() const { return session->DataFolder(); }

    /// Runs n frames of FrameSeconds each.
    void Step(int n = 1) { Frames(n, FrameSeconds); }
    /// Runs frames for about seconds of game time.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / FrameSeconds + 0.5f)); }

    engine::InputState& InputFeed() { return session->Input(); }
    engine::GameObject* Create(const std::string& name, engine::GameObject* parent = nullptr) {
        return scene.CreateGameObject(name, parent ? parent->transform() : nullptr);
    }
};

}  // namespace testsupport
