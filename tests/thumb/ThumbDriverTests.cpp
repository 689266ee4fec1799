// The thumb on the game: it plays a real level through the input like a finger (its
// recordings replay: tests/e2e/ThumbE2ETests.cpp), and the game's level list is read from
// the game scene.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Random.h"
#include "engine/input/InputRecorder.h"
#include "engine/platform/FrameLoop.h"
#include "rider/RideWorld.h"
#include "thumb/ThumbDriver.h"
#include "thumb/ThumbLevelList.h"

namespace {

class ThumbDriverRide : public testsupport::RideWorld {
protected:
    /// Plays level with a thumb of this seed until its run ends (or 60 s), recording the
    /// input to record when given.
    ThumbOutcome RideWithThumb(const std::string& level, uint64_t seed, const ThumbSettings& settings,
                               const std::filesystem::path& record = {}) {
        engine::Random::InitState(1);  // as `wobble --seed 1`
        BuildGame(level, false);
        ThumbDriver thumb(settings, seed);
        std::unique_ptr<engine::InputRecorder> recorder;
        if (!record.empty()) recorder = std::make_unique<engine::InputRecorder>(record);
        engine::FrameLoop loop;
        loop.Stages().input = [&] {
            InputFeed().BeginFrame();
            thumb.Feed(scene, InputFeed(), engine::Time::UnscaledTime());
            if (recorder) recorder->RecordFrame(engine::Time::UnscaledTime(), InputFeed());
        };
        for (int i = 0; i < 60 * 60 && !thumb.Finished(); ++i) loop.Step(FrameSeconds);
        // One more frame, so that the recording ends with the finger lifted.
        loop.Step(FrameSeconds);
        return thumb.Outcome();
    }
};

}  // namespace

TEST_F(ThumbDriverRide, ClearsTheFirstLevelAndNotWithItsHandsOff) {
    const ThumbOutcome o = RideWithThumb("Level0", 1, ThumbSettings{});
    EXPECT_TRUE(o.ended);
    EXPECT_TRUE(o.cleared) << "died: " << o.cause << " at " << o.reached << " m";
    EXPECT_EQ(o.level, "Level0");
    EXPECT_EQ(o.rider, "skater");
    EXPECT_GT(o.reached, o.courseLength - 5.0f);
    // A person's pace: a few changes a second at most over the ride.
    EXPECT_GT(o.changes, 5);
    EXPECT_LE(o.changes, static_cast<int>(o.seconds * 5.0f));
}

class ThumbHandsOff : public ThumbDriverRide {};

TEST_F(ThumbHandsOff, LevelZeroIsNotClearedWithoutInput) {
    ThumbSettings off;
    off.handsOff = true;
    const ThumbOutcome o = RideWithThumb("Level0", 1, off);
    EXPECT_TRUE(o.ended);
    EXPECT_FALSE(o.cleared);
    EXPECT_TRUE(o.died);
    EXPECT_EQ(o.changes, 0);
}

TEST(ThumbLevelList, ReadsTheGamesLevelsInOrder) {
    std::string error;
    const std::vector<std::string> names = ThumbLevelList::Read(&error);
    ASSERT_GE(names.size(), 10u) << error;
    EXPECT_EQ(names.front(), "Level0");
    EXPECT_EQ(names[1], "Level1");
}

TEST(ThumbOutcome, RoundTripsThroughJson) {
    ThumbOutcome o;
    o.ended = o.died = true;
    o.cause = "KillGround";
    o.seconds = 7.5f;
    o.reached = 88.0f;
    o.courseLength = 160.0f;
    o.level = "Level5";
    o.rider = "ball board";
    o.changes = 31;
    o.crouches = 2;
    o.jumps = 1;
    const ThumbOutcome back = ThumbOutcome::FromJson(o.ToJson());
    EXPECT_EQ(back.ToJson(), o.ToJson());
    EXPECT_FALSE(ThumbOutcome::FromJson(nlohmann::json::object()).ended);
}
