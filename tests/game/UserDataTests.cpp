// The game's saved record: best times, hints, volume and quality, and what a damaged
// record keeps.
#include "game/UserData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

TEST(UserData, AClearIsANewBestOnlyWhenFaster) {
    UserData d;
    EXPECT_LT(d.BestTime("Level0"), 0.0f);
    EXPECT_TRUE(d.RecordClear("Level0", 20.0f));   // the first clear is a best
    EXPECT_FALSE(d.RecordClear("Level0", 21.0f));  // slower
    EXPECT_FALSE(d.RecordClear("Level0", 20.0f));  // as fast: no new best
    EXPECT_TRUE(d.RecordClear("Level0", 19.5f));
    EXPECT_FLOAT_EQ(d.BestTime("Level0"), 19.5f);
    EXPECT_LT(d.BestTime("Level1"), 0.0f);         // per level
    // Times that cannot be real are never recorded.
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
        EXPECT_FALSE(d.RecordClear("Level0", bad)) << bad;
    EXPECT_FALSE(d.RecordClear("", 5.0f));
    EXPECT_FLOAT_EQ(d.BestTime("Level0"), 19.5f);
}

TEST(UserData, AnOldRecordReadsWithDefaults) {
    const UserData d = nlohmann::json::parse(R"({"levelIndex": 3})").get<UserData>();
    EXPECT_EQ(d.levelIndex, 3);
    EXPECT_TRUE(d.bestTimes.empty());
    EXPECT_FALSE(d.HintDone(ControlHint::Steer));
    EXPECT_FLOAT_EQ(d.soundVolume, 1.0f);
    EXPECT_EQ(d.quality, QualitySetting::Auto);
}

// One bad value keeps its default with a warning; nothing else is lost.
TEST(UserData, BadValuesKeepTheirDefaultsAndLoseNothingElse) {
    engine::LogCapture log;
    const UserData d = nlohmann::json::parse(R"({
        "levelIndex": 2,
        "bestTimes": {"Level0": 12.5, "Level1": -4, "Level2": "fast", "Level3": 0},
        "hintsDone": ["jump", "fly", 7],
        "soundVolume": 3.5,
        "quality": "ultra"})").get<UserData>();
    EXPECT_EQ(d.levelIndex, 2);
    EXPECT_EQ(d.bestTimes.size(), 1u);
    EXPECT_FLOAT_EQ(d.BestTime("Level0"), 12.5f);
    EXPECT_TRUE(d.HintDone(ControlHint::Jump));
    EXPECT_FALSE(d.HintDone(ControlHint::Push));
    EXPECT_FLOAT_EQ(d.soundVolume, 1.0f);  // clamped into 0..1
    EXPECT_EQ(d.quality, QualitySetting::Auto);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "bestTimes.Level2"));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "quality"));
    const UserData e = nlohmann::json::parse(R"({"bestTimes": [1, 2], "soundVolume": "loud"})").get<UserData>();
    EXPECT_TRUE(e.bestTimes.empty());
    EXPECT_FLOAT_EQ(e.soundVolume, 1.0f);
    // The level index is what the record is for: a wrong type makes it unreadable.
    EXPECT_THROW(nlohmann::json::parse(R"({"levelIndex": "two"})").get<UserData>(), std::invalid_argument);
}

TEST(UserData, WritesAndReadsBackEveryField) {
    UserData d;
    d.levelIndex = -1;
    d.RecordClear("Level4", 61.75f);
    d.SetHintDone(ControlHint::Steer);
    d.SetHintDone(ControlHint::Jump);
    d.soundVolume = 0.55f;
    d.quality = QualitySetting::Low;
    const nlohmann::json j = d;
    EXPECT_EQ(j, nlohmann::json::parse(R"({"levelIndex": -1, "bestTimes": {"Level4": 61.75},
                                           "hintsDone": ["steer", "jump"], "soundVolume": 0.55, "quality": "low"})"));
    const UserData back = j.get<UserData>();
    EXPECT_FLOAT_EQ(back.BestTime("Level4"), 61.75f);
    EXPECT_TRUE(back.HintDone(ControlHint::Steer));
    EXPECT_FALSE(back.HintDone(ControlHint::Push));
    EXPECT_TRUE(back.HintDone(ControlHint::Jump));
    EXPECT_FLOAT_EQ(back.soundVolume, 0.55f);
    EXPECT_EQ(back.quality, QualitySetting::Low);
}
