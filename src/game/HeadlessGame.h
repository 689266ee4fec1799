#pragma once
// The game played headless in this process: a play session (saved data in a fresh folder
// unless one is given), the packaged game scene with the level and variant chosen, and the
// app's frame loop (frames of 1/60 s with the 0.02 s physics steps they contain). Nothing is
// drawn or heard. The benchmarks ride it; input is fed through Input().
//
//   HeadlessGame game("Level0", 1);  // seeded: every ride the same
//   game.Input().FeedTouchDown(0, {270, 480});
//   for (int i = 0; i < 600; ++i) game.Step();
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/PlaySession.h"
#include "engine/platform/FrameLoop.h"
#include "game/GameScene.h"

namespace engine {
class InputState;
class Scene;
}  // namespace engine
class Main;

class HeadlessGame {
public:
    struct Options {
        GameScene::Choice choice;      ///< the level (empty: the whole cycle) and the rider variant
        PlaySession::Options session;  ///< seed, saved data folder, screen size
    };
    /// The frame time of the app's headless runs (its default --fps 60).
    static constexpr float FrameSeconds = 1.0f / 60.0f;

    /// Starts the session, builds the game scene and runs the first frame, which loads the
    /// level. Throws std::runtime_error as PlaySession and GameScene::Build do, and when the
    /// game scene has no driver.
    explicit HeadlessGame(Options options);
    /// One level played directly, saved data in a fresh folder; a seed makes every ride the same.
    explicit HeadlessGame(const std::string& level, std::optional<uint32_t> seed = std::nullopt);
    /// The scene goes first, then the session (its data folder outlives the scene's teardown).
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    /// One frame of frameSeconds; the input's per-frame flags are cleared after it, as the
    /// app's next frame would. Returns the physics steps it ran.
    int Step(float frameSeconds = FrameSeconds);

    engine::InputState& Input() { return _session.Input(); }
    engine::Scene& Scene() { return *_scene; }
    Main& GameMain() { return *_main; }
    engine::FrameLoop& Loop() { return _loop; }
    PlaySession& Session() { return _session; }

private:
    PlaySession _session;
    std::unique_ptr<engine::Scene> _scene;
    engine::FrameLoop _loop;
    Main* _main = nullptr;
};
