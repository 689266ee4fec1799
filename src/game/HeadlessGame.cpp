/*
 * Runs the game scene without the app: the constructor builds it inside a play session, and each
 * Step advances the frame loop once.
 */
#include "game/HeadlessGame.h"

#include <stdexcept>

#include "engine/input/InputState.h"
#include "engine/scene/Scene.h"
#include "game/Main.h"

HeadlessGame::HeadlessGame(Options options) : _session(std::move(options.session)) {
    _scene = std::make_unique<engine::Scene>("Game");
    _scene->MakeActive();
    _main = GameScene::Build(*_scene, options.choice);
    if (!_main) throw std::runtime_error("the game scene has no Main to drive it");
    // The driver loads its level in its first Update, so callers get a level that is already
    // running.
    Step();
}

namespace {

HeadlessGame::Options LevelOptions(const std::string& level, std::optional<uint32_t> seed) {
    HeadlessGame::Options options;
    options.choice.level = level;
    options.session.tag = "headless";
    options.session.seed = seed;
    return options;
}

}  // namespace

HeadlessGame::HeadlessGame(const std::string& level, std::optional<uint32_t> seed)
    : HeadlessGame(LevelOptions(level, seed)) {}

// Members die in reverse order, which would take _loop before the scene; this reset lets the scene
// go while both loop and session still exist.
HeadlessGame::~HeadlessGame() { _scene.reset(); }

int HeadlessGame::Step(float frameSeconds) {
    const int steps = _loop.Step(frameSeconds);
    _session.Input().BeginFrame();
    return steps;
}
