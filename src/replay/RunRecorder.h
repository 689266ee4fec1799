#pragma once
// Records every run of the game as a RunRecording: the program's frame loop tells it
// each frame's time and input; it takes a run's start when the driver loads a level
// (Main::OnLevelLoading), hashes the bodies of the level every 50th physics step (each
// second of game time, until the run ends or its rider died and the retry delay has run
// out; also written to the run report as "stateHash" events), keeps the
// pose track of those bodies, watches the level for its end, and when the next level
// loads (or the program ends) writes the run to the runs folder, offering a clear as the
// level's best. Without a folder it records in memory only (a replay's hashes).
//
// Per frame, from the program: BeginFrame(dt, input) before the frame runs, RecordInput
// after the frame's input was applied, EndFrame once the frame is over. Hashes and
// samples of a frame become the run's at EndFrame, so that the physics steps of the
// frame in which the next level loads (the old level's last ones) belong to no run: a
// replay of the run, which ends with the frame before, has them neither.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/InputEvent.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "replay/LevelBodies.h"
#include "replay/PoseTrack.h"
#include "replay/RunRecording.h"

namespace engine {
class InputState;
class Rigidbody;
}  // namespace engine
class Level;
class Main;
class RunsFolder;

class RunRecorder : public engine::Behaviour {
public:
    /// Frames a run keeps (an hour at 60 frames a second); later frames are not recorded
    /// and the run is marked truncated.
    static constexpr size_t MaxFrames = RunRecording::MaxFrames;
    /// Physics steps of pose track kept (three minutes); a longer run keeps the latest
    /// ones only, so it cannot become a best clear.
    static constexpr int64_t MaxTrackSteps = 9000;

    struct Options {
        std::shared_ptr<RunsFolder> folder;  ///< where runs are written; null: kept in memory only
        std::optional<uint32_t> seed;        ///< the program's --seed (information in the header)
        bool headless = false;
    };
    void Configure(Options options) { _options = std::move(options); }

    // ---- from the program's frame loop ----
    /// Before a frame runs: its frame time and the input as it stands before the frame.
    void BeginFrame(float dt, const engine::InputState& input);
    /// After the frame's input was applied (its events are InputState::FrameEvents).
    void RecordInput(const engine::InputState& input);
    /// After the frame.
    void EndFrame();
    /// The program ends: the run in progress ends unfinished and is written.
    void Finish();

    // ---- what it has ----
    /// The run being recorded (frames up to the last whole frame), or null before the first load.
    const RunRecording* CurrentRun() const { return _run ? &*_run : nullptr; }
    /// The bodies of the current run (null for those gone since), in hash and track order.
    std::vector<engine::Rigidbody*> Bodies() const;
    /// Physics steps of the current run so far (whole frames).
    int64_t RunSteps() const { return _steps; }
    /// The last run that ended (with its track), or null.
    const RunRecording* LastFinished() const { return _lastFinished ? &*_lastFinished : nullptr; }
    /// Raised when a run ends, with the finished recording (the track included).
    engine::Event<const RunRecording&> OnRunFinished;

    // ---- hooks ----
    int ExecutionOrder() const override { return 10001; }  // right after the driver stepped the physics
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    void OnLevelLoading();
    void EndRun(RunOutcome fallback);
    void CaptureBodies();
    Main* FindMain();

    Options _options;
    engine::Ref<Main> _main;
    engine::EventSubscription<> _loading;

    // The frame in progress.
    struct FrameInProgress {
        float dt = 0.0f;
        engine::TimeControl::Clocks clocks;
        std::vector<engine::InputEvent> held;
        std::vector<engine::InputEvent> events;
        std::vector<RunRecording::Hash> hashes;
        std::vector<std::vector<PoseTrack::Pose>> samples;
        int64_t steps = 0;
        bool open = false;
    } _frame;

    std::optional<RunRecording> _run;
    std::optional<RunRecording> _lastFinished;
    bool _headerPending = false;  // name, variant and index are read after the load
    int _runNumber = 0;
    engine::Ref<Level> _level;
    LevelBodies _bodies;
    LevelBodies::StepWatch _stepWatch;
    int64_t _steps = 0;          // committed steps of the run
    std::optional<double> _clearSeconds, _deathSeconds;
    bool _ended = false;         // the level's End was seen
};
