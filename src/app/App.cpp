#include "app/App.h"

#include <cstdio>

#include "app/DemoScene.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/RunReport.h"

namespace {
bool quitRequested = false;
// Headless runs without --frames or --seconds stop after this much game time.
constexpr double kDefaultHeadlessSeconds = 30.0;
}  // namespace

App::App(AppOptions options) : _options(std::move(options)) {}

App::~App() { _scene.reset(); }

void App::RequestQuit() { quitRequested = true; }

bool App::Setup() {
    quitRequested = false;
    engine::Log::SetEcho(true, !_options.quiet);
    engine::TimeControl::Reset();
    if (_options.seed) engine::Random::InitState(*_options.seed);
    if (!_options.reportPath.empty()) engine::RunReport::Enable();
    if (!_options.assetsDir.empty()) engine::Resources::SetRoot(_options.assetsDir);
    _scene = std::make_unique<engine::Scene>("Game");
    _scene->MakeActive();
    BuildScene();
    return true;
}

void App::BuildScene() { BuildDemoScene(*_scene); }

bool App::ShouldStop() const {
    if (quitRequested) return true;
    if (_options.frames && _loop.Frames() >= *_options.frames) return true;
    double limit = _options.seconds ? *_options.seconds : 0.0;
    if (!_options.frames && !_options.seconds && _options.headless) limit = kDefaultHeadlessSeconds;
    return limit > 0.0 && engine::Time::TimeSinceStart() >= limit - 1e-6;
}

int App::Run() {
    if (!Setup()) return 2;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const float frameSeconds = static_cast<float>(1.0 / _options.fps);
    auto last = start;
    while (!ShouldStop()) {
        const auto frameStart = Clock::now();
        // Headless: a fixed frame time. Windowed: the wall clock.
        const float dt = _options.headless ? frameSeconds : std::chrono::duration<float>(frameStart - last).count();
        last = frameStart;
        _loop.Step(dt);
        const double took = std::chrono::duration<double>(Clock::now() - frameStart).count();
        if (took > _slowestFrameSeconds) {
            _slowestFrameSeconds = took;
            _slowestFrame = _loop.Frames();
        }
    }
    Finish(std::chrono::duration<double>(Clock::now() - start).count());
    return 0;
}

void App::Finish(double wallSeconds) {
    const double simulated = engine::Time::TimeSinceStart();
    std::printf("wobble: %lld frames, %lld physics steps, %.2f s simulated in %.3f s wall (%.0fx real time), "
                "slowest frame %.2f ms\n",
                static_cast<long long>(_loop.Frames()), static_cast<long long>(_loop.PhysicsSteps()), simulated,
                wallSeconds, wallSeconds > 0 ? simulated / wallSeconds : 0.0, _slowestFrameSeconds * 1000.0);
    if (!_options.reportPath.empty()) {
        nlohmann::json summary = {
            {"frames", _loop.Frames()},
            {"physicsSteps", _loop.PhysicsSteps()},
            {"simulatedSeconds", simulated},
            {"wallSeconds", wallSeconds},
            {"slowestFrame", {{"frame", _slowestFrame}, {"milliseconds", _slowestFrameSeconds * 1000.0}}},
            {"headless", _options.headless},
        };
        engine::RunReport::Write(_options.reportPath, summary);
    }
}
