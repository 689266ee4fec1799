#include "replay/RunRecorder.h"

#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "engine/input/InputState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/BuildInfo.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/RunReport.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "level/Level.h"
#include "game/Main.h"
#include "replay/RunsFolder.h"
#include "replay/StateHash.h"
#include "services/ServiceText.h"


Main* RunRecorder::FindMain() {
    if (!_main && scene()) _main = scene()->FindObjectOfType<Main>(true);
    return _main.Get();
}

void RunRecorder::Start() {
    if (Main* main = FindMain()) _loading = engine::EventSubscription<>(main->OnLevelLoading, [this] { OnLevelLoading(); });
}

void RunRecorder::BeginFrame(float dt, const engine::InputState& input) {
    _frame = FrameInProgress{};
    _frame.dt = dt;
    _frame.clocks = engine::TimeControl::Capture();
    _frame.held = input.HeldEvents();
    _frame.open = true;
}

void RunRecorder::RecordInput(const engine::InputState& input) {
    if (_frame.open) _frame.events = input.FrameEvents();
}

void RunRecorder::OnLevelLoading() {
    if (_run) EndRun(RunOutcome::Moved);
    // The new run starts with this frame: its start is the frame's, the old level's steps
    // taken earlier in the frame belong to nobody.
    RunRecording run;
    run.start.build = engine::BuildInfo::Version;
    run.start.seed = _options.seed;
    run.start.random = engine::Random::State();
    run.start.clocks = _frame.clocks;
    run.start.held = _frame.held;
    run.start.headless = _options.headless;
    run.start.recordedAt = Ovelto::HyperCasual::UtcNow();
    run.start.run = _runNumber++;
    _run = std::move(run);
    _headerPending = true;
    _frame.hashes.clear();
    _frame.samples.clear();
    _frame.steps = 0;
    _level.Reset();
    _bodies.Clear();
    _steps = 0;
    _clearSeconds.reset();
    _deathSeconds.reset();
    _ended = false;
}

void RunRecorder::CaptureBodies() {
    if (const Level* level = _level.Get()) {
        _bodies.Capture(*level);
        if (_run) _run->track = PoseTrack(_bodies.Paths());
    }
}

std::vector<engine::Rigidbody*> RunRecorder::Bodies() const { return _bodies.Bodies(); }

void RunRecorder::FixedUpdate() {
    // Only steps the driver took count: it steps before this runs, not at all while paused.
    if (!_stepWatch.Stepped(scene()) || !_run || !_frame.open || _headerPending) return;
    if (!_bodies.Captured()) CaptureBodies();
    ++_frame.steps;
    if (_run->track) {
        const std::vector<PoseTrack::Pose>* last = _frame.samples.empty() ? nullptr : &_frame.samples.back();
        std::vector<PoseTrack::Pose> previous;
        if (!last && !_run->track->Empty()) {
            for (int i = 0; i < _run->track->BodyCount(); ++i) previous.push_back(_run->track->At(_run->track->LastStep(), i));
            last = &previous;
        }
        _frame.samples.push_back(_bodies.Poses(last));
    }
    const int64_t total = _steps + _frame.steps;
    // The ride is over once the level's run has ended, or its rider died and the retry
    // delay has run out: after a clear the level keeps running through the wait and the
    // advertisement, which depend on the services, and a retry may wait for the instant
    // replay, which plays only where someone watches; neither is the ride.
    const Level* level = _level.Get();
    const bool over = level && (level->End || level->RetryDue());
    if (!over && total % RunRecording::StepsPerHash == 0)
        _frame.hashes.push_back({static_cast<int>(total / RunRecording::StepsPerHash), StateHash::OfBodies(_bodies.Bodies())});
}

void RunRecorder::Update() {
    Main* main = FindMain();
    if (_headerPending && main && _run) {
        // The load happened in the driver's update, just before this one.
        _run->start.level = main->CurrentLevelName();
        _run->start.variant = main->CurrentPlayerVariantIndex();
        _run->start.levelIndex = main->LevelIndex();
        _level = main->CurrentLevel();
        _headerPending = false;
    }
    Level* level = _level.Get();
    if (!level || !_run) return;
    if (!_clearSeconds && level->Cleared) _clearSeconds = level->ElapsedSinceStart();
    if (!_clearSeconds && !_deathSeconds && level->IsDied()) _deathSeconds = level->ElapsedSinceStart();
    if (level->End) _ended = true;
}

void RunRecorder::EndFrame() {
    if (!_frame.open) return;
    _frame.open = false;
    if (!_run) return;
    if (_run->frames.size() >= MaxFrames) {
        _run->end.truncated = true;
        return;
    }
    _run->frames.push_back({_frame.dt, std::move(_frame.events)});
    _steps += _frame.steps;
    if (_run->track) {
        for (auto& sample : _frame.samples) _run->track->Append(sample);
        _run->track->KeepLast(MaxTrackSteps);
    }
    for (const RunRecording::Hash& h : _frame.hashes) {
        _run->hashes.push_back(h);
        engine::RunReport::Add("stateHash", {{"run", _run->start.run},
                                             {"level", _run->start.level},
                                             {"second", h.second},
                                             {"hash", StateHash::Hex(h.hash)}});
    }
}

void RunRecorder::Finish() {
    if (_run) EndRun(RunOutcome::Unfinished);
}

void RunRecorder::EndRun(RunOutcome fallback) {
    RunRecording run = std::move(*_run);
    _run.reset();
    if (_clearSeconds) {
        run.end.outcome = RunOutcome::Cleared;
        run.end.seconds = *_clearSeconds;
    } else if (_deathSeconds && _ended) {
        run.end.outcome = RunOutcome::Died;
        run.end.seconds = *_deathSeconds;
    } else {
        run.end.outcome = fallback;
    }
    run.end.steps = _steps;
    if (run.start.level.empty()) return;  // ended before its level was known: nothing to replay
    if (_options.folder) {
        if (const auto file = _options.folder->WriteRun(run))
            engine::RunReport::Add("runRecorded", {{"file", file->filename().string()},
                                                   {"level", run.start.level},
                                                   {"outcome", ToString(run.end.outcome)}});
        if (_options.folder->OfferBest(run))
            engine::RunReport::Add("bestClear", {{"level", run.start.level}, {"seconds", run.end.seconds}});
        // In the browser the recordings reach its storage as the saved data does.
        engine::DataFolder::Persist();
    }
    _lastFinished = std::move(run);
    OnRunFinished.Invoke(*_lastFinished);
}
