// The service hub in a real headless run: a clearing ride of Level0 leaves the
// analytics file (first open, level start and end, the attribution report) and the
// attribution file in the data folder, and a second run is no first open.
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/RunWobble.h"
#include "services/ServiceTestSupport.h"

TEST(ServicesE2E, AClearingRunWritesItsAnalyticsToTheDataFolder) {
    TempDir dir;
    const std::string script = std::string(WOBBLE_TEST_DATA) + "/Level0-clear.jsonl";
    const std::string args = "--headless --quiet --seed 1 --seconds 16 --data-dir '" + dir.path.string() +
                             "' --input '" + script + "'";
    WobbleRun r = RunWobble(args);
    ASSERT_EQ(r.exitCode, 0) << r.output;

    const auto lines = testsupport::JsonLines(dir.path / "analytics-events.jsonl");
    std::vector<std::string> names;
    for (const auto& j : lines)
        if (j.contains("event")) names.push_back(j["event"]);
    ASSERT_FALSE(names.empty()) << r.output;
    EXPECT_EQ(names.front(), "ov_first_open");
    const auto end = std::find(names.begin(), names.end(), "level_end");
    ASSERT_NE(end, names.end());
    EXPECT_LT(std::find(names.begin(), names.end(), "level_start"), end);
    EXPECT_EQ(std::count(names.begin(), names.end(), "ov_attribution"), 1);
    for (const auto& j : lines)
        if (j.value("event", "") == "level_end") {
            EXPECT_EQ(j["parameters"]["success"], 1);
            EXPECT_GT(j["parameters"]["level_time"].get<double>(), 1.0);
        }
    EXPECT_FALSE(testsupport::JsonLines(dir.path / "attribution.jsonl").empty());

    r = RunWobble("--headless --quiet --frames 30 --data-dir '" + dir.path.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    names.clear();
    for (const auto& j : testsupport::JsonLines(dir.path / "analytics-events.jsonl"))
        if (j.contains("event")) names.push_back(j["event"]);
    EXPECT_EQ(std::count(names.begin(), names.end(), "ov_first_open"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "ov_attribution"), 2);  // once per run
}
