// The command line of the game binary: options, exit codes and the run report.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/RunWobble.h"
#include "engine/FifoReader.h"
#include "engine/ScopedEnv.h"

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
    // Saved data that cannot be read: kept aside with an error, and the run starts afresh.
    std::filesystem::create_directories(dir.path / "data");
    std::ofstream(dir.path / "data" / "settings.json") << "this is not JSON";
    const auto report = dir.path / "report.json";
    const WobbleRun r = RunWobble("--headless --quiet --frames 10 --data-dir '" + (dir.path / "data").string() +
                                      "' --report '" + report.string() + "'",
                                  {"[StoredSettings] cannot read"});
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
        // Every refused value says so plainly: numbers that are no numbers, ranges as
        // plain numbers, never a 300-digit one.
        {"--headless --fps nan", "--fps: 'nan' is not a frame rate from 1 to 1000"},
        {"--headless --fps inf", "--fps: 'inf' is not a frame rate from 1 to 1000"},
        {"--headless --seconds -inf", "--seconds: '-inf' is not a number of seconds above 0 and at most 10000000"},
        {"--headless --seconds 0", "--seconds: '0' is not a number of seconds above 0"},
        {"--headless --seconds 1e999", "--seconds: '1e999' is not"},
        {"--headless --frames 2.5", "--frames: '2.5' is not a whole number of frames from 1 to 1000000000"},
        {"--headless --at nan", "--at: 'nan' is not a number of seconds from 0 to 10000000"},
        {"--headless --width 20", "--width: '20' is not a width from 64 to 8192"},
        {"--headless --height 9000", "--height: '9000' is not a height from 64 to 8192"},
        {"--headless --seed -1", "--seed: '-1' is not a seed from 0 to 4294967295"},
        {"--headless --variant -1", "--variant: '-1' is not a variant number from 0 to 1000"},
        {"--headless --level ''", "--level: needs a name, not an empty text"},
        {"--headless --save-progress", "--save-progress only goes with --level"},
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
    // The sensors' trigger lines are debug lines: asked for with --debug-log.
    const WobbleRun r = RunWobble("--headless --debug-log --seconds 1 --scene RagdollTestScene --scene RagdollSample --data-dir '" +
                                  dir.path.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("TriggerEnter: Ground"), std::string::npos) << r.output;  // RunWobble fails on errors
}

// Refusals that need the file system or the packaged resources, each with exit code 2
// and a message that names the value.
TEST(AppCli, UnusableFilesFoldersAndNamesAreRefused) {
    TempDir dir;
    const std::string data = " --data-dir '" + dir.path.string() + "'";
    std::filesystem::create_directories(dir.path / "a-folder");
    std::filesystem::create_directories(dir.path / "empty-assets");
    struct Case {
        std::string args;
        std::string mentions;
    };
    const Case cases[] = {
        {"--headless --frames 5 --report /nonexistent/dir/r.json", "--report: cannot write '/nonexistent/dir/r.json'"},
        {"--headless --frames 5 --report '" + (dir.path / "a-folder").string() + "'", "it is a folder"},
        {"--headless --frames 5 --audio-out /nonexistent/dir/a.wav", "--audio-out: cannot write '/nonexistent/dir/a.wav'"},
        {"--headless --frames 5 --screenshot /nonexistent/dir/s.png", "--screenshot: cannot write"},
        {"--headless --frames 5 --assets '" + (dir.path / "empty-assets").string() + "'", "has no game scene"},
        {"--headless --frames 5 --level NoSuchLevel", "no level named 'NoSuchLevel'"},
        {"--headless --frames 5 --level GameScene", "'GameScene'"},
        {"--headless --frames 5 --level AppSettings", "'AppSettings'"},
        {"--headless --frames 5 --level Level0 --variant 5", "--variant: '5' is not a rider of Level0"},
    };
    for (const Case& c : cases) {
        // The physics settings are read before the game scene is looked for.
        const WobbleRun r = RunWobble(c.args + data, 0, {c.mentions, "ProjectSettings/Physics.json was not found"});
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.mentions), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_EQ(r.output.find(" frames, "), std::string::npos) << "ran anyway: " << c.args;
    }
    // Nothing was written for the refused outputs.
    EXPECT_FALSE(std::filesystem::exists(dir.path / "a-folder" / "r.json"));
}

TEST(AppCli, VersionPrintsTheVersionAndExitsZero) {
    const WobbleRun r = RunWobble("--version");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "wobble 0.1.0 (Wobble)\n");
}

// --level without a data folder reads the player's saved data but writes none of it
// back; --save-progress (or --data-dir) writes it as usual.
TEST(AppCli, LevelLeavesTheSavedProgressAloneUnlessAsked) {
    TempDir home;
    const std::string env = "XDG_DATA_HOME='" + home.path.string() + "' ";
    const auto settings = home.path / "wobble" / "settings.json";
    const std::string clearing = std::string(WOBBLE_TEST_DATA) + "/Level0-clear.jsonl";
    // A cleared Level0 played directly: nothing is saved.
    const std::string cmd = "--headless --quiet --seed 1 --seconds 14 --level Level0 --input '" + clearing + "'";
    WobbleRun r = RunWobbleWithEnvironment(env, cmd);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Level0 cleared"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(settings)) << "the player's saved data was written";
    EXPECT_TRUE(std::filesystem::exists(home.path / "wobble" / "wobble.log"));  // the run's log is kept
    // Asked for: the clear and its best time are saved.
    r = RunWobbleWithEnvironment(env, cmd + " --save-progress");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(std::filesystem::exists(settings));
    const auto store = ReadJsonFile(settings);
    const auto record = nlohmann::json::parse(store["Ovelto.HyperCasual.SystemService.SaveData"].get<std::string>());
    const auto user = nlohmann::json::parse(record["userData"].get<std::string>());
    EXPECT_TRUE(user["bestTimes"].contains("Level0")) << user.dump();
    // And read back by the next --level run without a data folder, which leaves it as it was.
    const auto before = std::filesystem::last_write_time(settings);
    r = RunWobbleWithEnvironment(env, "--headless --quiet --frames 30 --level Level1");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(std::filesystem::last_write_time(settings), before);
}

// The run's log sits in the data folder, the previous run's beside it; the per-contact
// trigger lines are debug lines, kept only with --debug-log.
TEST(AppCli, TheRunsLogIsKeptWithoutDebugLines) {
    TempDir dir;
    const std::string common = "--headless --quiet --seconds 4 --level Level0 --data-dir '" + dir.path.string() + "'";
    ASSERT_EQ(RunWobble(common).exitCode, 0);
    ASSERT_EQ(RunWobble(common + " --debug-log").exitCode, 0);
    std::ifstream last(dir.path / "wobble.log"), previous(dir.path / "wobble.1.log");
    std::stringstream a, b;
    a << last.rdbuf();
    b << previous.rdbuf();
    EXPECT_NE(a.str().find("[debug] [CurveEffectPoint]"), std::string::npos);
    EXPECT_NE(b.str().find("[info] SystemService.ManualStart"), std::string::npos) << b.str();
    EXPECT_EQ(b.str().find("[debug]"), std::string::npos);
}

TEST(AppCli, HelpListsOptionsAndExitsZero) {
    const WobbleRun r = RunWobble("--help");
    EXPECT_EQ(r.exitCode, 0);
    for (const char* opt : {"--headless", "--frames", "--seconds", "--fps", "--data-dir", "--input", "--record",
                            "--seed", "--report", "--scene", "--version", "--save-progress", "--debug-log"})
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

// --report through a link writes the file the link names and keeps the link; into a
// pipe that someone reads (what /dev/stdout is under `| jq`) it writes in place and
// leaves the pipe a pipe. The atomic rename used to replace both with a plain file.
TEST(AppCli, TheReportGoesThroughALinkAndIntoAPipeWithoutReplacingThem) {
    TempDir dir;
    const std::string common = "--headless --quiet --frames 30 --data-dir '" + dir.path.string() + "' --report ";
    const auto target = dir.path / "kept" / "report.json";
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::create_symlink(target, dir.path / "report-link.json");
    WobbleRun r = RunWobble(common + "'" + (dir.path / "report-link.json").string() + "'", 120);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path / "report-link.json"));
    EXPECT_EQ(ReadJsonFile(target)["frames"], 30);

    const auto fifo = dir.path / "report.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    testsupport::FifoReader reader(fifo);
    r = RunWobble(common + "'" + fifo.string() + "'", 120);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(nlohmann::json::parse(reader.Text())["frames"], 30);
    EXPECT_EQ(std::filesystem::symlink_status(fifo).type(), std::filesystem::file_type::fifo);
}

// A run that could not write a file it was asked for ends with exit code 1 and says
// which; it used to end with 0 after a log line. (What can be seen at the start, a missing
// folder for instance, is refused then with 2; these are found only when writing.)
TEST(AppCli, AnOutputThatCannotBeWrittenFailsTheRun) {
    TempDir dir;
    const std::string common = "--headless --quiet --frames 30 --data-dir '" + dir.path.string() + "' ";
    const std::string nobodyReads = (dir.path / "nobody.fifo").string();
    ASSERT_EQ(::mkfifo(nobodyReads.c_str(), 0600), 0);
    std::filesystem::create_symlink("loop-b", dir.path / "loop-a");
    std::filesystem::create_symlink("loop-a", dir.path / "loop-b");
    std::filesystem::create_symlink(dir.path / "gone" / "r.json", dir.path / "to-a-missing-folder");
    struct Case {
        std::string args;
        std::string mentions;
    };
    const Case cases[] = {
        {"--report '" + nobodyReads + "'", "is a FIFO that nobody reads"},
        {"--audio-out '" + nobodyReads + "'", "is a FIFO that nobody reads"},
        {"--report '" + (dir.path / "loop-a").string() + "'", "symbolic links in a row"},
        {"--report '" + (dir.path / "to-a-missing-folder").string() + "'", (dir.path / "gone").string()},
        {"--screenshot '" + (dir.path / "late.png").string() + "' --at 50", "before --at 50.00 s"},
    };
    for (const Case& c : cases) {
        const WobbleRun r = RunWobble(common + c.args, 120, {c.mentions});
        if (r.output.find("cannot open a window") != std::string::npos) continue;  // no GL here for screenshots
        EXPECT_EQ(r.exitCode, 1) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.mentions), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find("not every file asked for was written"), std::string::npos) << r.output;
    }
}

// A FIFO where the saved data goes used to hold the start for ever.
TEST(AppCli, AFifoInTheDataFolderNeverHoldsTheStart) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir.path / "settings.json").c_str(), 0600), 0);
    const WobbleRun r =
        RunWobble("--headless --frames 30 --data-dir '" + dir.path.string() + "'", 120, {"is a FIFO, not a regular file"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("is a FIFO, not a regular file"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path / "settings.json"));
}

// Without a display and without --headless the game used to open a window nobody could
// see and play on for ever. It says so and stops.
TEST(AppCli, NoDisplayWithoutHeadlessSaysSoAndStops) {
    TempDir dir;
    testsupport::ScopedEnv env("DISPLAY", nullptr);
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("SDL_VIDEODRIVER", nullptr);
    env.Set("XDG_RUNTIME_DIR", dir.path.c_str());  // SDL's wayland probe finds nothing there
    const WobbleRun r = RunWobble("--frames 600 --data-dir '" + dir.path.string() + "'", 120);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("there is no display"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
}
