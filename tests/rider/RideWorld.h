#pragma once
// A headless world for rides: the packaged game scene with one level of the shipped
// content, the project's layers and physics settings, and a finger to drag with. The
// frame loop steps at a fixed 60 Hz, so a ride is the same every time.
#include <functional>
#include <string>

#include "engine/assets/LayerNames.h"
#include "engine/input/InputScript.h"
#include "engine/platform/FrameLoop.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameFlowWorld.h"
#include "level/Level.h"
#include "game/Main.h"
#include "ragdoll/Ragdoll.h"
#include "rider/SkaterCameraFollower.h"
#include "rider/SkaterInputController.h"

namespace testsupport {

class RideWorld : public GameFlowWorld {
protected:
    static constexpr int ScreenWidth = 540;
    static constexpr int ScreenHeight = 960;

    void SetUp() override {
        GameFlowWorld::SetUp();
        engine::Resources::ResetRoots();
        engine::Resources::ClearCache();
        const engine::PhysicsSettings& physics = engine::PhysicsSettings::Project();
        for (int i = 0; i < engine::PhysicsSettings::LayerCount; ++i)
            engine::LayerNames::SetName(i, physics.layerNames[static_cast<size_t>(i)]);
        engine::Physics::ResetToProjectSettings();
        InputFeed().FeedScreenSize(ScreenWidth, ScreenHeight);
    }
    void TearDown() override {
        engine::Resources::ClearCache();
        engine::Physics::ResetToProjectSettings();
        GameFlowWorld::TearDown();
    }

    /// Builds the game scene playing only levelName (all of the cycle when empty); the level
    /// loads on the first frame, which runs at once unless runFirstFrame is false.
    void BuildGame(const std::string& levelName, bool runFirstFrame = true) {
        auto game = engine::Resources::LoadTemplate("GameScene");
        ASSERT_TRUE(game) << "no GameScene template";
        engine::GameObject* root = game->Instantiate(nullptr, &scene);
        main = root->GetComponentInChildren<Main>(true);
        ASSERT_NE(main, nullptr);
        if (!levelName.empty()) main->levelNames = {levelName};
        if (runFirstFrame) Tick();
    }

    /// One frame of 1/60 s; the input's per-frame flags are cleared first, as the app does.
    void Tick() {
        Step(1);
        InputFeed().BeginFrame();
    }
    /// Frames with the finger as it is.
    void Ride(float seconds) {
        const int frames = static_cast<int>(seconds / FrameSeconds + 0.5f);
        for (int i = 0; i < frames; ++i) Tick();
    }
    /// Finger down at a screen fraction (x of the width, y of the height).
    void Press(float fx, float fy) {
        InputFeed().FeedTouchDown(0, Px(fx, fy));
        Tick();
    }
    /// Moves the finger to a screen fraction over seconds, one step per frame.
    void DragTo(float fx, float fy, float seconds) {
        const int frames = std::max(1, static_cast<int>(seconds / FrameSeconds + 0.5f));
        const engine::Vector2 from = _finger;
        const engine::Vector2 to = Px(fx, fy);
        for (int i = 1; i <= frames; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(frames);
            _finger = from + (to - from) * t;
            InputFeed().FeedTouchMove(0, _finger);
            Tick();
        }
    }
    void Release() {
        InputFeed().FeedTouchUp(0, _finger);
        Tick();
    }

    /// Plays an input script (tests/data) for seconds of frames as the app does headless:
    /// each frame the clocks advance, then the script's events due by then are applied,
    /// then the frame runs. A run of the binary with the same script is the same ride.
    void PlayScript(const std::string& file, float seconds, const std::function<bool()>& stop = {}) {
        engine::InputScript script = engine::InputScript::Load(std::string(WOBBLE_TEST_DATA) + "/" + file);
        engine::FrameLoop loop;
        loop.Stages().input = [&] {
            InputFeed().BeginFrame();
            script.ApplyUntil(engine::Time::UnscaledTime(), InputFeed());
        };
        const int frames = static_cast<int>(seconds / FrameSeconds + 0.5f);
        for (int i = 0; i < frames; ++i) {
            loop.Step(FrameSeconds);
            if (stop && stop()) return;
        }
    }

    Level* CurrentLevel() const { return scene.FindObjectOfType<Level>(); }
    SkaterInputController* Rider() const { return scene.FindObjectOfType<SkaterInputController>(); }
    ::Ragdoll* Body() const { return scene.FindObjectOfType<::Ragdoll>(); }
    SkaterCameraFollower* CameraFollower() const { return scene.FindObjectOfType<SkaterCameraFollower>(); }
    engine::Rigidbody* Board() const { return Rider() ? Rider()->BoardRigidbody() : nullptr; }

    Main* main = nullptr;

private:
    engine::Vector2 Px(float fx, float fy) {
        _finger = engine::Vector2(fx * ScreenWidth, fy * ScreenHeight);
        return _finger;
    }
    engine::Vector2 _finger;
};

}  // namespace testsupport
