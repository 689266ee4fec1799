// The game binary riding the shipped courses headless with the shipped input scripts
// (tests/data/<Level>-*.jsonl): every level of the game's levelNames is cleared by its
// clearing script (a ride of the human-model thumb, `wobble --thumb-table --thumb-clears`),
// a clear of Level0 advances the saved level, a run steered into an obstacle or off the
// course dies of the right cause and the level reloads.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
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

/// levelNames of the driver in the packaged game scene, read as the game reads it.
std::vector<std::string> LevelNames() {
    std::ifstream in(std::string(WOBBLE_SOURCE_DIR) + "/assets/GameScene.json");
    std::stringstream ss;
    ss << in.rdbuf();
    const nlohmann::json doc = nlohmann::json::parse(ss.str(), nullptr, true, /*ignore_comments=*/true);
    std::vector<std::string> names;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& n) {
        if (!n.is_object()) return;
        for (const auto& c : n.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "Main" && c.contains("fields"))
                for (const auto& name : c["fields"].value("levelNames", nlohmann::json::array()))
                    names.push_back(name.get<std::string>());
        for (const auto& child : n.value("children", nlohmann::json::array())) walk(child);
    };
    walk(doc);
    return names;
}

/// The road sections of a level (CourseTrack centre lines, in order) as written in its template.
std::vector<std::vector<std::array<double, 3>>> RoadSections(const std::string& level) {
    std::ifstream in(std::string(WOBBLE_SOURCE_DIR) + "/assets/" + level + ".json");
    std::stringstream ss;
    ss << in.rdbuf();
    const nlohmann::json doc = nlohmann::json::parse(ss.str(), nullptr, true, /*ignore_comments=*/true);
    std::vector<std::vector<std::array<double, 3>>> out;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& n) {
        if (!n.is_object()) return;
        for (const auto& c : n.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "CourseTrack") {
                out.emplace_back();
                for (const auto& p : c["fields"]["centerLine"])
                    out.back().push_back({p[0].get<double>(), p[1].get<double>(), p[2].get<double>()});
            }
        for (const auto& child : n.value("children", nlohmann::json::array())) walk(child);
    };
    walk(doc);
    return out;
}

/// What a script's finger does, read as a person's gestures: each press, lift and slide
/// to a new drag is one change (a press and the slide it starts are one); a crouch is a
/// drag down past the crouch line (0.05 of the height beyond the 30 px dead zone), a jump
/// the finger coming back up out of a crouch while still down.
struct Gestures {
    std::vector<double> changes;
    int crouches = 0, jumps = 0;
};

Gestures ReadGestures(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    Gestures g;
    double lastMove = -1.0, height = 960.0, pressY = 0.0;
    bool down = false, crouched = false;
    auto change = [&](double t) {
        if (g.changes.empty() || t - g.changes.back() > 0.02) g.changes.push_back(t);
    };
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const nlohmann::json e = nlohmann::json::parse(line);
        const std::string type = e["type"];
        const double t = e["t"].get<double>();
        if (type == "screen") height = e["height"].get<double>();
        if (type == "down" || type == "up") {
            change(t);
            down = type == "down";
            if (down) pressY = e["y"].get<double>();
            crouched = false;
            lastMove = -1.0;
        } else if (type == "move" && down) {
            if (lastMove < 0.0 || t - lastMove > 0.034) change(t);
            lastMove = t;
            const double dy = e["y"].get<double>() - pressY;
            if (!crouched && dy < -(30.0 + 0.05 * height)) {
                crouched = true;
                ++g.crouches;
            } else if (crouched && dy > -(30.0 + 0.05 * height)) {
                crouched = false;
                ++g.jumps;
            }
        }
    }
    return g;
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

class RideE2EClear : public ::testing::TestWithParam<std::string> {};

TEST(RideE2E, TheGameListsLevels) { EXPECT_GE(LevelNames().size(), 10u); }

TEST_P(RideE2EClear, TheLevelsScriptClearsIt) {
    const std::string level = GetParam();
    ASSERT_TRUE(std::filesystem::exists(Script(level + "-clear.jsonl")))
        << level << " is in levelNames but has no clearing script tests/data/" << level
        << "-clear.jsonl (record one: wobble --thumb-table --thumb-levels " << level << " --thumb-clears DIR)";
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

// A clearing script is a person's ride: at most five changes of the drag a second, and the
// moves its course asks for: a jump out of a crouch for every gap between road sections, a
// crouch where the road climbs a hill too steep for the board's own push.
TEST_P(RideE2EClear, TheLevelsScriptIsAPersonsRide) {
    const std::string level = GetParam();
    const Gestures g = ReadGestures(Script(level + "-clear.jsonl"));
    ASSERT_FALSE(g.changes.empty());
    for (double t0 : g.changes) {
        int n = 0;
        for (double t : g.changes) n += (t >= t0 && t < t0 + 1.0) ? 1 : 0;
        EXPECT_LE(n, 5) << level << ": " << n << " changes in the second from " << t0;
    }
    const auto sections = RoadSections(level);
    ASSERT_FALSE(sections.empty());
    double steepest = 0.0;
    for (const auto& sec : sections)
        for (size_t i = 1; i < sec.size(); ++i) {
            const double run = std::hypot(sec[i][0] - sec[i - 1][0], sec[i][2] - sec[i - 1][2]);
            if (run > 1e-6) steepest = std::max(steepest, std::atan2(sec[i][1] - sec[i - 1][1], run) * 57.29578);
        }
    EXPECT_GE(g.jumps, static_cast<int>(sections.size()) - 1) << level << " has " << sections.size() - 1 << " gaps";
    if (steepest > 18.0) {
        EXPECT_GE(g.crouches, 1) << level << " climbs at " << steepest << " degrees";
    }
}

INSTANTIATE_TEST_SUITE_P(Courses, RideE2EClear, ::testing::ValuesIn(LevelNames()),
                         [](const auto& info) { return info.param; });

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
    // Level7 is the pillar slalom.
    const auto report = Ride(dir, "Level7", "Level7-crash.jsonl", 14.0f, &output);
    const auto deaths = Events(report, "death");
    ASSERT_FALSE(deaths.empty()) << report.dump(1);
    const std::string cause = deaths[0]["cause"];
    EXPECT_TRUE(cause == "ImpulseDeathBone" || cause == "Contact") << cause;
    EXPECT_FALSE(deaths[0]["bone"].get<std::string>().empty());
    // It died at a pillar: within a metre and a half of one, across the ground.
    double nearest = 1e9;
    for (const auto& p : ObjectsOf("Level7", "Pillar")) {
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
    EXPECT_EQ(starts[1]["name"], "Level7");
    EXPECT_TRUE(Events(report, "levelIndexSaved").empty());
    EXPECT_EQ(SavedLevelIndex(dir.path), 0);
    // The run's story, printed at the end, tells the same.
    EXPECT_NE(output.find("the rider dies: " + cause + " (" + deaths[0]["bone"].get<std::string>() + ")"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("Level7 failed after"), std::string::npos) << output;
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
