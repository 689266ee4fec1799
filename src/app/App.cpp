#include "app/App.h"
#include "app/RunStory.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/DemoScene.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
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
#include "engine/physics/Physics.h"
#include "common/GameInput.h"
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

App::~App() {
    _scene.reset();
    if (!_throwAwayDataDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(_throwAwayDataDir, ec);
    }
}

void App::RequestQuit() { quitRequested = true; }

bool App::Setup() {
    quitRequested = false;
    engine::Log::SetEcho(true, !_options.quiet);
    engine::Log::SetDebugEnabled(_options.debugLog);
    // Refused before anything starts: an output that cannot be written would otherwise
    // be found out only at the end of the run.
    if (const std::string refusal = CheckAppOutputs(_options); !refusal.empty()) {
        std::fprintf(stderr, "wobble: %s\n", refusal.c_str());
        return false;
    }
    engine::TimeControl::Reset();
    GameTimeScale::Reset();
    if (_options.seed) engine::Random::InitState(*_options.seed);
    // Headless runs always keep the report: they tell the run's story at the end.
    if (!_options.reportPath.empty() || _options.headless) engine::RunReport::Enable();
    if (!_options.assetsDir.empty()) engine::Resources::SetRoot(_options.assetsDir);
    if (!_options.replayPath.empty() && !SetupReplay()) return false;
    // Physics settings name the layers that templates refer to; load them first.
    engine::Physics::ResetToProjectSettings();
    MarkStartup("options");
    if (!SetupServices()) return false;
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
    // Process-wide input switches start cleared, before the first scene exists.
    GameInput::ResetOnPlayModeEnter();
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
    recording.seed = _options.seed;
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

bool App::SetupServices() {
    // Saved data lives in one stored-settings file in the data folder.
    auto folder = std::make_shared<engine::DataFolder>(engine::DataFolder::Locate(_options.dataDir));
    if (!folder->EnsureCreated()) {
        std::fprintf(stderr, "wobble: cannot use the data folder '%s'\n", folder->Path().c_str());
        return false;
    }
    engine::DataFolder::SetDefault(folder);
    // The run's log beside the saved data; the previous run's is kept as wobble.1.log.
    _logFile = std::make_unique<engine::LogFile>(folder->Path() / engine::LogFile::FileName);
    const std::filesystem::path settingsFile = folder->Path() / engine::StoredSettings::FileName;
    if (KeepsProgressAside()) {
        // One level tried directly: the player's settings and groups are read, but the
        // saved progress is never written back.
        engine::StoredSettings::SetDefault(StoredSettingsCopy(settingsFile));
        engine::Log::Info("--level without --data-dir: the saved progress in " + folder->Path().string() +
                          " is read but not written (--save-progress writes it)");
    } else {
        engine::StoredSettings::SetDefault(std::make_shared<engine::StoredSettings>(settingsFile));
    }

    _input = std::make_shared<engine::InputState>();
    _input->FeedScreenSize(_options.width, _options.height);
    engine::Input::SetCurrent(_input);
    try {
        if (!_options.inputScript.empty()) _script = engine::InputScript::Load(_options.inputScript);
        if (!_options.recordPath.empty()) _recorder = std::make_unique<engine::InputRecorder>(_options.recordPath);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wobble: %s\n", e.what());
        return false;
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
    _overlay->Init();
    _overlay->AttachRenderer(_renderer.get());
    return true;
}

bool App::ScreenshotDue() const {
    // Run time, not game time: a paused game (game time standing still) is photographed too.
    return !_options.screenshotPath.empty() && !_screenshotTaken &&
           engine::Time::UnscaledTime() >= _options.screenshotAt - 1e-6;
}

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
        if (!_renderer->Screenshot(_options.screenshotPath))
            engine::Log::Error("could not save the screenshot to " + _options.screenshotPath);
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
    auto game = engine::Resources::LoadTemplate("GameScene");
    if (!game && !_options.assetsDir.empty())
        throw std::runtime_error("the assets folder '" + _options.assetsDir +
                                 "' has no game scene (GameScene.json); give the folder of the packaged resources");
    if (game) {
        if (_options.levelGiven) {
            const auto level = engine::Resources::LoadTemplate(_options.level);
            if (!level)
                throw std::runtime_error("no level named '" + _options.level + "' in " +
                                         engine::Resources::SearchedRootsText());
            if (!level->RootHasComponent("Level"))
                throw std::runtime_error("'" + _options.level + "' (" + level->File() + ") is not a level: its root has no Level");
        }
        engine::GameObject* root = engine::Instantiate(*game, nullptr, _scene.get());
        if (_options.levelGiven) {
            // One level played directly: the cycle holds just that name.
            Main* main = root->GetComponentInChildren<Main>(true);
            if (!main) throw std::runtime_error("the game scene has no Main, so --level cannot be used");
            main->levelNames = {_options.level};
        }
        if (_options.variant) {
            Main* main = root->GetComponentInChildren<Main>(true);
            if (!main) throw std::runtime_error("the game scene has no Main, so --variant cannot be used");
            main->forcedPlayerVariantIndex = *_options.variant;
        }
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
    if (!Setup()) return 2;  // the reason is printed
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    if (_player) _player->Begin();
    while (!ShouldStop()) {
        const auto frameStart = Clock::now();
        const float dt = FrameTime(frameStart - last);
        last = frameStart;
        StepFrame(dt);
        const double took = std::chrono::duration<double>(Clock::now() - frameStart).count();
        if (took > _slowestFrameSeconds) {
            _slowestFrameSeconds = took;
            _slowestFrame = _loop.Frames();
        }
        if (_loop.Frames() == 1) {
            _firstFrameSeconds = std::chrono::duration<double>(Clock::now() - _constructed).count();
            MarkStartup("firstFrame");
            if (!CheckAfterFirstFrame()) return 2;
        }
        HandleAppKeys();
        // Minimised, the game is paused and nothing is drawn: wake a few times a second only.
        if (Minimized()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return Finish(std::chrono::duration<double>(Clock::now() - start).count()) ? 0 : 1;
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
    bool ok = true;
    if (_recorder) _recorder->Close();
    if (RunRecorder* runs = _runRecorder.Get()) runs->Finish();
    engine::StoredSettings::Default().Save();
    if (_audioCapture && !_audioCapture->Write(_options.audioOutPath, _audio->SampleRate())) ok = false;
    const double simulated = engine::Time::TimeSinceStart();
    if (_options.headless)
        for (const std::string& line : RunStory(engine::RunReport::Events())) std::printf("wobble: %s\n", line.c_str());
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
        };
        if (!engine::RunReport::Write(_options.reportPath, summary)) {
            std::fprintf(stderr, "wobble: --report: could not write '%s'\n", _options.reportPath.c_str());
            ok = false;
        }
    }
    return ok;
}
