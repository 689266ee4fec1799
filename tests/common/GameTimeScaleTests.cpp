// The game's time scale as the product of its parts' factors: none overwrites another's.
#include "common/GameTimeScale.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Time.h"

namespace {
class GameTimeScaleTest : public ::testing::Test {
protected:
    void SetUp() override { GameTimeScale::Reset(); }
    void TearDown() override { GameTimeScale::Reset(); }
};
}  // namespace

TEST_F(GameTimeScaleTest, ThePartsFactorsMultiplyAndEachClearsOnlyItsOwn) {
    EXPECT_FLOAT_EQ(GameTimeScale::Effective(), 1.0f);
    GameTimeScale::Set(GameTimeScale::Crash, 0.25f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.25f);
    GameTimeScale::Set(GameTimeScale::Pause, 0.0f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    GameTimeScale::Set(GameTimeScale::Crash, 0.5f);  // the crash eases on under the pause
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    GameTimeScale::Clear(GameTimeScale::Pause);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.5f);  // back into what is left of the crash
    EXPECT_FLOAT_EQ(GameTimeScale::Factor(GameTimeScale::Pause), 1.0f);
    GameTimeScale::Clear(GameTimeScale::Crash);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    GameTimeScale::Clear("nobody");  // nothing to clear
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(GameTimeScaleTest, NegativeAndNotANumberStopTime) {
    GameTimeScale::Set("a", -3.0f);
    EXPECT_FLOAT_EQ(GameTimeScale::Factor("a"), 0.0f);
    GameTimeScale::Set("a", std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(GameTimeScale::Factor("a"), 0.0f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
}
