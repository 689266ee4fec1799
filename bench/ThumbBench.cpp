// Cost of the human-model thumb's table: one thumb's whole ride of a level (the game
// scene headless, the thumb looking, deciding and feeding the finger every frame) until
// its run ends. `wobble --thumb-table` runs one of these per child process.
//
//   BM_ThumbRide/Level1   a ride of Level1 (about 16 s of game time); reports the game
//                         seconds ridden and "realtime_x", how many times faster than
//                         real time it went
//   BM_ThumbDecision      the thumb alone on a straight course: one frame of looking and,
//                         every few tenths of a second, deciding (no game, no physics)
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Time.h"
#include "game/HeadlessGame.h"
#include "thumb/Thumb.h"
#include "thumb/ThumbDriver.h"

namespace {

void BM_ThumbRide(benchmark::State& state, const char* level) {
    double simulated = 0.0, rides = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<HeadlessGame>(level, 1u);
        ThumbDriver thumb(ThumbSettings{}, 1);
        state.ResumeTiming();
        int frames = 0;
        while (!thumb.Finished() && frames < 60 * 60) {
            thumb.Feed(game->Scene(), game->Input(), engine::Time::UnscaledTime());
            game->Step();
            ++frames;
        }
        simulated += frames / 60.0;
        rides += 1.0;
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    state.counters["game_s_per_ride"] = simulated / rides;
    state.counters["realtime_x"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_ThumbRide, Level1, "Level1")->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ThumbDecision(benchmark::State& state) {
    std::vector<ThumbCourse::Section> sections(1);
    for (int z = 0; z <= 2000; z += 2) {
        sections.back().points.emplace_back(0.0f, 0.0f, static_cast<float>(z));
        sections.back().widths.push_back(9.0f);
    }
    const ThumbCourse course(std::move(sections));
    Thumb thumb(ThumbSettings{}, 1);
    ThumbControls controls;
    controls.steeringTorque = 250.0f;
    thumb.Begin(course, controls, 0.0);
    double t = 0.0;
    for (auto _ : state) {
        ThumbSight s;
        s.time = t;
        s.position = engine::Vector3(2.0f * static_cast<float>(std::sin(t)), 0.0f, 11.0f * static_cast<float>(t));
        benchmark::DoNotOptimize(thumb.Update(t, s, true));
        t += 1.0 / 60.0;
    }
}
BENCHMARK(BM_ThumbDecision);

}  // namespace
