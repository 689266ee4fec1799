// This game's AB tests: the registered entries and what the game reads from them.
#include "services/WobblejackAbTests.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

using namespace Ovelto::HyperCasual;

TEST(WobblejackAbTestsTest, ThreeTestsBehindAnEmptyVariantSlot) {
    WobblejackAbTests t;
    engine::LogCapture log;
    const AbTestEntries entries = t.CreateEntries();
    // An assertion that stops the test, because the lines below index up to entry 3. Slot 0 exists
    // but holds no entry, which keeps the real tests at indexes 1 to 3.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_FALSE(entries[0]);
    EXPECT_EQ(entries[1]->prefix, "InterstitialTiming");
    EXPECT_EQ(entries[1]->values, (std::vector<std::string>{"30", "60"}));
    EXPECT_EQ(entries[2]->prefix, "CurveEffect");
    EXPECT_EQ(entries[2]->values, (std::vector<std::string>{"off", "on"}));
    EXPECT_EQ(entries[3]->prefix, "Se");
    EXPECT_EQ(log.Count(engine::LogType::Exception), 0);
}

TEST(WobblejackAbTestsTest, FetchReadsTheGroupsOnlyAfterTheEntriesExist) {
    // Stored values line up with the entries by index, with an empty string for slot 0. Each is
    // prefix, underscore, value: "InterstitialTiming_60" yields 60 seconds.
    const std::vector<std::string> stored{"", "InterstitialTiming_60", "CurveEffect_on", "Se_on"};
    WobblejackAbTests t;
    t.FetchAssigned(AbTestValueList(&stored));
    EXPECT_EQ(t.InterstitialIntervalSeconds, 30);  // before CreateEntries: unchanged
    EXPECT_FALSE(t.IsCurveEffectVisible);
    engine::LogCapture log;
    t.CreateEntries();
    t.FetchAssigned(AbTestValueList(&stored));
    EXPECT_EQ(t.InterstitialIntervalSeconds, 60);
    EXPECT_TRUE(t.IsCurveEffectVisible);
    EXPECT_TRUE(t.IsSeEnabled);
    EXPECT_EQ(t.PlayerVariantIndex, 0);
    // Fetching again from an empty list does not keep the earlier groups: the interval falls from
    // 60 back to 30 and sound effects go off.
    t.FetchAssigned(AbTestValueList());
    EXPECT_EQ(t.InterstitialIntervalSeconds, 30);  // nothing stored: the defaults
    EXPECT_FALSE(t.IsSeEnabled);
}
