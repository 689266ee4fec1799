#include "app/App.h"
#include "app/RunStory.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "app/DemoScene.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/LogFile.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/RunReport.h"
#include "engine/platform/Screen.h"
#include "engine/platform/StoredSettings.h"
#include "common/PlaySession.h"
#include "game/GameScene.h"
#include "game/Main.h"
#include "engine/platform/BuildInfo.h"
#include "common/GameTimeScale.h"
#include "replay/GhostRider.h"
#include "replay/InstantReplay.h"
#include "replay/RunRecorder.h"
#include "replay/RunsFolder.h"

#include <cstdlib>
#include <system_error>

namespace {
// One flag for the process, so Setup clears it and a request from an earlier run cannot end the
// next. It is read between frames, so the frame that asks to quit still finishes.
bool quitRequested = false;
// Headless runs without --frames or --seconds stop after this much game time.
constexpr double kDefaultHeadlessSeconds = 30.0;
}  // namespace

App::App(AppOptions options, std::chrono::steady_clock::time_point started)
    : _options(std::move(options)), _constructed(started) {}

bool App::KeepsProgressAside() const { return _options.levelGiven && _options.dataDir.empty() && !_options.saveProgress; }

std::shared_ptr<engine::StoredSettings> App::StoredSettingsCopy(const std::filesystem::path& file) {
    // Read as text and parsed here, so that even an unreadable file is left exactly as it is.
    auto store = std::make_shared<engine::StoredSettings>();
    std::ifstream in(file, std::ios::binary);
    if (!in) return store;
    std::stringstream text;
    text << in.rdbuf();
    try {
        const nlohmann::json j = nlohmann::json::parse(text.str());
        if (j.is_object())
            for (const auto& [key, value] : j.items())
                if (value.is_string()) store->SetString(key, value.get<std::string>());
    } catch (const std::exception& e) {
        engine::Log::Warning("the saved data in " + file.string() + " cannot be read (" + e.what() +
                             "); this run starts from none");
    }
    return store;
}

// The scene goes before the session (its teardown may still save into the data folder),
// and the session before a replay's own data folder is removed.
App::~App() {
    _scene.reset();
    _session.reset();
    if (!_throwAwayDataDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(_throwAwayDataDir, ec);
    }
}

void App::RequestQuit() { quitRequested = true; }

bool App::Setup() {
    quitRequested = false;
    engine::Log::SetDebugEnabled(_options.debugLog);
    // Refused before anything starts: an output that cannot be written would otherwise
    // be found out only at the end of the run.
    if (const std::string refusal = CheckAppOutputs(_options); !refusal.empty()) {
        std::fprintf(stderr, "wobble: %s\n", refusal.c_str());
        return false;
    }
    if (!_options.assetsDir.empty()) engine::Resources::SetRoot(_options.assetsDir);
    if (!CheckResourcesFolder()) return false;
    if (!_options.replayPath.empty() && !SetupReplay()) return false;
    MarkStartup("options");
    if (!SetupSession()) return false;
    MarkStartup("services");
    if (!SetupPresentation()) return false;
    MarkStartup("presentation");
    _loop.Stages().input = [this] { PollInput(); };
    _loop.Stages().uiEvents = [this] { DeliverUiEvents(); };
    _loop.Stages().render = [this] {
        // A hidden headless window only draws the frame it photographs; a minimised
        // window draws nothing.
        if (Minimized()) return;
        if (!(_options.headless && _window) || ScreenshotDue()) _renderer->Render(*_scene);
    };
    _loop.Stages().beginOverlay = [this] { BeginOverlay(); };
    _loop.Stages().endOverlay = [this] { EndOverlayAndPresent(); };
    _scene = std::make_unique<engine::Scene>("Game");
    _scene->MakeActive();
    try {
        BuildScene();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wobble: cannot build the game scene: %s\n", e.what());
        return false;
    }
    SetupRunRecording();
    MarkStartup("scene");
    return true;
}

bool App::SetupReplay() {
    try {
        _player = std::make_unique<RunPlayer>(RunRecording::Load(_options.replayPath));
    } catch (const RunRecordingError& e) {
        std::fprintf(stderr, "wobble: cannot replay: %s\n", e.what());
        return false;
    }
    const RunRecording::Start& start = _player->Recording().start;
    if (start.build != engine::BuildInfo::Version)
        engine::Log::Warning("the recording " + _options.replayPath + " was made by build " + start.build +
                             ", this is " + engine::BuildInfo::Version + ": the ride may go differently");
    _options.level = start.level;
    _options.levelGiven = true;
    _options.variant = start.variant;
    // The window shows what the recorded screen showed, unless told its size (the game
    // still sees the recorded screen: its size is part of the recorded input).
    for (const engine::InputEvent& e : start.held)
        if (e.type == engine::InputEventType::ScreenSize && !_options.sizeGiven) {
            _options.width = e.width;
            _options.height = e.height;
        }
    // A replay never touches the player's saved progress or services: its own data folder.
    if (_options.dataDir.empty()) {
        std::error_code ec;
        const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
        std::string pattern = ((ec ? std::filesystem::path("/tmp") : tmp) / "wobble-replay-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "wobble: cannot make a data folder for the replay in %s\n", pattern.c_str());
            return false;
        }
        _throwAwayDataDir = pattern;
        _options.dataDir = pattern;
    }
    return true;
}

void App::SetupRunRecording() {
    Main* main = nullptr;
    for (engine::Transform* root : _scene->Roots())
        if ((main = root->gameObject()->GetComponentInChildren<Main>(true))) break;
    if (!main) return;  // a developer scene: no runs to record
    // A replay puts the recorded random state back before anything else hears of the load.
    if (_player) main->OnLevelLoading.Add([player = _player.get()] { player->OnLevelLoading(); });
    RunRecorder::Options recording;
    if (!_player) {
        recording.folder = std::make_shared<RunsFolder>(engine::DataFolder::Default().Path() / RunsFolder::FolderName);
        _runs = recording.folder;
    }
    recording.seed = _seed;
    recording.headless = _options.headless;
    // A crash plays again only where someone watches: headless runs go straight to the retry.
    for (engine::Transform* root : _scene->Roots())
        if (InstantReplay* replay = root->gameObject()->GetComponentInChildren<InstantReplay>(true))
            replay->SetViewerPresent(!_options.headless);
    // The ghost rides the best clears of the folder (a replay shows none: it has no folder).
    if (_runs)
        for (engine::Transform* root : _scene->Roots())
            if (GhostRider* ghost = root->gameObject()->GetComponentInChildren<GhostRider>(true))
                ghost->SetBestSource([runs = _runs](const std::string& level, int variant) { return runs->Best(level, variant); });
    engine::GameObject* holder = _scene->CreateGameObject("RunRecorder");
    RunRecorder* recorder = holder->AddComponent<RunRecorder>();
    recorder->Configure(std::move(recording));
    _runRecorder = recorder;
}

bool App::CheckResourcesFolder() {
    // Without packaged resources the game would start with nothing in it.
    const auto roots = engine::Resources::Roots();
    if (roots.empty()) {
        std::fprintf(stderr, "wobble: no assets folder found next to the program or in the source tree; "
                             "name one with --assets DIR\n");
        return false;
    }
    // A folder named by --assets is judged by its game scene (BuildScene says what is missing).
    if (!_options.assetsDir.empty()) return true;
    std::error_code ec;
    if (std::filesystem::is_empty(roots.front(), ec) || ec) {
        std::fprintf(stderr, "wobble: the assets folder '%s' %s: there is nothing to play\n", roots.front().c_str(),
                     ec ? ("cannot be read (" + ec.message() + ")").c_str() : "is empty");
        return false;
    }
    return true;
}

bool App::SetupSession() {
    PlaySession::Options session;
    session.dataFolder = engine::DataFolder::Locate(_options.dataDir);
    // Without --seed every install must draw its own AB groups: the shared source would
    // otherwise start from the same state on every machine. The seed is logged so that
    // a run can be replayed with it.
    const uint32_t seed = _options.seed ? *_options.seed : std::random_device{}();
    session.seed = seed;
    _seed = seed;
    session.screenWidth = _options.width;
    session.screenHeight = _options.height;
    session.echoInfos = !_options.quiet;
    // Headless runs always keep the report: they tell the run's story at the end.
    session.report = !_options.reportPath.empty() || _options.headless;
    try {
        _session = std::make_unique<PlaySession>(std::move(session));
        if (!_options.inputScript.empty()) _script = engine::InputScript::Load(_options.inputScript);
        if (!_options.recordPath.empty()) _recorder = std::make_unique<engine::InputRecorder>(_options.recordPath);
        if (_options.thumb) {
            ThumbSettings thumb;
            thumb.aimSigmaPixels = _options.thumbSigma;
            thumb.holdSeconds = _options.thumbHold;
            thumb.handsOff = _options.thumbHandsOff;
            thumb.trace = _options.thumbTrace;
            for (const std::string& kv : _options.thumbSet) {
                const size_t eq = kv.find('=');
                std::string error = "'" + kv + "' is not NAME=VALUE";
                if (eq == std::string::npos || !thumb.Set(kv.substr(0, eq), kv.substr(eq + 1), &error)) {
                    std::fprintf(stderr, "wobble: --thumb-set: %s\n", error.c_str());
                    return false;
                }
            }
            const unsigned seed = _options.thumbSeed ? *_options.thumbSeed : (_options.seed ? *_options.seed : 1u);
            _thumb = std::make_unique<ThumbDriver>(thumb, seed);
            if (_options.thumbHandOut)
                _thumb->SetHand([](const std::string& gesture) {
                    std::printf("thumb-hand %s\n", gesture.c_str());
                    std::fflush(stdout);
                });
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wobble: %s\n", e.what());
        return false;
    }
    _input = &_session->Input();
    // A replay puts the recorded random state back as its level loads: no seed to tell.
    if (!_options.seed && !_player)
        engine::Log::Info("random seed " + std::to_string(seed) + " (drawn from the system; --seed " +
                          std::to_string(seed) + " replays it)");
    const std::filesystem::path folder = _session->DataFolder();
    // The run's log beside the saved data; the previous run's is kept as wobble.1.log.
    _logFile = std::make_unique<engine::LogFile>(folder / engine::LogFile::FileName);
    if (KeepsProgressAside()) {
        // One level tried directly: the player's settings and groups are read, but the
        // saved progress is never written back.
        engine::StoredSettings::SetDefault(StoredSettingsCopy(_session->StoreFile()));
        engine::Log::Info("--level without --data-dir: the saved progress in " + folder.string() +
                          " is read but not written (--save-progress writes it)");
    }
    return true;
}

bool App::SetupPresentation() {
    // A window when playing; headless runs get one too (hidden) only to take a screenshot.
    const bool wantWindow = !_options.headless || !_options.screenshotPath.empty();
    if (wantWindow) {
        _window = std::make_unique<engine::Window>();
        engine::WindowSettings ws;
        ws.width = _options.width;
        ws.height = _options.height;
        ws.fullscreen = _options.fullscreen;
        ws.hidden = _options.headless;
        ws.vsync = !_options.headless;
        if (!_window->Open(ws)) {
            std::fprintf(stderr, "wobble: cannot open a window: %s\n", _window->LastError().c_str());
            if (!_options.headless) std::fprintf(stderr, "wobble: run with --headless where there is no display\n");
            return false;
        }
        // SDL falls back to an offscreen window by itself; playing into it would go on
        // for ever with nobody to see it.
        if (!_options.headless && _window->IsInvisible()) {
            const bool named = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
            std::fprintf(stderr, "wobble: there is no display to show the game on (%s); run with --headless to play "
                                 "without a window\n",
                         named ? "the one named by DISPLAY or WAYLAND_DISPLAY cannot be reached"
                               : "DISPLAY and WAYLAND_DISPLAY are not set");
            return false;
        }
        std::string error;
        _renderer = engine::GLRenderer::Create(*_window, &error);
        if (!_renderer) {
            std::fprintf(stderr, "wobble: cannot start the renderer: %s\n", error.c_str());
            return false;
        }
        _windowSink = std::make_unique<engine::WindowInputSink>(*_input);
        engine::DeviceInfo::SetScreenDpi(_window->DisplayDpi());
        engine::DeviceInfo::SetDisplayRefreshRate({static_cast<uint32_t>(_window->DisplayRefreshRate()), 1u});
    } else {
        // Nothing reads the draw counts of a headless run: skip building draw lists.
        _renderer = std::make_unique<engine::NullRenderer>(false);
    }
    if (!_options.audioOutPath.empty()) {
        std::string error;
        _audio = engine::AudioDevice::OpenLoopback(44100, &error);
        if (!_audio) {
            std::fprintf(stderr, "wobble: cannot record audio: %s\n", error.c_str());
            return false;
        }
        _audioCapture = std::make_unique<AudioCapture>();
    } else {
        _audio = _options.headless ? engine::AudioDevice::OpenNull() : engine::AudioDevice::OpenDefault();
    }
    _audio->MakeCurrent();
    _overlay = std::make_unique<engine::Overlay>();
    _overlay->Init(_overlayOptions);
    _overlay->AttachRenderer(_renderer.get());
    return true;
}

bool App::ScreenshotDue() const {
    // Run time, not game time: a paused game (game time standing still) is photographed too.
    return !_options.screenshotPath.empty() && !_screenshotTaken &&
           engine::Time::UnscaledTime() >= _options.screenshotAt - 1e-6;
}

// A scene without an event system gets no UI events; the input state is still there for game code
// to read.
void App::DeliverUiEvents() {
    if (auto* es = engine::EventSystem::Current()) es->Process(engine::PointerInput::FromInput(*_input));
}

void App::BeginOverlay() {
    _overlay->SetPointer(_input->MousePosition(), _input->GetMouseButton(0));
    _overlay->BeginFrame(engine::Time::UnscaledDeltaTime());
}

void App::EndOverlayAndPresent() {
    _overlay->EndFrame(_scene.get());
    // The device's own update frees finished one-shots even in scenes without sources.
    _audio->Update(engine::Time::UnscaledDeltaTime(), engine::Time::FrameCount());
    if (_audioCapture) _audioCapture->Render(*_audio, engine::Time::UnscaledDeltaTime());
    if (ScreenshotDue()) {
        _screenshotTaken = true;
        if (!_renderer->Screenshot(_options.screenshotPath)) _outputFailed = true;  // the renderer says why
        if (_options.headless && !_options.frames && !_options.seconds) RequestQuit();
    }
    if (_window) {
        _window->SwapBuffers();
        if (!_options.headless) _pacer.Wait(engine::Time::TargetFrameRate());
    }
}

void App::PollInput() {
    _input->BeginFrame();
    if (_window) {
        // A replay's input is the recording's alone; the window only says when to quit.
        _window->PollEvents(_player ? nullptr : _windowSink.get());
        if (_window->QuitRequested()) RequestQuit();
    }
    if (_player) _player->ApplyInput(*_input);
    // Scripted events land on the frame whose game time reaches them; the recorder
    // writes with the same clock, so a recording replays frame for frame.
    const double now = engine::Time::UnscaledTime();
    if (_script) _script->ApplyUntil(now, *_input);
    if (_thumb) {
        _thumb->Feed(*_scene, *_input, now);
        // The thumb plays one run: a moment after it ends (the finger lifted), the program stops.
        if (_thumb->Finished() && _thumbFinishedAt < 0.0) _thumbFinishedAt = now;
#if defined(__EMSCRIPTEN__)
        // A page has no program to stop: after the thumb's run the game goes on untouched
        // (the clear is saved after its wait, the next level starts, a person may play on).
#else
        if (_thumbFinishedAt >= 0.0 && now >= _thumbFinishedAt + 0.25) RequestQuit();
#endif
    }
    if (_recorder) _recorder->RecordFrame(now, *_input);
    if (RunRecorder* runs = _runRecorder.Get()) runs->RecordInput(*_input);
    engine::HttpClient::Default().Poll();
    engine::Resources::Update();  // asynchronous loads and unloads due this frame
}

void App::BuildScene() {
    // A developer scene: the named templates, each a root of its own.
    if (!_options.scenes.empty()) {
        std::vector<std::shared_ptr<const engine::Template>> templates;
        for (const std::string& name : _options.scenes) {
            auto tpl = engine::Resources::LoadTemplate(name);
            if (!tpl) throw std::runtime_error("no scene template named '" + name + "' in " +
                                               engine::Resources::SearchedRootsText());
            templates.push_back(std::move(tpl));
        }
        for (const auto& tpl : templates) engine::Instantiate(*tpl, nullptr, _scene.get());
        return;
    }
    // The game scene is a packaged template; a resources folder without one cannot be
    // played (the built-in demo scene is for a source tree without assets only).
    if (!GameScene::IsPackaged() && !_options.assetsDir.empty())
        throw std::runtime_error("the assets folder '" + _options.assetsDir +
                                 "' has no game scene (GameScene.json); give the folder of the packaged resources");
    if (GameScene::IsPackaged()) {
        GameScene::Build(*_scene, {_options.levelGiven ? _options.level : std::string(), _options.variant});
        return;
    }
    BuildDemoScene(*_scene);
}

bool App::ShouldStop() const {
    if (quitRequested || engine::AppEvents::QuitRequested()) return true;
    if (_player && _player->Finished()) return true;
    if (_options.frames && _loop.Frames() >= *_options.frames) return true;
    double limit = _options.seconds ? *_options.seconds : 0.0;
    if (!_options.frames && !_options.seconds && _options.headless && !_player) limit = kDefaultHeadlessSeconds;
    // Run time, so that a run left paused still ends.
    return limit > 0.0 && engine::Time::UnscaledTime() >= limit - 1e-6;
}

float App::FrameTime(std::chrono::steady_clock::duration sinceLastFrame) const {
    // A replay: the recorded frame time. Headless: a fixed frame time. Windowed: the wall
    // clock in whole microseconds (a recording keeps it short and exact).
    if (_player) return _player->FrameTime();
    if (_options.headless) return static_cast<float>(1.0 / _options.fps);
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(sinceLastFrame).count();
    return static_cast<float>(static_cast<double>(us) / 1e6);
}

void App::StepFrame(float dt) {
    // The run recorder sees the frame's time and the input as it stood before the frame.
    if (RunRecorder* runs = _runRecorder.Get()) runs->BeginFrame(dt, *_input);
    _loop.Step(dt);
    if (RunRecorder* runs = _runRecorder.Get()) runs->EndFrame();
    if (_player) _player->EndFrame();
}

int App::Run() {
    if (!Start()) return 2;  // the reason is printed
    while (Frame()) {
    }
    return End();
}

bool App::Start() {
    if (!Setup()) return false;
    _runStart = _lastFrame = std::chrono::steady_clock::now();
    if (_player) _player->Begin();
    return true;
}

void App::RestartFrameClock() { _lastFrame = std::chrono::steady_clock::now(); }

bool App::Frame() {
    if (_failedAfterFirstFrame || ShouldStop()) return false;
    using Clock = std::chrono::steady_clock;
    const auto frameStart = Clock::now();
    const float dt = FrameTime(frameStart - _lastFrame);
    _lastFrame = frameStart;
    StepFrame(dt);
    const double took = std::chrono::duration<double>(Clock::now() - frameStart).count();
    if (took > _slowestFrameSeconds) {
        _slowestFrameSeconds = took;
        _slowestFrame = _loop.Frames();
    }
    if (_loop.Frames() == 1) {
        _firstFrameSeconds = std::chrono::duration<double>(Clock::now() - _constructed).count();
        MarkStartup("firstFrame");
        if (!CheckAfterFirstFrame()) {
            _failedAfterFirstFrame = true;
            return false;
        }
    }
    HandleAppKeys();
#if !defined(__EMSCRIPTEN__)
    // Minimised, the game is paused and nothing is drawn: wake a few times a second only.
    // (A page is paused by its host when hidden; it must never sleep in a frame.)
    if (Minimized()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
#endif
    return !ShouldStop();
}

int App::End() {
    if (_failedAfterFirstFrame) return 2;  // the reason is printed
    // A run whose asked-for files were not written did not do what it was asked.
    return Finish(std::chrono::duration<double>(std::chrono::steady_clock::now() - _runStart).count()) ? 0 : 1;
}

void App::MarkStartup(const char* phase) {
    const double now = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _constructed).count();
    _startup[phase] = now - _startupMarked;
    _startupMarked = now;
}

bool App::Minimized() const { return _window && !_options.headless && engine::AppEvents::IsPaused(); }

bool App::CheckAfterFirstFrame() {
    // The first frame loaded the level: a forced variant must be one of its riders.
    if (!_options.variant || !_scene) return true;
    for (engine::Transform* root : _scene->Roots())
        if (Main* main = root->gameObject()->GetComponentInChildren<Main>(true)) {
            const int count = main->PlayerVariantCount();
            if (count > 0 && *_options.variant >= count) {
                std::fprintf(stderr, "wobble: --variant: '%d' is not a rider of %s, which has variants 0 to %d\n",
                             *_options.variant, main->CurrentLevelName().c_str(), count - 1);
                return false;
            }
        }
    return true;
}

void App::HandleAppKeys() {
    if (!_window || _options.headless) return;
    // F11: full screen at the display's size, or back to the window; the UI follows.
    if (_input->GetKeyDown(engine::KeyCode::F11)) {
        _window->SetFullscreen(!_window->IsFullscreen());
        _input->FeedScreenSize(engine::Screen::Width(), engine::Screen::Height());
    }
}

bool App::Finish(double wallSeconds) {
    if (_recorder) {
        _recorder->Close();
        if (_recorder->Failed()) _outputFailed = true;  // logged when it happened
    }
    if (RunRecorder* runs = _runRecorder.Get()) runs->Finish();
    // The last flush of the saved data: its failure is logged by the store, and the run
    // does not end as a success with the player's data not on disk.
    const bool dataSaved = engine::StoredSettings::Default().Save();
    if (!dataSaved) std::fprintf(stderr, "wobble: the saved data could not be written at the end of the run\n");
    if (_audioCapture && !_audioCapture->Write(_options.audioOutPath, _audio->SampleRate())) _outputFailed = true;
    if (!_options.screenshotPath.empty() && !_screenshotTaken) {
        std::fprintf(stderr, "wobble: no screenshot saved: the run ended at %.2f s, before --at %.2f s\n",
                     engine::Time::TimeSinceStart(), _options.screenshotAt);
        _outputFailed = true;
    }
    const double simulated = engine::Time::TimeSinceStart();
    if (_options.headless)
        for (const std::string& line : RunStory(engine::RunReport::Events())) std::printf("wobble: %s\n", line.c_str());
    if (_thumb) {
        const ThumbOutcome o = _thumb->Outcome();
        const std::string how = o.cleared ? "cleared" : (o.died ? "died" + (o.cause.empty() ? "" : " (" + o.cause + ")")
                                                                 : "still riding");
        std::printf("wobble: thumb (sigma %.1f px, hold %.2f s) on %s, %s: %s after %.2f s at %.0f of %.0f m; "
                    "%d changes, %d crouches, %d jumps\n",
                    _options.thumbSigma, _options.thumbHold, o.level.c_str(), o.rider.c_str(), how.c_str(), o.seconds,
                    o.reached, o.courseLength, o.changes, o.crouches, o.jumps);
    }
    if (const std::string problems = _logTally.ProblemsText(); !problems.empty())
        std::printf("wobble: %s\n", problems.c_str());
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
            {"firstFrameMilliseconds", _firstFrameSeconds * 1000.0},
            {"startupMilliseconds", _startup},
            {"log", _logTally.ToJson()},
        };
        if (_thumb) summary["thumb"] = _thumb->Outcome().ToJson();
        if (!engine::RunReport::Write(_options.reportPath, summary)) {
            std::fprintf(stderr, "wobble: --report: could not write '%s'\n", _options.reportPath.c_str());
            _outputFailed = true;
        }
    }
    if (_outputFailed) std::fprintf(stderr, "wobble: the run ended, but not every file asked for was written\n");
    // A headless run is a check of the game: a level that could not be played fails it.
    int brokenLevels = 0;
    for (const nlohmann::json& e : engine::RunReport::Events())
        if (e.value("event", "") == "levelError") ++brokenLevels;
    if (_options.headless && brokenLevels > 0)
        std::fprintf(stderr, "wobble: %d level load%s failed (see above)\n", brokenLevels, brokenLevels == 1 ? "" : "s");
    return dataSaved && !_outputFailed && !(_options.headless && brokenLevels > 0);
}
