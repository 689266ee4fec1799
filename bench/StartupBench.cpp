// Start-up and memory of the game binary as a player's headless run meets them, each
// run a fresh process in a fresh data folder (nothing is warm but the file cache):
//   BM_HeadlessStartToFirstFrame  process start until the first frame is done and the
//                                 process has exited (`--frames 1`): the wall time is an
//                                 upper bound of the time to the first frame; the counter
//                                 first_frame_ms is the app's own figure from its start
//                                 to the end of the first frame (its report)
//   BM_HeadlessLevel0Minute       a 60 s headless Level0 run: peak_MiB is the process's
//                                 peak resident memory (the kernel's count for the child)
//   BM_OverlayFullFont            in this process: building the Japanese font atlas, the
//                                 start-up cost a run that draws no text now skips
// Goals: under 50 ms to the first frame, under 50 MiB peak for the minute.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/Overlay.h"

extern char** environ;

namespace {

struct ChildRun {
    double wallSeconds = 0.0;
    double peakMiB = 0.0;
    int exitCode = -1;
    double firstFrameMs = 0.0;
};

// Runs the game with args in a fresh data folder, output discarded.
ChildRun RunGame(std::vector<std::string> args) {
    char tmpl[] = "/tmp/wobble-bench-XXXXXX";
    const std::filesystem::path dir = mkdtemp(tmpl);
    const std::string report = (dir / "report.json").string();
    args.insert(args.begin(), WOBBLE_BINARY);
    for (const std::string& a : {std::string("--data-dir"), dir.string(), std::string("--report"), report, std::string("--quiet")})
        args.push_back(a);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, WOBBLE_BINARY, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    try {
        run.firstFrameMs = nlohmann::json::parse(text.str()).value("firstFrameMilliseconds", 0.0);
    } catch (const std::exception&) {
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return run;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
}

// The machine is shared: medians, not means, say what a start costs.
void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
    std::vector<double> firstFrame, wall;
    double peak = 0.0;
    for (auto _ : state) {
        const ChildRun run = RunGame({"--headless", "--level", "Level0", "--frames", "1"});
        if (run.exitCode != 0) {
            state.SkipWithError("the game did not run");
            return;
        }
        state.SetIterationTime(run.wallSeconds);
        firstFrame.push_back(run.firstFrameMs);
        wall.push_back(run.wallSeconds * 1000.0);
        peak = std::max(peak, run.peakMiB);
    }
    state.counters["first_frame_ms_median"] = Median(firstFrame);
    state.counters["process_ms_median"] = Median(wall);
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_HeadlessStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_HeadlessLevel0Minute(benchmark::State& state) {
    double peak = 0.0;
    for (auto _ : state) {
        const ChildRun run = RunGame({"--headless", "--level", "Level0", "--seconds", "60"});
        if (run.exitCode != 0) {
            state.SkipWithError("the game did not run");
            return;
        }
        state.SetIterationTime(run.wallSeconds);
        peak = std::max(peak, run.peakMiB);
    }
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_HeadlessLevel0Minute)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OverlayFullFont(benchmark::State& state) {
    for (auto _ : state) {
        engine::Overlay overlay;
        overlay.Init();
        benchmark::DoNotOptimize(overlay.RequireFont());
        if (!overlay.HasJapaneseFont()) state.SkipWithError("no Japanese font installed");
    }
}
BENCHMARK(BM_OverlayFullFont)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
