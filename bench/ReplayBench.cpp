// What recording a run costs, on the skater's 16 bodies of Level0 riding headless:
//
//   BM_PoseSample      the pose of every body, taken after each physics step (the pose
//                      tracks of the recording and of the instant replay)
//   BM_StateHash       the state hash of every body, taken every 50th step
//   BM_BestClearWrite  a best clear of 24 s (1200 steps of track) made into its file's text
//   BM_BestClearRead   and read back, as a level load does once for its ghost
#include <benchmark/benchmark.h>

#include "game/HeadlessGame.h"
#include "game/Main.h"
#include "level/Level.h"
#include "replay/LevelBodies.h"
#include "replay/RunRecording.h"
#include "replay/StateHash.h"

namespace {

/// Level0 a second into its ride, its bodies taken.
struct RidingBodies {
    HeadlessGame game{"Level0", 1u};
    LevelBodies bodies;
    RidingBodies() {
        for (int i = 0; i < 60; ++i) game.Step();
        bodies.Capture(*game.GameMain().CurrentLevel());
    }
};

RunRecording BestClear(const LevelBodies& bodies) {
    RunRecording r;
    r.start.level = "Level0";
    r.end.outcome = RunOutcome::Cleared;
    r.end.seconds = 24.0;
    r.frames.assign(1440, RunRecording::Frame{1.0f / 60.0f, {}});
    r.track = PoseTrack(bodies.Paths());
    std::vector<PoseTrack::Pose> poses = bodies.Poses();
    for (int step = 0; step < 1200; ++step) {
        for (auto& p : poses) p.position = p.position + engine::Vector3(0.001f, -0.002f, 0.3f);
        r.track->Append(poses);
    }
    return r;
}

void BM_PoseSample(benchmark::State& state) {
    RidingBodies ride;
    for (auto _ : state) benchmark::DoNotOptimize(ride.bodies.Poses());
    state.counters["bodies"] = static_cast<double>(ride.bodies.Paths().size());
}
BENCHMARK(BM_PoseSample)->Unit(benchmark::kMicrosecond);

void BM_StateHash(benchmark::State& state) {
    RidingBodies ride;
    const std::vector<engine::Rigidbody*> bodies = ride.bodies.Bodies();
    for (auto _ : state) benchmark::DoNotOptimize(StateHash::OfBodies(bodies));
}
BENCHMARK(BM_StateHash)->Unit(benchmark::kMicrosecond);

void BM_BestClearWrite(benchmark::State& state) {
    RidingBodies ride;
    const RunRecording best = BestClear(ride.bodies);
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = best.Format();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["kB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_BestClearWrite)->Unit(benchmark::kMillisecond);

void BM_BestClearRead(benchmark::State& state) {
    RidingBodies ride;
    const std::string text = BestClear(ride.bodies).Format();
    for (auto _ : state) benchmark::DoNotOptimize(RunRecording::Parse(text, "best-Level0.jsonl"));
}
BENCHMARK(BM_BestClearRead)->Unit(benchmark::kMillisecond);

}  // namespace
