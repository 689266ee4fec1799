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
#include "app/LogTally.h"
#include "common/PlaySession.h"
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
#include "thumb/ThumbDriver.h"
#include "replay/RunPlayer.h"

class RunRecorder;
class RunsFolder;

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

    // The same run one frame at a time, for a host that owns the loop (the web page's
    // animation frames): Start, then Frame until it returns false, then End.
    /// Sets everything up; false when the run cannot start (the reason is printed).
    bool Start();
    /// Runs one frame (the fixed frame time headless, the wall clock since the last
    /// frame otherwise); false once the run should stop.
    bool Frame();
    /// Saves, writes what was asked for and tells the run; returns the exit code.
    int End();
    /// The next frame measures its time from now (after a pause, so that the time the
    /// page was hidden is not played as one long frame).
    void RestartFrameClock();
    /// Frames run so far.
    int64_t Frames() const { return _loop.Frames(); }
    const AppOptions& Options() const { return _options; }
    /// The overlay's font settings (before Start; the web page sets its packaged fonts).
    void SetOverlayOptions(engine::OverlayOptions options) { _overlayOptions = std::move(options); }

    /// Asks the loop to stop after the current frame (window closed, game quit).
    static void RequestQuit();

private:
    bool Setup();
    bool CheckResourcesFolder();
    bool SetupSession();
    bool SetupReplay();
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
    /// Writes what the run was asked to keep; false when any of it could not be written
    /// or (headless) a level could not be played.
    bool Finish(double wallSeconds);
    /// --level without --data-dir or --save-progress: the saved progress is not written.
    bool KeepsProgressAside() const;
    /// A memory-only store holding what the settings file holds (none when unreadable).
    static std::shared_ptr<engine::StoredSettings> StoredSettingsCopy(const std::filesystem::path& file);

    AppOptions _options;
    LogTally _logTally;  ///< from the start: counts what the run logs, for the report
    // Declared before the scene, so that it ends after it (saved data, input, switches).
    std::unique_ptr<PlaySession> _session;
    std::unique_ptr<engine::Scene> _scene;
    engine::FrameLoop _loop;
    engine::InputState* _input = nullptr;  ///< the session's
    std::optional<engine::InputScript> _script;
    std::unique_ptr<engine::InputRecorder> _recorder;
    std::unique_ptr<ThumbDriver> _thumb;  ///< with --thumb
    double _thumbFinishedAt = -1.0;       ///< game time the thumb's run ended
    // Run recordings: every run is recorded (into runs/ of the data folder); --replay plays one.
    std::shared_ptr<RunsFolder> _runs;
    engine::Ref<RunRecorder> _runRecorder;
    std::unique_ptr<RunPlayer> _player;
    std::filesystem::path _throwAwayDataDir;  ///< a replay's own data folder, removed at the end
    uint32_t _seed = 0;  ///< the shared random source's seed: --seed or drawn from the system
    // Presentation: a window and GL renderer, or a null renderer and null audio headless.
    std::unique_ptr<engine::Window> _window;
    std::unique_ptr<engine::WindowInputSink> _windowSink;
    std::unique_ptr<engine::Renderer> _renderer;
    std::unique_ptr<engine::AudioDevice> _audio;
    std::unique_ptr<AudioCapture> _audioCapture;  ///< with --audio-out
    std::unique_ptr<engine::Overlay> _overlay;
    engine::OverlayOptions _overlayOptions;
    std::unique_ptr<engine::LogFile> _logFile;
    engine::FramePacer _pacer;
    std::chrono::steady_clock::time_point _runStart;
    std::chrono::steady_clock::time_point _lastFrame;
    bool _screenshotTaken = false;
    bool _outputFailed = false;  ///< a screenshot, recording, audio file or report was not written
    double _slowestFrameSeconds = 0.0;
    std::chrono::steady_clock::time_point _constructed;  ///< start of the start-up (the program's start)
    double _firstFrameSeconds = 0.0;                     ///< start-up until the first frame was done
    bool _failedAfterFirstFrame = false;                 ///< the first frame's checks failed: exit code 2
    /// Milliseconds each start-up phase took, by phase, for the run report.
    void MarkStartup(const char* phase);
    nlohmann::ordered_json _startup = nlohmann::ordered_json::object();
    double _startupMarked = 0.0;
    int64_t _slowestFrame = 0;
};
