/*
 * Pins the numbers, report names and descriptions of DeathCause, so that renumbering or rewording
 * a tested value fails here. Describe and DeathCauseName both have to cope with integers that
 * match no enumerator, which the tests produce with a cast.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/DeathCause.h"

TEST(DeathCause, EveryValueHasItsFixedText) {
    // 12 is the first number past the last cause and shares the text of 0, as do -1 and the
    // largest int.
    const struct {
        int value;
        const char* text;
    } cases[] = {
        {0, "原因不明"},
        {1, "死亡ボーンが衝撃閾値を超えて激突"},
        {2, "死亡ボーンが他オブジェクトに接触"},
        {3, "死亡対象パーツの関節が破断"},
        {4, "KillGround レイヤーの地面に接触"},
        {5, "KillZone に接触"},
        {6, "即死キューブに接触"},
        {7, "キューブに一定時間接触"},
        {8, "両脚の関節が破断してボードから脱離"},
        {9, "本体がボードから一定距離離脱"},
        {10, "落下死（落下死亡 Y を下回った）"},
        {11, "強制キル（デバッグ/サンプル）"},
        {12, "原因不明"},
        {-1, "原因不明"},
        {2147483647, "原因不明"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(Describe(static_cast<DeathCause>(c.value))), c.text) << "value " << c.value;
}

TEST(DeathCause, ValuesAreFixed32BitNumbers) {
    static_assert(sizeof(DeathCause) == 4);
    EXPECT_EQ(static_cast<int>(DeathCause::KillGround), 4);
    EXPECT_EQ(static_cast<int>(DeathCause::KillZone), 5);
    EXPECT_EQ(static_cast<int>(DeathCause::ForceKill), 11);
}

TEST(DeathCause, NamesForReports) {
    EXPECT_STREQ(DeathCauseName(DeathCause::ImpulseDeathBone), "ImpulseDeathBone");
    EXPECT_STREQ(DeathCauseName(DeathCause::KillGround), "KillGround");
    EXPECT_STREQ(DeathCauseName(DeathCause::ForceKill), "ForceKill");
    EXPECT_STREQ(DeathCauseName(DeathCause::Unknown), "Unknown");
    // An unlisted number gets the name of Unknown, not a null pointer.
    EXPECT_STREQ(DeathCauseName(static_cast<DeathCause>(42)), "Unknown");
}
