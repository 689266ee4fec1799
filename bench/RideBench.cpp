// Cost of riding: the game scene playing Level0 with the skater, headless (no renderer,
// no audio), frames of 1/60 s with the 50 Hz physics steps they contain.
//
//   BM_Level0Frame       one frame of the ride (logic and physics), the finger holding a
//                        crouch so the rider pushes down the course; reports the
//                        microseconds per frame and "realtime_x", how many times faster
//                        than real time a headless run goes (goal: at least 100x)
//   BM_Level0PhysicsStep one physics step alone: every rider's FixedUpdate, the
//                        stabiliser and the world's step with its contact reports,
//                        averaged over the first 5 s of a seeded ride
// Both also give the world's own stages per physics step (PhysicsProfile): sync_us,
// bullet_us, writeback_us, contacts_us, delivery_us.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "HeadlessGame.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

/// The world's time per stage and step, as counters.
void ReportStages(benchmark::State& state, const engine::PhysicsProfile& profile) {
    const engine::PhysicsStageTimes m = profile.PerStep();
    state.counters["sync_us"] = m.syncUs;
    state.counters["bullet_us"] = m.bulletUs;
    state.counters["writeback_us"] = m.writeBackUs;
    state.counters["contacts_us"] = m.contactsUs;
    state.counters["delivery_us"] = m.deliveryUs;
}

/// Level0's ride, the finger held by the benchmark.
class RideScene {
public:
    explicit RideScene(const std::string& level, std::optional<uint32_t> seed = std::nullopt)
        : _game(level, "ridebench", seed) {}
    int Frame() { return _game.Step(); }
    /// The finger goes down at the middle of the screen and drags down: crouch and push.
    void HoldCrouch() {
        _game.Input().FeedTouchDown(0, engine::Vector2(270, 480));
        Frame();
        _game.Input().FeedTouchMove(0, engine::Vector2(270, 365));
        Frame();
    }
    engine::Scene& Scene() { return _game.Scene(); }
    engine::PhysicsWorld& World() { return Scene().GetSystem<engine::PhysicsWorld>(); }

private:
    HeadlessGame _game;
};

void BM_Level0Frame(benchmark::State& state) {
    RideScene ride("Level0");
    // Riding: the finger holds a crouch, so the rider pushes down the course (and, when a
    // run ends, the level reloads and the finger keeps pushing the next one).
    ride.HoldCrouch();
    for (int i = 0; i < 30; ++i) ride.Frame();
    ride.World().ResetProfile();
    int frames = 0;
    for (auto _ : state) {
        ride.Frame();
        ++frames;
        // A run ends and the level reloads every few seconds; that is part of a headless run too.
    }
    state.SetItemsProcessed(frames);
    state.counters["us_per_frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Frames of 1/60 s per second of wall time, divided by 60 frames per real second.
    state.counters["realtime_x"] = benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
    ReportStages(state, ride.World().Profile());
}
BENCHMARK(BM_Level0Frame)->Unit(benchmark::kMicrosecond);

void BM_Level0PhysicsStep(benchmark::State& state) {
    // Steps alone never reach the frame that reloads a finished run, so the rider would
    // end wherever the physics leaves it and the figure would depend on the iteration
    // count. Each ride instead is the same first seconds of Level0 from a fresh load
    // (seeded), and the rebuild is left out of the timing.
    constexpr int StepsPerRide = 250;  // 5 s of the ride
    std::unique_ptr<RideScene> ride;
    int steps = StepsPerRide;
    engine::PhysicsProfile stages;
    auto addStages = [&] {
        if (!ride) return;
        stages.total += ride->World().Profile().total;
        stages.steps += ride->World().Profile().steps;
    };
    for (auto _ : state) {
        if (steps == StepsPerRide) {
            state.PauseTiming();
            addStages();
            ride.reset();
            ride = std::make_unique<RideScene>("Level0", 1u);
            ride->HoldCrouch();
            for (int i = 0; i < 30; ++i) ride->Frame();
            engine::TimeControl::BeginFrame(0.02f);
            ride->World().ResetProfile();
            steps = 0;
            state.ResumeTiming();
        }
        ride->Scene().FixedStep();
        ++steps;
    }
    addStages();
    ReportStages(state, stages);
}
BENCHMARK(BM_Level0PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
