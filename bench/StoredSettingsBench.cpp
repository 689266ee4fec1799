// Stored-settings flush of a 10 KB record: the saved-data record is written as a whole
// and flushed after every change, so this is the cost of one save. Set WOBBLE_BENCH_DIR
// to measure on another file system than the temporary folder's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

#include "engine/platform/StoredSettings.h"

namespace {

std::filesystem::path BenchFolder() {
    const char* dir = std::getenv("WOBBLE_BENCH_DIR");
    const std::filesystem::path base = dir && dir[0] ? dir : std::filesystem::temp_directory_path().string();
    auto folder = base / ("wobble-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

// A saved-data record of about 10 KB: a services record with the game's record inside.
std::string Record10KB() {
    nlohmann::json user{{"levelIndex", 12}, {"names", nlohmann::json::array()}};
    for (int i = 0; user.dump().size() < 9000; ++i) user["names"].push_back("レベル_" + std::to_string(i));
    nlohmann::json save{{"totalPlayTime", 1234.5},
                        {"vibrationEnabled", true},
                        {"testGroupValues", {"dpi_250", "aa_2"}},
                        {"urpDpi", 250.0},
                        {"userData", user.dump()}};
    std::string text = save.dump();
    text.resize(10 * 1024, ' ');
    return text;
}

void BM_StoredSettingsFlush10KB(benchmark::State& state) {
    const auto folder = BenchFolder();
    engine::StoredSettings store(folder / engine::StoredSettings::FileName);
    std::string record = Record10KB();
    int n = 0;
    for (auto _ : state) {
        record[record.size() - 1] = static_cast<char>('a' + (n++ % 26));  // a change, so Save writes
        store.SetString("Ovelto.HyperCasual.SystemService.SaveData", record);
        if (!store.Save()) state.SkipWithError("Save failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(record.size()));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StoredSettingsFlush10KB)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_StoredSettingsLoad10KB(benchmark::State& state) {
    const auto folder = BenchFolder();
    const auto file = folder / engine::StoredSettings::FileName;
    {
        engine::StoredSettings store(file);
        store.SetString("Ovelto.HyperCasual.SystemService.SaveData", Record10KB());
        if (!store.Save()) state.SkipWithError("Save failed");
    }
    for (auto _ : state) {
        engine::StoredSettings store(file);
        benchmark::DoNotOptimize(store.Count());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StoredSettingsLoad10KB)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace
