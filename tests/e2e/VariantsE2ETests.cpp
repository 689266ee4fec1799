// The game binary playing Level0 headless with the board variants of the level's switcher
// (wobble --variant N): every variant clears it with its shipped ride (a ride of the
// human-model thumb, tests/data/Level0-v<N>-clear.jsonl), none with the finger held down
// and never moved (the course swings right), and without the option the skater rides.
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
    // Counted for every rider, not only the skater.
    EXPECT_EQ(report["counters"]["nonFiniteBodyStates"], 0) << report["counters"].dump();
}

/// A script that presses at the centre and drags hard to the left edge, off the course.
std::string SteerOffScript(const TempDir& dir) {
    const auto path = dir.path / "off.jsonl";
    std::ofstream out(path);
    out << "{\"t\":0.0,\"type\":\"screen\",\"width\":540,\"height\":960}\n"
        << "{\"t\":0.5,\"type\":\"drag\",\"from\":[270,480],\"to\":[0,480],\"duration\":0.3,\"release\":false}\n";
    return path.string();
}

}  // namespace

TEST(VariantsE2E, EveryVariantClearsLevel0WithItsRideAndNotWithTheFingerHeldStill) {
    for (int variant = 1; variant <= 4; ++variant) {
        SCOPED_TRACE("variant " + std::to_string(variant));
        TempDir dir;
        const std::string ride = std::string(WOBBLE_TEST_DATA) + "/Level0-v" + std::to_string(variant) + "-clear.jsonl";
        const auto report = RideLevel0(dir, ride, variant, 18.0f);
        EXPECT_EQ(Events(report, "levelStart")[0]["variant"], variant);
        ExpectClearedWithoutDeath(report);
        EXPECT_LT(Events(report, "levelEnd")[0]["seconds"].get<double>(), 16.0);
        // Holding on drives the board straight on, off the bend.
        TempDir held;
        const auto still = RideLevel0(held, HoldScript(held), variant, 18.0f);
        const auto ends = Events(still, "levelEnd");
        for (const auto& e : ends) EXPECT_FALSE(e["cleared"].get<bool>()) << e.dump();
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

// A failed run of any board says how it died: the ball and the flat board used to end
// their runs with no death in the report.
TEST(VariantsE2E, EveryFailedRunOfABoardHasADeathWithItsCause) {
    for (int variant = 1; variant <= 4; ++variant) {
        SCOPED_TRACE("variant " + std::to_string(variant));
        TempDir dir;
        const auto report = RideLevel0(dir, SteerOffScript(dir), variant, 12.0f);
        const auto ends = Events(report, "levelEnd");
        ASSERT_FALSE(ends.empty()) << report.dump(1);
        ASSERT_FALSE(ends[0]["cleared"].get<bool>()) << "the drag off the course did not fail the run";
        const auto deaths = Events(report, "death");
        ASSERT_FALSE(deaths.empty()) << report.dump(1);
        EXPECT_LT(deaths[0]["t"].get<double>(), ends[0]["t"].get<double>());
        EXPECT_FALSE(deaths[0]["cause"].get<std::string>().empty());
    }
}

TEST(VariantsE2E, ANegativeVariantIsACommandLineError) {
    const WobbleRun r = RunWobble("--headless --variant -1 --frames 1");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("--variant"), std::string::npos) << r.output;
}
