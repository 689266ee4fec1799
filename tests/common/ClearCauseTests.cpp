/*
 * Checks the text that Describe returns for each ClearCause number from 0 to 7, and that -1, just
 * below that range, gets the same text as 7 instead of failing.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/ClearCause.h"

TEST(ClearCause, EveryValueHasItsFixedText) {
    const struct {
        int value;
        const char* text;
    } cases[] = {
        {0, "GoalArea がプレイヤー本体を検出"},
        {1, "GoalArea が PlayerBoard を検出"},
        {2, "PlayerCubeBoard(v1.1.5) がゴール接触を検出"},
        {3, "PlayerCubeBoard(v1.2) がゴール接触を検出"},
        {4, "PlayerBoard がゴール接触を検出"},
        {5, "PlayerBallBoard がゴール接触を検出"},
        {6, "デバッグ操作による強制クリア"},
        {7, "経路不明"},
        {-1, "経路不明"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(Describe(static_cast<ClearCause>(c.value))), c.text) << "value " << c.value;
    // A different size fails the build itself, before a test can run.
    static_assert(sizeof(ClearCause) == 4);
}
