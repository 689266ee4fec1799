// The runs folder: the last 20 runs and the best clear of each level, written whole,
// bounded, and nothing in it that cannot be read is taken for a recording or thrown away.
#include "replay/RunsFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "engine/TempFolder.h"
#include "engine/core/Log.h"
#include "replay/RunRecordingSamples.h"

namespace fs = std::filesystem;

namespace {

class RunsFolderTest : public ::testing::Test {
protected:
    testsupport::TempFolder data;
    fs::path runs = data / "runs";
};

RunRecording Clear(const std::string& level, double seconds) {
    RunRecording r = testsupport::SampleRun(RunOutcome::Cleared, seconds);
    r.start.level = level;
    r.start.variant = 0;
    return r;
}

}  // namespace

TEST_F(RunsFolderTest, KeepsTheLastTwentyRunsWithoutTheirTracks) {
    RunsFolder folder(runs);
    std::vector<fs::path> written;
    for (int i = 0; i < 25; ++i) {
        RunRecording r = testsupport::SampleRun(RunOutcome::Died);
        r.start.run = i;
        const auto file = folder.WriteRun(r);
        ASSERT_TRUE(file);
        written.push_back(*file);
    }
    const std::vector<fs::path> kept = folder.Runs();
    ASSERT_EQ(kept.size(), static_cast<size_t>(RunsFolder::KeepRuns));
    // The oldest went first: the kept ones are the last twenty written, in order.
    EXPECT_EQ(kept, std::vector<fs::path>(written.begin() + 5, written.end()));
    const RunRecording newest = RunRecording::Load(kept.back());
    EXPECT_EQ(newest.start.run, 24);
    EXPECT_FALSE(newest.track);  // the last runs are kept without tracks: only best clears keep one
}

TEST_F(RunsFolderTest, TheBestClearIsTheFastestWithAWholeTrack) {
    RunsFolder folder(runs);
    EXPECT_TRUE(folder.OfferBest(Clear("Level1", 12.0)));
    EXPECT_FALSE(folder.OfferBest(Clear("Level1", 13.0)));
    EXPECT_FALSE(folder.OfferBest(testsupport::SampleRun(RunOutcome::Died, 5.0)));
    RunRecording partial = Clear("Level1", 3.0);
    partial.track = testsupport::SampleTrack(4, 50);  // its start was dropped: no ghost from it
    EXPECT_FALSE(folder.OfferBest(partial));
    EXPECT_TRUE(folder.OfferBest(Clear("Level1", 11.0)));
    RunRecording otherRider = Clear("Level1", 20.0);
    otherRider.start.variant = 2;
    EXPECT_TRUE(folder.OfferBest(otherRider));  // each rider variant has its own best
    // A later program reads the same from the files.
    RunsFolder later(runs);
    ASSERT_NE(later.Best("Level1", 0), nullptr);
    EXPECT_EQ(later.Best("Level1", 0)->end.seconds, 11.0);
    ASSERT_TRUE(later.Best("Level1", 0)->track);
    EXPECT_EQ(later.Best("Level1", 2)->end.seconds, 20.0);
    EXPECT_EQ(later.Best("Level3", 0), nullptr);
    EXPECT_TRUE(fs::exists(runs / "best-Level1.jsonl"));
    EXPECT_TRUE(fs::exists(runs / "best-Level1-v2.jsonl"));
}

TEST_F(RunsFolderTest, AnUnreadableBestIsReportedOnceByNameAndSetAsideForANewOne) {
    fs::create_directories(runs);
    testsupport::TempFolder::WriteFile(runs / "best-Level0.jsonl", "{\"wobbleRun\":1,\"build\":");
    RunsFolder folder(runs);
    {
        engine::LogCapture log;
        EXPECT_EQ(folder.Best("Level0", 0), nullptr);
        EXPECT_EQ(folder.Best("Level0", 0), nullptr);
        EXPECT_EQ(log.Count(engine::LogType::Warning), 1);
        EXPECT_TRUE(log.Contains(engine::LogType::Warning, "best-Level0.jsonl:1: not valid JSON")) << log.Entries()[0].message;
    }
    engine::LogCapture log;
    EXPECT_TRUE(folder.OfferBest(Clear("Level0", 30.0)));
    EXPECT_EQ(testsupport::TempFolder::ReadFile(runs / "best-Level0.jsonl.unreadable"), "{\"wobbleRun\":1,\"build\":");
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "best-Level0.jsonl.unreadable"));
    EXPECT_EQ(RunRecording::Load(runs / "best-Level0.jsonl").end.seconds, 30.0);
}

TEST_F(RunsFolderTest, OnlyRegularFilesAreReadOrRemoved) {
    fs::create_directories(runs);
    // A pipe would block whoever opens it; a folder is no recording.
    ASSERT_EQ(::mkfifo((runs / "best-Level4.jsonl").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((runs / "run-00000000T000000.000-0000-Level0.jsonl").c_str(), 0600), 0);
    fs::create_directories(runs / "run-00000000T000000.001-0000-Level0.jsonl");
    testsupport::TempFolder::WriteFile(runs / "run-00000000T000000.002-0000-Level0.jsonl.tmp", "half");
    RunsFolder folder(runs);
    {
        engine::LogCapture log;
        EXPECT_EQ(folder.Best("Level4", 0), nullptr);
        EXPECT_TRUE(log.Contains(engine::LogType::Warning, "best-Level4.jsonl is not a regular file"));
    }
    for (int i = 0; i < RunsFolder::KeepRuns + 2; ++i) ASSERT_TRUE(folder.WriteRun(testsupport::SampleRun()));
    EXPECT_EQ(folder.Runs().size(), static_cast<size_t>(RunsFolder::KeepRuns));
    EXPECT_TRUE(fs::is_fifo(runs / "run-00000000T000000.000-0000-Level0.jsonl"));
    EXPECT_TRUE(fs::is_directory(runs / "run-00000000T000000.001-0000-Level0.jsonl"));
    // The temporary of a write a crash interrupted is cleared away.
    EXPECT_FALSE(fs::exists(runs / "run-00000000T000000.002-0000-Level0.jsonl.tmp"));
}

TEST_F(RunsFolderTest, AFolderThatCannotBeMadeIsReportedAndNothingIsWritten) {
    testsupport::TempFolder::WriteFile(runs, "a file where the folder should be");
    RunsFolder folder(runs);
    engine::LogCapture log;
    EXPECT_FALSE(folder.WriteRun(testsupport::SampleRun()));
    EXPECT_FALSE(folder.OfferBest(Clear("Level0", 10.0)));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "cannot create the recordings folder"));
    EXPECT_EQ(log.Count(engine::LogType::Error), 1);  // said once
}
