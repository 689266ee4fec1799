#pragma once
// The program: sets up the engine services from the command line, builds the game
// scene and runs the frame loop until the run is over.
#include <chrono>
#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputState.h"
#include "app/AudioCapture.h"
#include "engine/audio/AudioDevice.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/LogFile.h"
#include "engine/platform/StoredSettings.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowInputSink.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Overlay.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "replay/RunPlayer.h"

class RunRecorder;
class RunsFolder;

class App {
public:
    /// started: when the program began (the start-up figures count from it).
    explicit App(AppOptions options, std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now());
    ~App();

    /// Runs to the end; returns the process exit code.
    int Run();

    /// Asks the loop to stop after the current frame (window closed, game quit).
    static void RequestQuit();

private:
    bool Setup();
    bool SetupReplay();
    bool SetupServices();
    void SetupRunRecording();
    bool SetupPresentation();
    void PollInput();
    void DeliverUiEvents();
    void BeginOverlay();
    void EndOverlayAndPresent();
    bool ScreenshotDue() const;
    void BuildScene();
    bool ShouldStop() const;
    /// The time the next frame is given (the recording's, the fixed headless one or the wall clock's).
    float FrameTime(std::chrono::steady_clock::duration sinceLastFrame) const;
    /// One frame of dt seconds, with the run recorder and the replay told of it.
    void StepFrame(float dt);
    /// false (with the message printed) when the run must end now with exit code 2.
    bool CheckAfterFirstFrame();
    void HandleAppKeys();
    bool Minimized() const;
    bool Finish(double wallSeconds);
    /// --level without --data-dir or --save-progress: the saved progress is not written.
    bool KeepsProgressAside() const;
    /// A memory-only store holding what the settings file holds (none when unreadable).
    static std::shared_ptr<engine::StoredSettings> StoredSettingsCopy(const std::filesystem::path& file);

    AppOptions _options;
    std::unique_ptr<engine::Scene> _scene;
    engine::FrameLoop _loop;
    std::shared_ptr<engine::InputState> _input;
    std::optional<engine::InputScript> _script;
    std::unique_ptr<engine::InputRecorder> _recorder;
    // Run recordings: every run is recorded (into runs/ of the data folder); --replay plays one.
    std::shared_ptr<RunsFolder> _runs;
    engine::Ref<RunRecorder> _runRecorder;
    std::unique_ptr<RunPlayer> _player;
    std::filesystem::path _throwAwayDataDir;  ///< a replay's own data folder, removed at the end
    // Presentation: a window and GL renderer, or a null renderer and null audio headless.
    std::unique_ptr<engine::Window> _window;
    std::unique_ptr<engine::WindowInputSink> _windowSink;
    std::unique_ptr<engine::Renderer> _renderer;
    std::unique_ptr<engine::AudioDevice> _audio;
    std::unique_ptr<AudioCapture> _audioCapture;  ///< with --audio-out
    std::unique_ptr<engine::Overlay> _overlay;
    std::unique_ptr<engine::LogFile> _logFile;
    engine::FramePacer _pacer;
    bool _screenshotTaken = false;
    double _slowestFrameSeconds = 0.0;
    std::chrono::steady_clock::time_point _constructed;  ///< start of the start-up (the program's start)
    double _firstFrameSeconds = 0.0;                     ///< start-up until the first frame was done
    /// Milliseconds each start-up phase took, by phase, for the run report.
    void MarkStartup(const char* phase);
    nlohmann::ordered_json _startup = nlohmann::ordered_json::object();
    double _startupMarked = 0.0;
    int64_t _slowestFrame = 0;
};
