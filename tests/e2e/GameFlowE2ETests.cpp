// The game binary on its packaged game scene: the level cycle starts, its report and
// the saved record reach disk, and a second run continues from the saved record.
#include <gtest/gtest.h>

#include <fstream>

#include "e2e/RunWobble.h"
#include "engine/platform/BuildInfo.h"

namespace {

nlohmann::json StoredRecord(const std::filesystem::path& dataDir) {
    const auto settings = ReadJsonFile(dataDir / "settings.json");
    return nlohmann::json::parse(settings.at("Ovelto.HyperCasual.SystemService.SaveData").get<std::string>());
}

std::vector<nlohmann::json> Events(const nlohmann::json& report, const std::string& name) {
    std::vector<nlohmann::json> out;
    for (const auto& e : report["events"])
        if (e["event"] == name) out.push_back(e);
    return out;
}

}  // namespace

TEST(GameFlowE2E, FirstRunStartsLevelZeroAndSavesTheRecord) {
    TempDir dir;
    const auto report = dir.path / "report.json";
    const std::string common = "--headless --quiet --frames 30 --data-dir '" + dir.path.string() + "'";
    WobbleRun r = RunWobble(common + " --report '" + report.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto starts = Events(ReadJsonFile(report), "levelStart");
    ASSERT_EQ(starts.size(), 1u) << r.output;
    EXPECT_EQ(starts[0]["name"], "Level0");
    EXPECT_EQ(starts[0]["variant"], 0);
    const auto first = StoredRecord(dir.path);
    // The default density (250) is above the headless screen's 96 dpi: the full-size
    // image gives 96, and that is what the start-up stores.
    EXPECT_EQ(first["urpDpi"], 96.0);
    EXPECT_EQ(first["userData"], "");
    ASSERT_FALSE(first["firstOpenTime"].get<std::string>().empty());

    // The second run is no first start: it keeps the first-open time and counts on.
    r = RunWobble(common);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto second = StoredRecord(dir.path);
    EXPECT_EQ(second["firstOpenTime"], first["firstOpenTime"]);
    EXPECT_GE(second["totalPlayTime"].get<double>(), first["totalPlayTime"].get<double>());
}

TEST(GameFlowE2E, LevelOptionPlaysThatLevelOrRefusesAnUnknownName) {
    TempDir dir;
    const auto report = dir.path / "report.json";
    WobbleRun r = RunWobble("--headless --quiet --frames 10 --level Level0 --data-dir '" + dir.path.string() +
                            "' --report '" + report.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Events(ReadJsonFile(report), "levelStart").at(0)["name"], "Level0");
    r = RunWobble("--headless --frames 10 --level NoSuchLevel --data-dir '" + dir.path.string() + "'");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("no level named 'NoSuchLevel'"), std::string::npos) << r.output;
}

// A tester's way to the level buttons: the hidden gesture opens the debug menu, its
// "Developer UI" button shows the developer buttons (a player's screen has none), CLOSE
// gives the game back. Then next, retry (from the pause panel), a tap in the middle of
// the screen (only the pointer handler takes it), next, next and previous.
TEST(GameFlowE2E, OnScreenButtonsMoveTheLevelAndTheIndexIsSaved) {
    TempDir dir;
    const auto report = dir.path / "report.json";
    const auto script = dir.path / "buttons.jsonl";
    auto tap = [](double t, double x, double y) {
        return R"({"t": )" + std::to_string(t) + R"(, "type": "tap", "x": )" + std::to_string(x) + R"(, "y": )" +
               std::to_string(y) + R"(, "unit": "norm"})" + "\n";
    };
    std::string lines;
    // Cells 4 6 4 6 1 of the invisible 3 x 3 grid.
    lines += tap(0.2, 0.167, 0.5) + tap(0.4, 0.833, 0.5) + tap(0.6, 0.167, 0.5) + tap(0.8, 0.833, 0.5) +
             tap(1.0, 0.167, 0.167);
    lines += tap(1.3, 0.722, 0.746);  // Developer UI: ON
    lines += tap(1.6, 0.833, 0.919);  // CLOSE
    lines += tap(2.0, 0.889, 0.711);  // next
    lines += tap(2.5, 0.897, 0.942) + tap(2.8, 0.5, 0.529);  // pause, then RETRY
    lines += tap(3.2, 0.5, 0.5);      // the game's own touch
    lines += tap(3.6, 0.889, 0.711) + tap(4.0, 0.889, 0.711);  // next, next
    lines += tap(4.4, 0.722, 0.711);  // previous
    std::ofstream(script) << lines;
    const WobbleRun r = RunWobble("--headless --quiet --seconds 5 --data-dir '" + dir.path.string() + "' --input '" +
                                  script.string() + "' --report '" + report.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto j = ReadJsonFile(report);
    std::vector<int> steps, saved;
    for (const auto& e : Events(j, "levelMoveRequest")) steps.push_back(e["step"]);
    for (const auto& e : Events(j, "levelIndexSaved")) saved.push_back(e["levelIndex"]);
    EXPECT_EQ(steps, (std::vector<int>{1, 0, 1, 1, -1})) << j.dump(1);
    EXPECT_EQ(saved, (std::vector<int>{1, 1, 2, 3, 2})) << j.dump(1);
    EXPECT_EQ(Events(j, "levelStart").size(), 6u);
    EXPECT_TRUE(Events(j, "levelEnd").empty());  // moves end runs without a report
    const auto user = nlohmann::json::parse(StoredRecord(dir.path)["userData"].get<std::string>());
    EXPECT_EQ(user["levelIndex"], 2);
}

// Without the tester's switch the play screen has no developer buttons: the same taps
// where they would be do nothing.
TEST(GameFlowE2E, APlayersScreenHasNoDeveloperButtons) {
    if (engine::BuildInfo::DevelopmentBuild) GTEST_SKIP() << "a development build shows them from the start";
    TempDir dir;
    const auto report = dir.path / "report.json";
    const auto script = dir.path / "taps.jsonl";
    std::ofstream(script) << R"({"t": 0.5, "type": "tap", "x": 0.889, "y": 0.711, "unit": "norm"}
{"t": 1.0, "type": "tap", "x": 0.722, "y": 0.711, "unit": "norm"}
)";
    const WobbleRun r = RunWobble("--headless --quiet --seconds 2 --data-dir '" + dir.path.string() + "' --input '" +
                                  script.string() + "' --report '" + report.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(Events(ReadJsonFile(report), "levelMoveRequest").empty());
}

// The real cycle on the shipped courses: the shipped clearing script rides Level0 into its
// goal (cleared, index saved as 1); the next run starts at Level1, where the rider left
// alone runs off the course onto the kill ground: the death reloads the same level and
// the saved index stays 1.
TEST(GameFlowE2E, ClearAdvancesTheSavedIndexAndADeathKeepsIt) {
    TempDir dir;
    const std::string common = "--headless --quiet --data-dir '" + dir.path.string() + "'";
    const auto first = dir.path / "first.json";
    // Seeded as the script was recorded.
    const std::string clearing = std::string(WOBBLE_TEST_DATA) + "/Level0-clear.jsonl";
    WobbleRun r = RunWobble(common + " --seed 1 --seconds 16 --input '" + clearing + "' --report '" + first.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto a = ReadJsonFile(first);
    const auto ends = Events(a, "levelEnd");
    ASSERT_FALSE(ends.empty()) << a.dump(1);
    EXPECT_EQ(ends[0]["name"], "Level0");
    EXPECT_EQ(ends[0]["cleared"], true);
    const auto saved = Events(a, "levelIndexSaved");
    ASSERT_EQ(saved.size(), 1u) << a.dump(1);
    EXPECT_EQ(saved[0]["levelIndex"], 1);
    const auto user = nlohmann::json::parse(StoredRecord(dir.path)["userData"].get<std::string>());
    EXPECT_EQ(user["levelIndex"], 1);
    // The clear's time is Level0's best, saved with the progress.
    ASSERT_TRUE(user["bestTimes"].contains("Level0")) << user.dump();
    EXPECT_NEAR(user["bestTimes"]["Level0"].get<double>(), ends[0]["seconds"].get<double>(), 0.05);

    const auto second = dir.path / "second.json";
    r = RunWobble(common + " --seconds 14 --report '" + second.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto b = ReadJsonFile(second);
    const auto starts = Events(b, "levelStart");
    ASSERT_GE(starts.size(), 2u) << b.dump(1);
    EXPECT_EQ(starts[0]["name"], "Level1");
    EXPECT_EQ(starts[1]["name"], "Level1");  // retried, not advanced
    const auto deaths = Events(b, "death");
    ASSERT_FALSE(deaths.empty()) << b.dump(1);
    EXPECT_EQ(deaths[0]["cause"], "KillGround");
    EXPECT_EQ(Events(b, "levelEnd")[0]["cleared"], false);
    EXPECT_TRUE(Events(b, "levelIndexSaved").empty());
    EXPECT_EQ(nlohmann::json::parse(StoredRecord(dir.path)["userData"].get<std::string>())["levelIndex"], 1);
    EXPECT_EQ(b["counters"]["nonFiniteBodyStates"], 0);
}

// The first level teaches: the steering lesson shows first, and each lesson is learned
// by doing it (a held sideways drag, a pull down, a flick up) and saved; the next run of
// a teaching level shows none.
TEST(GameFlowE2E, ControlHintsTeachEachMoveOnceAndRememberIt) {
    TempDir dir;
    const auto report = dir.path / "report.json";
    const std::string lessons = std::string(WOBBLE_TEST_DATA) + "/Level0-lessons.jsonl";
    const std::string common = "--headless --quiet --seed 1 --level Level0 --data-dir '" + dir.path.string() +
                               "' --report '" + report.string() + "'";
    WobbleRun r = RunWobble(common + " --seconds 6 --input '" + lessons + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto j = ReadJsonFile(report);
    std::vector<std::string> shown, learned;
    for (const auto& e : Events(j, "hintShown")) shown.push_back(e["hint"]);
    for (const auto& e : Events(j, "hintLearned")) learned.push_back(e["hint"]);
    ASSERT_FALSE(shown.empty()) << j.dump(1);
    EXPECT_EQ(shown.front(), "steer");
    EXPECT_EQ(learned, (std::vector<std::string>{"steer", "push", "jump"})) << j.dump(1);
    const auto user = nlohmann::json::parse(StoredRecord(dir.path)["userData"].get<std::string>());
    EXPECT_EQ(user["hintsDone"], nlohmann::json::parse(R"(["steer", "push", "jump"])"));
    EXPECT_NE(r.output.find("the player has learned to jump"), std::string::npos) << r.output;

    r = RunWobble(common + " --seconds 3");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    j = ReadJsonFile(report);
    EXPECT_TRUE(Events(j, "hintShown").empty()) << j.dump(1);
}

// Esc pauses and QUIT ends the run there: the app stops after the frame, as a closed
// window would, and saves.
TEST(GameFlowE2E, EscapeThenQuitEndsTheRun) {
    TempDir dir;
    const auto script = dir.path / "quit.jsonl";
    std::ofstream(script) << R"({"t": 1.0, "type": "key_down", "key": "Escape"}
{"t": 1.1, "type": "key_up", "key": "Escape"}
{"t": 1.5, "type": "tap", "x": 0.5, "y": 0.349, "unit": "norm"}
)";
    const WobbleRun r = RunWobble("--headless --seconds 20 --data-dir '" + dir.path.string() + "' --input '" +
                                  script.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("paused"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("the player quits"), std::string::npos) << r.output;
    // The tap's release at 1.6 s ends it, long before the 20 s asked for.
    const size_t at = r.output.find(" frames, ");
    ASSERT_NE(at, std::string::npos) << r.output;
    const size_t from = r.output.rfind(' ', at - 1) + 1;
    EXPECT_LT(std::stoi(r.output.substr(from, at - from)), 120) << r.output;
    EXPECT_NE(StoredRecord(dir.path)["firstOpenTime"], "");
}
