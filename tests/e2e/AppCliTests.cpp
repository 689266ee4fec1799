// The command line of the game binary: options, exit codes and the run report.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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
    ExpectNoLoggedProblems(j);
}

// What fails a run's test: the log's errors, exceptions and failed asserts and the runtime's
// own reports, wherever they appear; not warnings, not info, not a line the test allows.
TEST(AppCli, ProblemLinesAreTheLogsFaultsAndTheRuntimesReports) {
    const std::string output =
        "[info] Level0 loaded\n"
        "[warning] a slow frame\n"
        "[error] cannot save the settings\n"
        "[exception] boom in Update (Rider)\n"
        "[assert] mass must be positive (mass > 0 at Rigidbody.cpp:70)\n"
        "wobble: 10 frames\n"
        "terminate called after throwing an instance of 'std::runtime_error'\n"
        "src/engine/core/Vector3.cpp:12:5: runtime error: signed integer overflow\n"
        "==42==ERROR: AddressSanitizer: heap-use-after-free on address 0x6020\n"
        "WARNING: ThreadSanitizer: data race (pid=42)\n"
        "the rider said [error] in passing\n";
    EXPECT_EQ(ProblemLines(output), (std::vector<std::string>{
                                        "[error] cannot save the settings",
                                        "[exception] boom in Update (Rider)",
                                        "[assert] mass must be positive (mass > 0 at Rigidbody.cpp:70)",
                                        "terminate called after throwing an instance of 'std::runtime_error'",
                                        "src/engine/core/Vector3.cpp:12:5: runtime error: signed integer overflow",
                                        "==42==ERROR: AddressSanitizer: heap-use-after-free on address 0x6020",
                                        "WARNING: ThreadSanitizer: data race (pid=42)",
                                    }));
    EXPECT_EQ(ProblemLines(output, {"cannot save", "boom in", "mass must", "terminate", "runtime error", "Sanitizer"}),
              std::vector<std::string>{});
    EXPECT_EQ(ProblemLines("wobble: 120 frames, 100 physics steps\n[warning] slow\n"), std::vector<std::string>{});
}

// A run that logs an error still ends with code 0 (the game goes on without what is
// missing), but the report counts it and the run's last lines say so.
TEST(AppCli, ALoggedErrorIsCountedInTheReportAndTold) {
    TempDir dir;
    const auto assets = dir.path / "assets";  // empty: no physics settings, no game scene
    std::filesystem::create_directories(assets);
    const auto report = dir.path / "report.json";
    const WobbleRun r = RunWobble("--headless --quiet --frames 10 --assets '" + assets.string() + "' --data-dir '" +
                                      (dir.path / "data").string() + "' --report '" + report.string() + "'",
                                  {"ProjectSettings/Physics.json was not found"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("wobble: the run logged 1 error, 0 exceptions and 0 failed asserts"), std::string::npos)
        << r.output;
    const auto log = ReadJsonFile(report)["log"];
    EXPECT_EQ(log["errors"], 1) << log.dump();
    EXPECT_EQ(log["exceptions"], 0) << log.dump();
    EXPECT_EQ(log["asserts"], 0) << log.dump();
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
        {"--headless --scene RagdollTestScene --level Level0", "--level"},
        {"--headless --frames 1 --scene NoSuchScene", "NoSuchScene"},
    };
    TempDir dir;  // runs that fail after making the data folder make it here
    for (const Case& c : cases) {
        const WobbleRun r = RunWobble(std::string(c.args) + " --data-dir '" + (dir.path / "data").string() + "'");
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.mentions), std::string::npos) << c.args << "\n" << r.output;
    }
}

// The ragdoll sample: the test scene's riders with the sample controller beside them, the
// physics stepping itself (the riders' board sensors meet the ground).
TEST(AppCli, DeveloperSceneFromTemplates) {
    TempDir dir;
    const WobbleRun r = RunWobble("--headless --seconds 1 --scene RagdollTestScene --scene RagdollSample --data-dir '" +
                                  dir.path.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("TriggerEnter: Ground"), std::string::npos) << r.output;  // RunWobble fails on errors
}

TEST(AppCli, HelpListsOptionsAndExitsZero) {
    const WobbleRun r = RunWobble("--help");
    EXPECT_EQ(r.exitCode, 0);
    for (const char* opt : {"--headless", "--frames", "--seconds", "--fps", "--data-dir", "--input", "--record",
                            "--seed", "--report", "--scene"})
        EXPECT_NE(r.output.find(opt), std::string::npos) << opt;
}

TEST(AppCli, BrokenInputScriptNamesFileAndLine) {
    TempDir dir;
    const auto script = dir.path / "broken.jsonl";
    std::ofstream(script) << "{\"t\": 0.1, \"type\": \"down\", \"x\": 10, \"y\": 10}\n"
                             "{\"t\": 0.2, \"type\": \"fly\"}\n";
    const WobbleRun r = RunWobble("--headless --frames 10 --data-dir '" + dir.path.string() + "' --input '" +
                                  script.string() + "'");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("broken.jsonl:2"), std::string::npos) << r.output;
}

TEST(AppCli, RecordedRunReplaysTheSameEvents) {
    TempDir dir;
    const auto script = dir.path / "drag.jsonl";
    const auto first = dir.path / "first.jsonl";
    const auto second = dir.path / "second.jsonl";
    std::ofstream(script) << "{\"t\": 0.1, \"type\": \"drag\", \"from\": [270, 500], \"to\": [270, 300], "
                             "\"duration\": 0.5}\n"
                             "{\"t\": 1.0, \"type\": \"key_down\", \"key\": \"Space\"}\n"
                             "{\"t\": 1.2, \"type\": \"key_up\", \"key\": \"Space\"}\n";
    const std::string common = "--headless --quiet --frames 120 --data-dir '" + dir.path.string() + "'";
    ASSERT_EQ(RunWobble(common + " --input '" + script.string() + "' --record '" + first.string() + "'").exitCode, 0);
    ASSERT_EQ(RunWobble(common + " --input '" + first.string() + "' --record '" + second.string() + "'").exitCode, 0);
    auto slurp = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    const std::string a = slurp(first), b = slurp(second);
    EXPECT_GT(a.size(), 100u);
    EXPECT_EQ(a, b);
}

TEST(AppCli, HeadlessScreenshotIsAPicture) {
    TempDir dir;
    const auto shot = dir.path / "shot.png";
    const WobbleRun r = RunWobble("--headless --quiet --data-dir '" + dir.path.string() + "' --screenshot '" +
                                  shot.string() + "' --at 0.5");
    if (r.output.find("cannot open a window") != std::string::npos) GTEST_SKIP() << "no GL context here: " << r.output;
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(shot, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
}
