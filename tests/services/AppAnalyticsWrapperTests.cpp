// The analytics SDK wrapper: the dependency check, the SDK form of events and
// parameters, and the user-property length rules.
#include "services/AppAnalyticsWrapper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/TempFolder.h"
#include "engine/core/Log.h"
#include "services/ServiceTestSupport.h"

using namespace Ovelto::HyperCasual;

namespace {

// The tests put an AppAnalyticsWrapper over a LocalAnalyticsSdk in a temporary folder, wait for
// its check, send events or properties and parse the lines that reach the file. The wait has to
// come before the first send, because the wrapper is not ready until the check is over. The last
// test leaves the wrapper out and writes to the SDK directly.
class AppAnalyticsWrapperTest : public ::testing::Test {
protected:
    std::shared_ptr<LocalAnalyticsSdk> Sdk() { return std::make_shared<LocalAnalyticsSdk>(folder.Path()); }
    std::filesystem::path File() const { return folder.Path() / LocalAnalyticsSdk::FileName; }
    // GoogleTest builds a new fixture for each test, so no test sees another's lines.
    testsupport::TempFolder folder;
};

}  // namespace

TEST_F(AppAnalyticsWrapperTest, TheCheckMakesTheWrapperReadyOrLogsTheStatus) {
    {
        AppAnalyticsWrapper w(false, Sdk());
        EXPECT_TRUE(w.Initializing());
        EXPECT_FALSE(w.Ready());
        ASSERT_TRUE(testsupport::WaitUntilInitialised(w));
        EXPECT_TRUE(w.Ready());
    }
    {
        // A data folder that cannot hold the events file (its path is a plain file).
        const std::filesystem::path blocked = folder.Path() / "blocked";
        // The temporary stream closes at the end of this statement, so the plain file is in place
        // before the SDK is given its path.
        std::ofstream(blocked) << "x";
        AppAnalyticsWrapper w(false, std::make_shared<LocalAnalyticsSdk>(blocked));
        // Created after the wrapper, so the error has to be logged once the check's result is in,
        // not by the constructor.
        engine::LogCapture log;
        ASSERT_TRUE(testsupport::WaitUntilInitialised(w));
        EXPECT_FALSE(w.Ready());
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "UnavailableOther"));
    }
    {
        AppAnalyticsWrapper dummy(true);
        EXPECT_FALSE(dummy.Initializing());
        EXPECT_FALSE(dummy.Ready());
        EXPECT_EQ(dummy.Sdk(), nullptr);
    }
}

TEST_F(AppAnalyticsWrapperTest, EventsUseTheSdkNamesAndLeaveOutParametersWithoutAnSdkForm) {
    AppAnalyticsWrapper w(false, Sdk());
    ASSERT_TRUE(testsupport::WaitUntilInitialised(w));
    Param flag("flag", 1);
    // The constructor made an integer parameter; overwriting its type gives one with no SDK form,
    // which is left out while the rest of the event is still sent.
    flag.ValueType = ValueType::Boolean;
    w.SendEvent(Event(EventType::LevelStart, {Param(ParamType::LevelName, "Level0"), Param(ParamType::Index, 3), flag}));
    w.SendEvent(Event(EventType::AppOpen, {}));
    w.SendEvent(Event(EventType::LevelEnd, {Param("level_time", 2.5)}));
    w.SendEvent(Event("ov_store_review", {}));
    const auto lines = testsupport::JsonLines(File());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["event"], "level_start");
    // Comparing the whole object proves that flag is missing, which looking up single keys would
    // not.
    EXPECT_EQ(lines[0]["parameters"], nlohmann::json({{"level_name", "Level0"}, {"index", 3}}));
    EXPECT_EQ(lines[1]["event"], "app_open");
    EXPECT_EQ(lines[2]["event"], "level_end");
    EXPECT_EQ(lines[2]["parameters"]["level_time"], 2.5);
    EXPECT_EQ(lines[3]["event"], "ov_store_review");
    EXPECT_TRUE(lines[3]["parameters"].empty());
}

TEST_F(AppAnalyticsWrapperTest, OverLongUserPropertiesAreRefusedOneByOne) {
    AppAnalyticsWrapper w(false, Sdk());
    ASSERT_TRUE(testsupport::WaitUntilInitialised(w));
    // The pairs straddle both limits: a value of 36 characters passes and 37 fails, a key of 24
    // passes and 25 fails.
    const struct {
        std::string key, value;
        bool set;
        const char* error;
    } cases[] = {
        {"test_group_0", std::string(36, 'v'), true, nullptr},
        {"test_group_1", std::string(37, 'v'), false, "value too long"},
        {std::string(24, 'k'), "v", true, nullptr},
        {std::string(25, 'k'), "v", false, "key too long"},
        {"test_group_4", "ok", true, nullptr},
    };
    UserProperty p;
    // All five go into one property, so a refusal in the middle must not stop the pairs after it:
    // test_group_4 still has to arrive.
    for (const auto& c : cases) p.Pairs.emplace_back(c.key, c.value);
    engine::LogCapture log;
    w.SendUserProperty(p);
    std::vector<std::string> setKeys;
    for (const auto& j : testsupport::JsonLines(File())) setKeys.push_back(j["userProperty"]);
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        if (c.set) expected.push_back(c.key);
        if (c.error) {
            EXPECT_TRUE(log.Contains(engine::LogType::Error, std::string(c.error) + ": key=" + c.key));
        }
    }
    EXPECT_EQ(setKeys, expected);
}

// The events file is capped: past the cap it moves aside whole to ".1.jsonl" (the one
// before is dropped), and every line of both files is a whole JSON object.
TEST_F(AppAnalyticsWrapperTest, TheEventsFileIsCappedAndNoLineIsCut) {
    engine::LogCapture quiet;
    LocalAnalyticsSdk sdk(folder.Path(), 2000);
    // The note grows from 0 to 6 characters and starts again, so line lengths vary against the
    // cap. Each line is over 50 bytes, so 100 of them exceed the 4000 bytes that the two files may
    // hold together, and the oldest are lost.
    for (int i = 0; i < 100; ++i)
        sdk.LogEvent("ov_engagement", {{"total_play_time", static_cast<double>(i)}, {"note", std::string(i % 7, 'x')}});
    const auto rotated = folder.Path() / "analytics-events.1.jsonl";
    ASSERT_TRUE(std::filesystem::exists(rotated));
    EXPECT_LE(std::filesystem::file_size(File()), 2000u);
    EXPECT_LE(std::filesystem::file_size(rotated), 2000u);
    int lines = 0;
    // Stays at -1 if no line is read, so empty files fail the check for 99.
    double last = -1.0;
    // The rotated file is older and must be read first; otherwise last would not end on the newest
    // line.
    for (const auto& file : {rotated, File()}) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line);  // throws on a cut line
            last = j["parameters"]["total_play_time"].get<double>();
            ++lines;
        }
    }
    EXPECT_EQ(last, 99.0);  // the newest lines are kept
    EXPECT_GT(lines, 10);
}
