// The command line of the game binary: options, exit codes and the run report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/RunWobble.h"

// Runs the real game binary with a command line and judges it from outside, by exit code, printed
// output and the files it leaves. A run that does its work must exit with 0, a refused option or
// file with 2 and a message naming the culprit. Most tests pass a temporary data folder, so saves
// and logs stay apart from the player's; the saved-progress test redirects XDG_DATA_HOME instead,
// because giving a data folder would itself turn saving on. Where a test makes several runs in one
// folder, their order matters, as later runs meet what earlier ones left.
TEST(AppCli, HeadlessRunWritesReport) {
    TempDir dir;
    const auto report = dir.path / "report.json";
    // Paths are put in single quotes so that a space in the temporary folder's name does not split
    // the argument.
    const WobbleRun r = RunWobble("--headless --quiet --frames 120 --fps 60 --data-dir '" + dir.path.string() +
                                  "' --report '" + report.string() + "'");
    // ASSERT stops here on a failed run, since there may be no report to parse.
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("120 frames"), std::string::npos) << r.output;
    const auto j = ReadJsonFile(report);
    EXPECT_EQ(j["frames"], 120);
    // 120 frames of 1/60 s at a 0.02 s fixed step: 2 s, 100 steps.
    EXPECT_EQ(j["physicsSteps"], 100);
    // The tolerance leaves room for the rounding of 120 added frame times of 1/60 s.
    EXPECT_NEAR(j["simulatedSeconds"].get<double>(), 2.0, 1e-3);
    EXPECT_TRUE(j["events"].is_array());
    EXPECT_TRUE(j.contains("slowestFrame"));
}

TEST(AppCli, BadUsageExitsWithTwo) {
    struct Case {
        const char* args;
        // A piece of the output, not the whole message, so a row can pin the full wording or just
        // the option's name.
        const char* mentions;
    };
    // Rows cover unknown options, values outside a range (width 20 is below 64, height 9000 above
    // 8192), text that is no finite number, and options that do not fit together, such as --scene
    // with --level. 1e999 is too large for a double, so it must be refused as well.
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
    for (const Case& c : cases) {
        const WobbleRun r = RunWobble(c.args);
        // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it; the
        // arguments are printed to tell them apart.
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
    EXPECT_NE(r.output.find("TriggerEnter: Ground"), std::string::npos) << r.output;
    // Exit code 0 alone is not enough: an error logged during the run fails the test too.
    EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
}

// Refusals that need the file system or the packaged resources, each with exit code 2
// and a message that names the value.
TEST(AppCli, UnusableFilesFoldersAndNamesAreRefused) {
    TempDir dir;
    // The leading space lets this be appended straight to a row's arguments.
    const std::string data = " --data-dir '" + dir.path.string() + "'";
    std::filesystem::create_directories(dir.path / "a-folder");
    // The folder exists but holds nothing, so the refusal has to come from its contents and not
    // from a missing path.
    std::filesystem::create_directories(dir.path / "empty-assets");
    struct Case {
        // Owned strings, because several rows are joined at run time from the temporary path; a
        // pointer into such a temporary would dangle.
        std::string args;
        std::string mentions;
    };
    // Variant 5 lies within the 0 to 1000 that the option itself accepts, so it can only be
    // refused once Level0's riders are known.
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
        const WobbleRun r = RunWobble(c.args + data);
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.mentions), std::string::npos) << c.args << "\n" << r.output;
        // A finished run prints its frame count in this form, so finding it would mean the game
        // played before refusing.
        EXPECT_EQ(r.output.find(" frames, "), std::string::npos) << "ran anyway: " << c.args;
    }
    // Nothing was written for the refused outputs.
    EXPECT_FALSE(std::filesystem::exists(dir.path / "a-folder" / "r.json"));
}

TEST(AppCli, VersionPrintsTheVersionAndExitsZero) {
    const WobbleRun r = RunWobble("--version");
    EXPECT_EQ(r.exitCode, 0);
    // Compared whole, newline included: any extra line of output fails, and a new version number
    // has to be entered here.
    EXPECT_EQ(r.output, "wobble 0.1.0 (Wobble)\n");
}

// --level without a data folder reads the player's saved data but writes none of it
// back; --save-progress (or --data-dir) writes it as usual.
TEST(AppCli, LevelLeavesTheSavedProgressAloneUnlessAsked) {
    TempDir home;
    // Goes in front of the command, so the trailing space is needed to separate the two.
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
    // The same ride as before, now with --save-progress, must create the file that was absent
    // above.
    ASSERT_TRUE(std::filesystem::exists(settings));
    const auto store = ReadJsonFile(settings);
    // The settings file holds the save record as a JSON string, and the record holds userData as
    // another, so each layer needs its own parse.
    const auto record = nlohmann::json::parse(store["Ovelto.HyperCasual.SystemService.SaveData"].get<std::string>());
    const auto user = nlohmann::json::parse(record["userData"].get<std::string>());
    EXPECT_TRUE(user["bestTimes"].contains("Level0")) << user.dump();
    // And read back by the next --level run without a data folder, which leaves it as it was.
    const auto before = std::filesystem::last_write_time(settings);
    r = RunWobbleWithEnvironment(env, "--headless --quiet --frames 30 --level Level1");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The write time is compared rather than the content, so rewriting identical data would also
    // be caught.
    EXPECT_EQ(std::filesystem::last_write_time(settings), before);
}

// The run's log sits in the data folder, the previous run's beside it; the per-contact
// trigger lines are debug lines, kept only with --debug-log.
TEST(AppCli, TheRunsLogIsKeptWithoutDebugLines) {
    TempDir dir;
    const std::string common = "--headless --quiet --seconds 4 --level Level0 --data-dir '" + dir.path.string() + "'";
    ASSERT_EQ(RunWobble(common).exitCode, 0);
    // The second run moves the first one's log to wobble.1.log. The run without debug lines must
    // therefore come first, to be read below as the previous log.
    ASSERT_EQ(RunWobble(common + " --debug-log").exitCode, 0);
    std::ifstream last(dir.path / "wobble.log"), previous(dir.path / "wobble.1.log");
    std::stringstream a, b;
    a << last.rdbuf();
    b << previous.rdbuf();
    EXPECT_NE(a.str().find("[debug] [CurveEffectPoint]"), std::string::npos);
    // Also proves that the older log was found and has content; a missing file would read as empty
    // and pass the next check.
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
    // The unnamed stream closes at the end of the statement, so the script is complete on disk
    // before the game opens it. Its first line is valid and its second has an unknown type, hence
    // the expected position 2, counted from 1.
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
    // Replays the first recording, not the handwritten script, and records again: playing back a
    // recording must reproduce it byte for byte.
    ASSERT_EQ(RunWobble(common + " --input '" + first.string() + "' --record '" + second.string() + "'").exitCode, 0);
    // A file that cannot be opened gives an empty string, not an error.
    auto slurp = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    const std::string a = slurp(first), b = slurp(second);
    // Without this, two empty or missing recordings would count as equal.
    EXPECT_GT(a.size(), 100u);
    EXPECT_EQ(a, b);
}

TEST(AppCli, HeadlessScreenshotIsAPicture) {
    TempDir dir;
    const auto shot = dir.path / "shot.png";
    const WobbleRun r = RunWobble("--headless --quiet --data-dir '" + dir.path.string() + "' --screenshot '" +
                                  shot.string() + "' --at 0.5");
    // Must come before the exit code check: a machine that cannot open a window skips the test
    // instead of failing it.
    if (r.output.find("cannot open a window") != std::string::npos) GTEST_SKIP() << "no GL context here: " << r.output;
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(shot, std::ios::binary);
    // A PNG file starts with eight signature bytes, with the letters PNG at offsets 1 to 3. The
    // buffer starts zeroed, so a file too short to hold them fails the comparison.
    char magic[8] = {};
    in.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    // Rules out a file that has the signature but hardly any image data.
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
}
