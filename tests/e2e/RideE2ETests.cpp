// The game binary riding the shipped courses headless with the shipped input scripts
// (tests/data/<Level>-*.jsonl, found by tools/courses/find_scripts.py): every level is
// cleared by its script, a clear of Level0 advances the saved level, a run steered into
// an obstacle or off the course dies of the right cause and the level reloads.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "e2e/RunWobble.h"

namespace {

std::vector<nlohmann::json> Events(const nlohmann::json& report, const std::string& name) {
    std::vector<nlohmann::json> out;
    for (const auto& e : report["events"])
        if (e["event"] == name) out.push_back(e);
    return out;
}

std::string Script(const std::string& name) { return std::string(WOBBLE_TEST_DATA) + "/" + name; }

/// Runs the binary headless on one level (or the cycle when level is empty) with a script.
nlohmann::json Ride(const TempDir& dir, const std::string& level, const std::string& script, float seconds,
                    std::string* output = nullptr) {
    const auto report = dir.path / "report.json";
    // Seeded as the recordings were (tests/rider/RideScriptsTests.cpp).
    std::string args = "--headless --quiet --seed 1 --seconds " + std::to_string(seconds) + " --data-dir '" +
                       dir.path.string() + "' --report '" + report.string() + "' --input '" + Script(script) + "'";
    if (!level.empty()) args += " --level " + level;
    const WobbleRun r = RunWobble(args);
    if (output) *output = r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const nlohmann::json j = ReadJsonFile(report);
    ExpectNoLoggedProblems(j);
    return j;
}

/// World positions of a level's objects whose names start with prefix (the courses place
/// their pieces under unrotated parents, so positions add up).
std::vector<std::array<double, 3>> ObjectsOf(const std::string& level, const std::string& prefix) {
    std::ifstream in(std::string(WOBBLE_SOURCE_DIR) + "/assets/" + level + ".json");
    std::string text, line;
    while (std::getline(in, line))
        if (line.find("//") != 0) text += line + "\n";
    std::vector<std::array<double, 3>> out;
    std::function<void(const nlohmann::json&, std::array<double, 3>)> walk = [&](const nlohmann::json& n,
                                                                                 std::array<double, 3> o) {
        if (n.contains("position"))
            for (int i = 0; i < 3; ++i) o[static_cast<size_t>(i)] += n["position"][static_cast<size_t>(i)].get<double>();
        if (n.value("name", "").rfind(prefix, 0) == 0) out.push_back(o);
        if (n.contains("children"))
            for (const auto& c : n["children"]) walk(c, o);
    };
    walk(nlohmann::json::parse(text), {0, 0, 0});
    return out;
}

int SavedLevelIndex(const std::filesystem::path& dataDir) {
    const auto settings = ReadJsonFile(dataDir / "settings.json");
    const auto record =
        nlohmann::json::parse(settings.at("Ovelto.HyperCasual.SystemService.SaveData").get<std::string>());
    const std::string user = record.value("userData", "");
    if (user.empty()) return 0;
    return nlohmann::json::parse(user).value("levelIndex", 0);
}

}  // namespace

class RideE2EClear : public ::testing::TestWithParam<const char*> {};

TEST_P(RideE2EClear, TheLevelsScriptClearsIt) {
    const std::string level = GetParam();
    TempDir dir;
    std::string out;
    const auto report = Ride(dir, level, level + "-clear.jsonl", 45.0f, &out);
    const auto ends = Events(report, "levelEnd");
    ASSERT_FALSE(ends.empty()) << "the run never ended\n" << out;
    EXPECT_TRUE(ends[0]["cleared"].get<bool>()) << report.dump(1);
    EXPECT_EQ(ends[0]["name"], level);
    // Nobody died on the way to the goal.
    for (const auto& d : Events(report, "death"))
        EXPECT_GT(d["t"].get<double>(), ends[0]["t"].get<double>()) << d.dump();
    EXPECT_EQ(report["counters"]["nonFiniteBodyStates"], 0);
    RecordProperty("clearSeconds", std::to_string(ends[0]["seconds"].get<double>()));
    std::printf("%s cleared in %.2f s\n", level.c_str(), ends[0]["seconds"].get<double>());
}

INSTANTIATE_TEST_SUITE_P(Courses, RideE2EClear, ::testing::Values("Level0", "Level1", "Level2", "Level3", "Level4"),
                         [](const auto& info) { return std::string(info.param); });

TEST(RideE2E, ClearingLevelZeroShowsTheBannerAndAdvancesTheSavedLevel) {
    TempDir dir;
    // The level cycle from a fresh start: Level0 first.
    const auto report = Ride(dir, "", "Level0-clear.jsonl", 16.0f);
    const auto ends = Events(report, "levelEnd");
    ASSERT_FALSE(ends.empty());
    EXPECT_TRUE(ends[0]["cleared"].get<bool>());
    EXPECT_EQ(ends[0]["name"], "Level0");
    const auto saves = Events(report, "levelIndexSaved");
    ASSERT_FALSE(saves.empty());
    EXPECT_EQ(saves[0]["levelIndex"], 1);
    // The next level loads after the wait with the banner.
    const auto starts = Events(report, "levelStart");
    ASSERT_GE(starts.size(), 2u);
    EXPECT_EQ(starts[1]["name"], "Level1");
    EXPECT_GE(starts[1]["t"].get<double>() - ends[0]["t"].get<double>(), 3.0);
    EXPECT_EQ(SavedLevelIndex(dir.path), 1);
}

TEST(RideE2E, SteeringIntoAPillarDiesAndTheLevelReloadsAfterTheRetryDelay) {
    TempDir dir;
    std::string output;
    const auto report = Ride(dir, "Level3", "Level3-crash.jsonl", 14.0f, &output);
    const auto deaths = Events(report, "death");
    ASSERT_FALSE(deaths.empty()) << report.dump(1);
    const std::string cause = deaths[0]["cause"];
    EXPECT_TRUE(cause == "ImpulseDeathBone" || cause == "Contact") << cause;
    EXPECT_FALSE(deaths[0]["bone"].get<std::string>().empty());
    // It died at a pillar: within a metre and a half of one, across the ground.
    double nearest = 1e9;
    for (const auto& p : ObjectsOf("Level3", "Pillar")) {
        const double dx = p[0] - deaths[0]["position"][0].get<double>(), dz = p[2] - deaths[0]["position"][2].get<double>();
        nearest = std::min(nearest, std::sqrt(dx * dx + dz * dz));
    }
    EXPECT_LT(nearest, 1.5) << deaths[0].dump();
    const auto ends = Events(report, "levelEnd");
    ASSERT_FALSE(ends.empty());
    EXPECT_FALSE(ends[0]["cleared"].get<bool>());
    // The run ends 3 s (the retry delay) after the death, and the same level loads again.
    EXPECT_NEAR(ends[0]["t"].get<double>() - deaths[0]["t"].get<double>(), 3.0, 0.1);
    const auto starts = Events(report, "levelStart");
    ASSERT_GE(starts.size(), 2u);
    EXPECT_EQ(starts[1]["name"], "Level3");
    EXPECT_TRUE(Events(report, "levelIndexSaved").empty());
    EXPECT_EQ(SavedLevelIndex(dir.path), 0);
    // The run's story, printed at the end, tells the same.
    EXPECT_NE(output.find("the rider dies: " + cause + " (" + deaths[0]["bone"].get<std::string>() + ")"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("Level3 failed after"), std::string::npos) << output;
}

TEST(RideE2E, LeavingTheCourseDiesOnTheKillGround) {
    TempDir dir;
    const auto report = Ride(dir, "Level0", "Level0-offcourse.jsonl", 12.0f);
    const auto deaths = Events(report, "death");
    ASSERT_FALSE(deaths.empty()) << report.dump(1);
    EXPECT_EQ(deaths[0]["cause"], "KillGround");
    EXPECT_EQ(deaths[0]["description"], "KillGround レイヤーの地面に接触");
    EXPECT_EQ(SavedLevelIndex(dir.path), 0);
}
