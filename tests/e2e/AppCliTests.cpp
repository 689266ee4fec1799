// The command line of the game binary: options, exit codes and the run report.
#include <gtest/gtest.h>

#include "e2e/RunWobble.h"

TEST(AppCli, HeadlessRunWritesReport) {
    TempDir dir;
    const auto report = dir.path / "report.json";
    const WobbleRun r = RunWobble("--headless --quiet --frames 120 --fps 60 --data-dir '" + dir.path.string() +
                                  "' --report '" + report.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("120 frames"), std::string::npos) << r.output;
    const auto j = ReadJsonFile(report);
    EXPECT_EQ(j["frames"], 120);
    // 120 frames of 1/60 s at a 0.02 s fixed step: 2 s, 100 steps.
    EXPECT_EQ(j["physicsSteps"], 100);
    EXPECT_NEAR(j["simulatedSeconds"].get<double>(), 2.0, 1e-3);
    EXPECT_TRUE(j["events"].is_array());
    EXPECT_TRUE(j.contains("slowestFrame"));
}

TEST(AppCli, BadUsageExitsWithTwo) {
    struct Case {
        const char* args;
        const char* mentions;
    };
    const Case cases[] = {
        {"--no-such-option", "--no-such-option"},
        {"--headless --frames -3", "--frames"},
        {"--headless --input /nonexistent/script.jsonl", "/nonexistent/script.jsonl"},
        {"--headless --fps 0", "--fps"},
    };
    for (const Case& c : cases) {
        const WobbleRun r = RunWobble(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.mentions), std::string::npos) << c.args << "\n" << r.output;
    }
}

TEST(AppCli, HelpListsOptionsAndExitsZero) {
    const WobbleRun r = RunWobble("--help");
    EXPECT_EQ(r.exitCode, 0);
    for (const char* opt : {"--headless", "--frames", "--seconds", "--fps", "--data-dir", "--input", "--record",
                            "--seed", "--report"})
        EXPECT_NE(r.output.find(opt), std::string::npos) << opt;
}
