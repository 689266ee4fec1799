// The HUD's clock and level number.
#include "game/GameHud.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(GameHud, ClockReadsMinutesSecondsAndHundredths) {
    EXPECT_EQ(GameHud::FormatTime(0.0f), "0:00.00");
    EXPECT_EQ(GameHud::FormatTime(2.0f), "0:02.00");
    EXPECT_EQ(GameHud::FormatTime(12.349f), "0:12.34");   // cut, never ahead of the run
    EXPECT_EQ(GameHud::FormatTime(59.999f), "0:59.99");
    EXPECT_EQ(GameHud::FormatTime(61.5f), "1:01.50");
    EXPECT_EQ(GameHud::FormatTime(725.25f), "12:05.25");
    EXPECT_EQ(GameHud::FormatTime(-1.0f), "-:--.--");
    EXPECT_EQ(GameHud::FormatTime(NAN), "-:--.--");
    EXPECT_EQ(GameHud::FormatTime(INFINITY), "-:--.--");
}

TEST(GameHud, LevelNumberCountsOnAndWrapsNegativeIndices) {
    EXPECT_EQ(GameHud::LevelNumber(0, 5), 1);
    EXPECT_EQ(GameHud::LevelNumber(7, 5), 8);   // the count goes on past the cycle
    EXPECT_EQ(GameHud::LevelNumber(-1, 5), 5);  // "previous" from the first level
    EXPECT_EQ(GameHud::LevelNumber(-6, 5), 5);
}
