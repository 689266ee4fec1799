#pragma once
// The program: sets up the engine services from the command line, builds the game
// scene and runs the frame loop until the run is over.
#include <chrono>
#include <memory>

#include "app/AppOptions.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputState.h"
#include "engine/platform/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"

class App {
public:
    explicit App(AppOptions options);
    ~App();

    /// Runs to the end; returns the process exit code.
    int Run();

    /// Asks the loop to stop after the current frame (window closed, game quit).
    static void RequestQuit();

private:
    bool Setup();
    bool SetupServices();
    void PollInput();
    void BuildScene();
    /// Hands this frame's fingers (or the mouse) to the scene's UI event system.
    void DeliverPointerEvents();
    bool ShouldStop() const;
    void Finish(double wallSeconds);

    AppOptions _options;
    std::unique_ptr<engine::Scene> _scene;
    engine::FrameLoop _loop;
    std::vector<engine::PointerInput> _pointers;
    std::shared_ptr<engine::InputState> _input;
    std::optional<engine::InputScript> _script;
    std::unique_ptr<engine::InputRecorder> _recorder;
    double _slowestFrameSeconds = 0.0;
    int64_t _slowestFrame = 0;
};
