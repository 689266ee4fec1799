// Run recordings end to end: every run of the game binary, headless or in a window, lands
// in runs/ of the data folder and `wobble --replay` rides it again to the last bit (the
// state hashes of every second agree), a window run headless and in the window alike; the
// folder stays bounded; a recording that cannot be read is refused by its name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "e2e/RunWobble.h"
#include "engine/ScopedEnv.h"
#include "replay/RunRecording.h"
#include "replay/StateHash.h"

namespace fs = std::filesystem;

namespace {

using Hashes = std::vector<std::pair<int, std::string>>;

std::string Script(const std::string& name) { return std::string(WOBBLE_TEST_DATA) + "/" + name; }

std::vector<fs::path> RunFiles(const fs::path& dataDir) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dataDir / "runs", ec))
        if (e.path().filename().string().rfind("run-", 0) == 0) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

Hashes HashesOf(const RunRecording& r) {
    Hashes h;
    for (const auto& x : r.hashes) h.emplace_back(x.second, StateHash::Hex(x.hash));
    return h;
}

/// The "stateHash" events of one run of a report.
Hashes ReportHashes(const nlohmann::json& report, int run) {
    Hashes h;
    for (const auto& e : report["events"])
        if (e["event"] == "stateHash" && e["run"] == run) h.emplace_back(e["second"].get<int>(), e["hash"].get<std::string>());
    return h;
}

/// Replays a recording (headless unless inWindow) and gives its report's hashes.
Hashes Replay(const fs::path& recording, bool inWindow, std::string* output = nullptr) {
    TempDir dir;
    const fs::path report = dir.path / "replay.json";
    const WobbleRun r = RunWobble(std::string(inWindow ? "" : "--headless ") + "--quiet --replay '" +
                                  recording.string() + "' --report '" + report.string() + "'");
    if (output) *output = r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    if (r.exitCode != 0) return {};
    return ReportHashes(ReadJsonFile(report), 0);
}

}  // namespace

TEST(ReplayE2E, EveryHeadlessRunRetriesIncludedReplaysBitForBit) {
    TempDir dir;
    const fs::path report = dir.path / "report.json";
    const WobbleRun r = RunWobble("--headless --quiet --seed 1 --seconds 24 --level Level7 --input '" +
                                  Script("Level7-crash.jsonl") + "' --data-dir '" + dir.path.string() + "' --report '" +
                                  report.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const nlohmann::json original = ReadJsonFile(report);
    const std::vector<fs::path> runs = RunFiles(dir.path);
    ASSERT_GE(runs.size(), 2u) << "the crash and at least one retry";
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(runs[i].filename().string());
        const RunRecording rec = RunRecording::Load(runs[i]);
        EXPECT_EQ(rec.start.level, "Level7");
        EXPECT_EQ(rec.start.seed, 1u);
        EXPECT_TRUE(rec.start.headless);
        const Hashes recorded = HashesOf(rec);
        EXPECT_EQ(recorded, ReportHashes(original, rec.start.run));  // the report carries the same
        ASSERT_FALSE(recorded.empty());
        EXPECT_EQ(Replay(runs[i], false), recorded);
    }
    EXPECT_EQ(RunRecording::Load(runs[0]).end.outcome, RunOutcome::Died);
}

// The same ride in an (offscreen) window on the wall clock: frame times vary from run to
// run, and the recording keeps them, so the replays agree with the window run exactly.
TEST(ReplayE2E, AWindowRunReplaysHeadlessAndInTheWindowBitForBit) {
    TempDir dir;
    const fs::path report = dir.path / "report.json";
    const WobbleRun r = RunWobble("--quiet --seconds 7 --level Level0 --input '" + Script("Level0-clear.jsonl") +
                                  "' --data-dir '" + dir.path.string() + "' --report '" + report.string() + "'");
    if (r.exitCode == 2 && r.output.find("cannot open a window") != std::string::npos)
        GTEST_SKIP() << "no window can be opened here: " << r.output;
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::vector<fs::path> runs = RunFiles(dir.path);
    ASSERT_EQ(runs.size(), 1u);
    const RunRecording rec = RunRecording::Load(runs[0]);
    EXPECT_FALSE(rec.start.headless);
    // Wall-clock frames: not all of one length.
    bool varied = false;
    for (const auto& f : rec.frames) varied = varied || f.dt != rec.frames[1].dt;
    EXPECT_TRUE(varied);
    const Hashes recorded = HashesOf(rec);
    ASSERT_GE(recorded.size(), 4u);
    EXPECT_EQ(recorded, ReportHashes(ReadJsonFile(report), 0));
    EXPECT_EQ(Replay(runs[0], false), recorded) << "headless";
    EXPECT_EQ(Replay(runs[0], true), recorded) << "in the window";
}

// A headless run goes straight to the retry after a crash; replayed in a window, where
// someone watches, the crash plays again first. The ride is the same: the replay holds
// only the retry and game time, after the death.
TEST(ReplayE2E, ACrashThatPlaysAgainInTheWindowOnlyReplaysBitForBit) {
    TempDir dir;
    const WobbleRun r = RunWobble("--headless --quiet --seed 1 --seconds 11 --level Level7 --input '" +
                                  Script("Level7-crash.jsonl") + "' --data-dir '" + dir.path.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::vector<fs::path> runs = RunFiles(dir.path);
    ASSERT_GE(runs.size(), 1u);
    const RunRecording crash = RunRecording::Load(runs[0]);
    ASSERT_EQ(crash.end.outcome, RunOutcome::Died);
    const fs::path report = dir.path / "window.json";
    // A small window: drawing is what takes the time here; the game sees the recorded screen.
    const WobbleRun w = RunWobble("--quiet --width 108 --height 192 --replay '" + runs[0].string() + "' --report '" +
                                  report.string() + "'");
    if (w.exitCode == 2 && w.output.find("cannot open a window") != std::string::npos)
        GTEST_SKIP() << "no window can be opened here: " << w.output;
    ASSERT_EQ(w.exitCode, 0) << w.output;
    const nlohmann::json events = ReadJsonFile(report)["events"];
    bool played = false;
    for (const auto& e : events) played = played || e["event"] == "instantReplayStart";
    EXPECT_TRUE(played) << "the crash did not play again in the window";
    EXPECT_EQ(ReportHashes(ReadJsonFile(report), 0), HashesOf(crash));
}

TEST(ReplayE2E, TheRunsFolderKeepsTheLastTwentyRuns) {
    TempDir dir;
    // A rider left to itself on Level7 meets a pillar again and again: a run every few seconds.
    const WobbleRun r = RunWobble("--headless --quiet --seed 1 --seconds 300 --level Level7 --input '" +
                                  Script("Level7-crash.jsonl") + "' --data-dir '" + dir.path.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(RunFiles(dir.path).size(), 20u);
    size_t files = 0;
    uintmax_t bytes = 0;
    for (const auto& e : fs::directory_iterator(dir.path / "runs")) {
        ++files;
        bytes += fs::file_size(e.path());
    }
    EXPECT_EQ(files, 20u) << "no best clear without a clear, no temporaries";
    EXPECT_LT(bytes, 20u * 64u * 1024u);
}

TEST(ReplayE2E, ARecordingThatCannotBeReadIsRefusedByName) {
    TempDir dir;
    const fs::path bad = dir.path / "broken-run.jsonl";
    {
        std::ofstream out(bad);
        out << "{\"wobbleRun\":1,\"build\":\"0.1.0\"}\n{\"dt\":\n";
    }
    const WobbleRun r = RunWobble("--headless --quiet --replay '" + bad.string() + "'");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("cannot replay: " + bad.string() + ":1: missing \"level\""), std::string::npos) << r.output;
}

TEST(ReplayE2E, AReplayLeavesThePlayersDataAlone) {
    TempDir run, home;
    const WobbleRun r = RunWobble("--headless --quiet --seed 1 --seconds 3 --level Level0 --data-dir '" +
                                  run.path.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::vector<fs::path> runs = RunFiles(run.path);
    ASSERT_EQ(runs.size(), 1u);
    testsupport::ScopedEnv env("XDG_DATA_HOME", home.path.c_str());
    std::string output;
    EXPECT_FALSE(Replay(runs[0], false, &output).empty()) << output;
    EXPECT_TRUE(fs::is_empty(home.path)) << "the replay wrote into the player's data folder";
}

// A clear becomes the level's best; the next run rides beside its ghost, and the ghost
// changes nothing of the ride: that run replays (without a ghost) to the last bit.
TEST(ReplayE2E, TheNextRunRidesWithTheGhostAndStillReplaysBitForBit) {
    TempDir dir;
    const WobbleRun r = RunWobble("--headless --seed 1 --seconds 22 --level Level0 --input '" +
                                  Script("Level0-clear.jsonl") + "' --data-dir '" + dir.path.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("new best time for Level0"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("the ghost of the best clear"), std::string::npos) << r.output;
    const RunRecording best = RunRecording::Load(dir.path / "runs" / "best-Level0.jsonl");
    ASSERT_TRUE(best.track);
    EXPECT_TRUE(best.track->Complete());
    const std::vector<fs::path> runs = RunFiles(dir.path);
    ASSERT_EQ(runs.size(), 2u);
    const RunRecording withGhost = RunRecording::Load(runs[1]);
    ASSERT_GE(withGhost.hashes.size(), 5u);
    EXPECT_EQ(Replay(runs[1], false), HashesOf(withGhost));
}
