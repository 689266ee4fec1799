// The game binary playing Level0 headless with the board variants of the level's switcher
// (wobble --variant N): the hovering cube board clears it with its shipped ride, every
// variant clears it with the finger held down, and without the option the skater rides.
#include <gtest/gtest.h>

#include <fstream>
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

/// Runs Level0 headless with a script; variant < 0 leaves the option out.
nlohmann::json RideLevel0(const TempDir& dir, const std::string& script, int variant, float seconds) {
    const auto report = dir.path / "report.json";
    std::string args = "--headless --quiet --seed 1 --level Level0 --seconds " + std::to_string(seconds) +
                       " --data-dir '" + dir.path.string() + "' --report '" + report.string() + "' --input '" + script + "'";
    if (variant >= 0) args += " --variant " + std::to_string(variant);
    const WobbleRun r = RunWobble(args);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return ReadJsonFile(report);
}

/// A script that presses at the centre after half a second and holds.
std::string HoldScript(const TempDir& dir) {
    const auto path = dir.path / "hold.jsonl";
    std::ofstream out(path);
    out << "{\"t\":0.0,\"type\":\"screen\",\"width\":540,\"height\":960}\n"
        << "{\"t\":0.5,\"type\":\"down\",\"id\":0,\"x\":270,\"y\":480}\n";
    return path.string();
}

void ExpectClearedWithoutDeath(const nlohmann::json& report) {
    const auto ends = Events(report, "levelEnd");
    ASSERT_FALSE(ends.empty()) << report.dump(1);
    EXPECT_TRUE(ends[0]["cleared"].get<bool>()) << report.dump(1);
    EXPECT_EQ(ends[0]["name"], "Level0");
    for (const auto& d : Events(report, "death")) EXPECT_GT(d["t"].get<double>(), ends[0]["t"].get<double>()) << d.dump();
}

}  // namespace

TEST(VariantsE2E, TheCubeBoardsRideClearsLevel0) {
    TempDir dir;
    const auto report =
        RideLevel0(dir, std::string(WOBBLE_TEST_DATA) + "/Level0-cubeboard-clear.jsonl", 2, 16.0f);
    const auto starts = Events(report, "levelStart");
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(starts[0]["variant"], 2);
    ExpectClearedWithoutDeath(report);
    EXPECT_LT(Events(report, "levelEnd")[0]["seconds"].get<double>(), 14.0);
}

TEST(VariantsE2E, EveryVariantClearsLevel0WithTheFingerHeld) {
    for (int variant = 1; variant <= 4; ++variant) {
        SCOPED_TRACE("variant " + std::to_string(variant));
        TempDir dir;
        const auto report = RideLevel0(dir, HoldScript(dir), variant, 18.0f);
        EXPECT_EQ(Events(report, "levelStart")[0]["variant"], variant);
        ExpectClearedWithoutDeath(report);
    }
}

// Without the option the skater rides; a variant the level does not have is refused
// (the driver would play its last one), naming the variants there are.
TEST(VariantsE2E, TheSkaterRidesWithoutTheOptionAndAnIndexPastTheListIsRefused) {
    TempDir dir;
    const auto skater = RideLevel0(dir, HoldScript(dir), -1, 2.0f);
    EXPECT_EQ(Events(skater, "levelStart")[0]["variant"], 0);
    TempDir other;
    const WobbleRun r = RunWobble("--headless --quiet --level Level0 --frames 5 --variant 9 --data-dir '" +
                                  other.path.string() + "'");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("--variant: '9' is not a rider of Level0, which has variants 0 to 4"), std::string::npos)
        << r.output;
}

TEST(VariantsE2E, ANegativeVariantIsACommandLineError) {
    const WobbleRun r = RunWobble("--headless --variant -1 --frames 1");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("--variant"), std::string::npos) << r.output;
}
