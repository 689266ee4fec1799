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
#include "engine/scene/Scene.h"

class App {
public:
    /// started: when the program began (the start-up figures count from it).
    explicit App(AppOptions options, std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now());
    ~App();

    /// Runs to the end; returns the process exit code: 0, 1 when a file the run was asked
    /// to write (report, screenshot, recording, audio) or the saved data could not be
    /// written or, headless, when a level of the cycle could not be played, 2 when it
    /// could not start.
    int Run();

    /// Asks the loop to stop after the current frame (window closed, game quit).
    static void RequestQuit();

private:
    bool Setup();
    bool CheckResourcesFolder();
    bool SetupServices();
    bool SetupPresentation();
    void PollInput();
    void DeliverUiEvents();
    void BeginOverlay();
    void EndOverlayAndPresent();
    bool ScreenshotDue() const;
    void BuildScene();
    bool ShouldStop() const;
    /// false (with the message printed) when the run must end now with exit code 2.
    bool CheckAfterFirstFrame();
    void HandleAppKeys();
    bool Minimized() const;
    /// Writes what the run was asked to keep; false when any of it could not be written
    /// or (headless) a level could not be played.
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
    bool _outputFailed = false;  ///< a screenshot, recording, audio file or report was not written
    double _slowestFrameSeconds = 0.0;
    std::chrono::steady_clock::time_point _constructed;  ///< start of the start-up (the program's start)
    double _firstFrameSeconds = 0.0;                     ///< start-up until the first frame was done
    /// Milliseconds each start-up phase took, by phase, for the run report.
    void MarkStartup(const char* phase);
    nlohmann::ordered_json _startup = nlohmann::ordered_json::object();
    double _startupMarked = 0.0;
    int64_t _slowestFrame = 0;
};
