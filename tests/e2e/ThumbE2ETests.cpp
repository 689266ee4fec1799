// The human-model thumb riding the game binary (wobble --thumb, --thumb-table): every level
// of the game's levelNames is ridden by a few thumbs and must be cleared by most of them and
// never with no input at all, the first levels on every rider variant too; a thumb's ride
// replays from its recording. This is the check that a course (or a change to the rider)
// has not become unrideable for a person: the full table (20 thumbs a level) is in
// docs/thumb.md.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/RunWobble.h"

namespace {

nlohmann::json Table(const TempDir& dir, const std::string& extra) {
    const auto report = dir.path / "table.json";
    const WobbleRun r = RunWobble("--thumb-table --thumb-seeds 3 --jobs 2 --report '" + report.string() + "' " + extra);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return ReadJsonFile(report);
}

/// Each row of the table cleared by at least two of its three thumbs and not without input.
void ExpectRideable(const nlohmann::json& table) {
    for (const auto& row : table["rows"]) {
        const std::string what = row["level"].get<std::string>() + " on variant " + std::to_string(row["variant"].get<int>());
        EXPECT_EQ(row["rides"], 3) << what;
        EXPECT_GE(row["cleared"].get<int>(), 2) << what << ": " << row.dump(1);
        EXPECT_FALSE(row["clearsWithoutInput"].get<bool>()) << what << " is cleared with no input at all";
    }
}

}  // namespace

TEST(ThumbE2E, EveryLevelIsClearedByMostThumbsAndNoneWithoutInput) {
    TempDir dir;
    const auto clears = dir.path / "clears";
    const nlohmann::json table = Table(dir, "--thumb-clears '" + clears.string() + "'");
    // Every level of the game is in the table (the table reads levelNames itself).
    ASSERT_GE(table["rows"].size(), 10u);
    EXPECT_EQ(table["rows"][0]["level"], "Level0");
    EXPECT_EQ(table["sigmaPixels"], 6.0);
    EXPECT_EQ(table["holdSeconds"].get<double>(), 0.4f);
    ExpectRideable(table);
    // Each level's first clearing ride was kept as a script.
    for (const auto& row : table["rows"])
        EXPECT_TRUE(std::filesystem::exists(clears / (row["level"].get<std::string>() + "-clear.jsonl"))) << row["level"];
}

TEST(ThumbE2E, TheFirstLevelsAreClearedOnEveryRiderVariant) {
    TempDir dir;
    const nlohmann::json table = Table(dir, "--thumb-levels Level0,Level1,Level2 --thumb-variants 1,2,3,4");
    ASSERT_EQ(table["rows"].size(), 12u);
    ExpectRideable(table);
}

TEST(ThumbE2E, AThumbsRideReplaysFromItsRecording) {
    TempDir dir;
    const auto record = dir.path / "ride.jsonl", first = dir.path / "thumb.json", second = dir.path / "replay.json";
    const WobbleRun ride = RunWobble("--headless --quiet --seed 1 --level Level1 --thumb --thumb-seed 2 --seconds 60 --data-dir '" +
                                     (dir.path / "a").string() + "' --record '" + record.string() + "' --report '" +
                                     first.string() + "'");
    ASSERT_EQ(ride.exitCode, 0) << ride.output;
    EXPECT_NE(ride.output.find("wobble: thumb (sigma 6.0 px, hold 0.40 s) on Level1, skater: "), std::string::npos)
        << ride.output;
    const nlohmann::json thumb = ReadJsonFile(first)["thumb"];
    ASSERT_TRUE(thumb["ended"].get<bool>());
    const WobbleRun replay = RunWobble("--headless --quiet --seed 1 --level Level1 --seconds 40 --data-dir '" +
                                       (dir.path / "b").string() + "' --input '" + record.string() + "' --report '" +
                                       second.string() + "'");
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    // The same run: the level ends the same way at the same time.
    const nlohmann::json report = ReadJsonFile(second);
    bool found = false;
    for (const auto& e : report["events"]) {
        if (thumb["cleared"].get<bool>() && e["event"] == "levelEnd") {
            EXPECT_TRUE(e["cleared"].get<bool>());
            EXPECT_NEAR(e["seconds"].get<double>(), thumb["seconds"].get<double>(), 0.05);
            found = true;
            break;
        }
        if (!thumb["cleared"].get<bool>() && e["event"] == "death") {
            EXPECT_EQ(e["cause"], thumb["cause"]);
            found = true;
            break;
        }
    }
    EXPECT_TRUE(found) << report.dump(1);
}

TEST(ThumbE2E, ABadThumbSettingIsRefusedWithItsName) {
    const WobbleRun r = RunWobble("--headless --quiet --level Level0 --thumb --thumb-set holdSecs=0.5 --seconds 1");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("no thumb setting called 'holdSecs'"), std::string::npos) << r.output;
}
