// The browser builds' analytics sink: lines recorded in order into the data folder's file,
// read back by a later sink (a reloaded page), bad lines and unwritable folders refused,
// and the analytics SDK's own lines readable through it (in the web build under node the
// SDK writes through the sink; natively both use the same file and format).
#include "services/BrowserAnalyticsWrapper.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/TempFolder.h"
#include "services/LocalAnalyticsSdk.h"

using namespace Ovelto::HyperCasual;

namespace {

class BrowserAnalyticsWrapperTest : public ::testing::Test {
protected:
    testsupport::TempFolder folder;
};

}  // namespace

TEST_F(BrowserAnalyticsWrapperTest, LinesComeBackInOrderAndOutliveTheSink) {
    {
        BrowserAnalyticsWrapper sink(folder.Path());
        EXPECT_TRUE(sink.ReadBack().empty()) << "no file yet";
        sink.Record(R"({"event":"level_start"})");
        sink.Record(R"({"event":"level_end"})");
    }
    BrowserAnalyticsWrapper reloaded(folder.Path());
    const std::vector<std::string> expected = {R"({"event":"level_start"})", R"({"event":"level_end"})"};
    EXPECT_EQ(reloaded.ReadBack(), expected);
    reloaded.Record(R"({"event":"ov_engagement"})");
    EXPECT_EQ(reloaded.ReadBack().size(), 3u);
    EXPECT_EQ(reloaded.FilePath(), folder.Path() / LocalAnalyticsSdk::FileName) << "the desktop's file name";
}

TEST_F(BrowserAnalyticsWrapperTest, RefusesLineBreaksAndReportsAnUnwritableFolder) {
    BrowserAnalyticsWrapper sink(folder.Path());
    EXPECT_THROW(sink.Record("{}\n{}"), std::invalid_argument);
    EXPECT_TRUE(sink.ReadBack().empty()) << "a refused line leaves nothing behind";

    testsupport::TempFolder::WriteFile(folder / "not-a-folder", "x");
    BrowserAnalyticsWrapper broken(folder / "not-a-folder");
    try {
        broken.Record("{}");
        FAIL() << "a folder that is a file cannot be written";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("not-a-folder"), std::string::npos) << e.what();
    }
}

TEST_F(BrowserAnalyticsWrapperTest, TheSdksLinesReadBackThroughTheSink) {
    {
        LocalAnalyticsSdk sdk(folder.Path());
        sdk.LogEvent("level_start", {{"level_name", std::string("Level0")}, {"total_play_time", 1.5}});
        sdk.SetUserProperty("test_group_0", "30");
    }
    const std::vector<std::string> lines = BrowserAnalyticsWrapper(folder.Path()).ReadBack();
    ASSERT_EQ(lines.size(), 2u);
    const nlohmann::json event = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(event["event"], "level_start");
    EXPECT_EQ(event["parameters"]["level_name"], "Level0");
    EXPECT_EQ(event["parameters"]["total_play_time"], 1.5);
    const nlohmann::json property = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(property["userProperty"], "test_group_0");
    EXPECT_EQ(property["value"], "30");
}
