// The run's log tally: what a run logged, by kind, from any thread, for the run report.
#include "app/LogTally.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "engine/core/Assert.h"

using engine::Log;
using engine::LogType;

// The error logged before the tally exists is not counted, and the info line has no counter in the
// JSON.
TEST(LogTally, CountsEachKindFromEveryThreadWhileItLives) {
    engine::LogCapture quiet;  // off stderr; listeners still see every entry
    Log::Error("before the tally");
    LogTally tally;
    Log::Info("a line");
    Log::Warning("a warning");
    Log::Error("an error");
    Log::Exception(std::runtime_error("a hook threw"));
    std::thread worker([] { Log::Error("an error on a worker"); });
    // Joining first makes sure the worker's error has been logged before the counts are read.
    worker.join();
    Log::Write(LogType::Assert, "a failed assert");
    EXPECT_EQ(tally.ToJson(), (nlohmann::json{{"warnings", 1}, {"errors", 2}, {"exceptions", 1}, {"asserts", 1}}));
    // 2 errors, 1 exception and 1 assert make 4; the warning is counted but is not a problem.
    EXPECT_EQ(tally.Problems(), 4);
    EXPECT_EQ(tally.ProblemsText(), "the run logged 2 errors, 1 exception and 1 failed assert");
}

TEST(LogTally, ACleanRunHasNoProblemsTextAndAnEndedTallyCountsNoMore) {
    engine::LogCapture quiet;
    int64_t errors = 0;
    {
        LogTally tally;
        Log::Warning("only a warning");
        EXPECT_EQ(tally.Problems(), 0);
        EXPECT_EQ(tally.ProblemsText(), "");
        // Two tallies alive together each count the same error, without taking it from one
        // another.
        LogTally second;
        Log::Error("seen by both");
        // Copied out because both tallies end with this block.
        errors = second.Count(LogType::Error);
        EXPECT_EQ(tally.Count(LogType::Error), 1);
    }
    EXPECT_EQ(errors, 1);
    Log::Error("after both ended: no listener is left to call");
}
