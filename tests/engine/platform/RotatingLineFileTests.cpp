// Capped line files: whole lines only, rotated to ".1" before the cap, and the run's log.
#include "engine/platform/RotatingLineFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/LogFile.h"
#include "engine/TempFolder.h"

using engine::RotatingLineFile;

namespace {

std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(RotatingLineFile, RotatedNamesKeepTheExtension) {
    EXPECT_EQ(RotatingLineFile::RotatedPath("a/events.jsonl"), std::filesystem::path("a/events.1.jsonl"));
    EXPECT_EQ(RotatingLineFile::RotatedPath("wobble.log"), std::filesystem::path("wobble.1.log"));
    EXPECT_EQ(RotatingLineFile::RotatedPath("a/plain"), std::filesystem::path("a/plain.1"));
}

// Lines of 10 bytes (9 and the line feed) in a file capped at 25: two lines fit, the
// third moves the file aside first; every file holds whole lines only.
TEST(RotatingLineFile, RotatesBetweenLinesAndNeverCutsOne) {
    testsupport::TempFolder dir;
    RotatingLineFile file(dir / "events.jsonl", 25);
    for (const char* line : {"line-0001", "line-0002", "line-0003", "line-0004", "line-0005"})
        ASSERT_TRUE(file.Append(line));
    EXPECT_EQ(Read(dir / "events.jsonl"), "line-0005\n");
    EXPECT_EQ(Read(dir / "events.1.jsonl"), "line-0003\nline-0004\n");
    // A line longer than the cap is still written, whole, in a file of its own.
    const std::string big(40, 'x');
    ASSERT_TRUE(file.Append(big));
    EXPECT_EQ(Read(dir / "events.jsonl"), big + "\n");
    EXPECT_EQ(Read(dir / "events.1.jsonl"), "line-0005\n");
}

// A new writer appends to what an earlier run left and counts it towards the cap.
TEST(RotatingLineFile, AnEarlierRunsLinesCountTowardsTheCap) {
    testsupport::TempFolder dir;
    std::ofstream(dir / "a.log") << "earlier-1\nearlier-2\n";
    RotatingLineFile file(dir / "a.log", 25);
    ASSERT_TRUE(file.Append("new-00001"));
    EXPECT_EQ(Read(dir / "a.log"), "new-00001\n");
    EXPECT_EQ(Read(dir / "a.1.log"), "earlier-1\nearlier-2\n");
}

TEST(RotatingLineFile, AnUnwritablePlaceSaysWhy) {
    testsupport::TempFolder dir;
    std::filesystem::create_directories(dir / "taken.log");  // a folder where the file should be
    RotatingLineFile file(dir / "taken.log", 100);
    std::string error;
    EXPECT_FALSE(file.Append("x", &error));
    EXPECT_NE(error.find("taken.log"), std::string::npos) << error;
}

// The run's log: the previous run's file becomes wobble.1.log; every entry the log
// delivers is a line with its time and type; debug lines only while switched on.
TEST(LogFile, KeepsThisRunsLogAndThePreviousOne) {
    testsupport::TempFolder dir;
    std::ofstream(dir / engine::LogFile::FileName) << "the run before\n";
    {
        engine::LogFile log(dir / engine::LogFile::FileName);
        engine::LogCapture quiet;  // off stderr; listeners still hear
        engine::Log::Info("level started");
        engine::Log::Debug("a trigger");  // dropped: debug logging is off
        engine::Log::Warning("wobbly");
    }
    engine::Log::Info("after the file closed");
    const std::string text = Read(dir / engine::LogFile::FileName);
    EXPECT_EQ(Read(dir / "wobble.1.log"), "the run before\n");
    EXPECT_NE(text.find("Z [info] level started\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Z [warning] wobbly\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("trigger"), std::string::npos) << text;
    EXPECT_EQ(text.find("after the file closed"), std::string::npos) << text;
    EXPECT_EQ(text.rfind("20", 0), 0u) << text;  // starts with the UTC year
}

TEST(LogFile, FormatNamesTheContextAndTheExceptionType) {
    engine::LogEntry e{engine::LogType::Exception, "boom", "std::runtime_error", "Board"};
    EXPECT_EQ(engine::LogFile::Format(e, "2024-01-01T00:00:00.000Z"),
              "2024-01-01T00:00:00.000Z [exception] boom (Board) [std::runtime_error]");
}
