// Reading stored AB-test groups: prefixes, defaults and the text rules.
#include "services/AbTestValueList.h"

#include <gtest/gtest.h>

using namespace Ovelto::HyperCasual;

// Turns stored group strings into typed values and pins down when the default steps in. An entry's
// index picks the stored string, its prefix must match before the text behind the underscore is
// used, and otherwise the entry's first value is taken. The second test runs the static text
// conversions alone, where text that does not convert gives nullopt instead of false or 0.
TEST(AbTestValueListTest, ValuesAreReadBehindTheirPrefixWithTheEntryDefaultOtherwise) {
    const std::vector<std::string> stored{"", "InterstitialTiming_60", "CurveEffect_ON", "Se_null", "Other_on"};
    const AbTestValueList list(&stored);
    const AbTestEntry timing{1, "InterstitialTiming", {"30", "60"}};
    const AbTestEntry curve{2, "CurveEffect", {"off", "on"}};
    const AbTestEntry se{3, "Se", {"off", "on"}};
    const AbTestEntry foreign{4, "Haptics", {"on", "off"}};
    // Index 9 lies beyond the five stored strings, so the getters fall back to the entry's single
    // value, "7".
    const AbTestEntry beyond{9, "Late", {"7"}};
    EXPECT_EQ(list.GetTestGroupIntValue(timing), 60);
    EXPECT_TRUE(list.GetTestGroupBoolValue(curve));   // case is ignored
    EXPECT_FALSE(list.GetTestGroupBoolValue(se));     // "null" reads as none: false
    EXPECT_TRUE(list.HasTestGroupValue(se));
    EXPECT_FALSE(list.HasTestGroupValue(foreign));
    EXPECT_TRUE(list.GetTestGroupBoolValue(foreign));  // another prefix: the default "on"
    EXPECT_EQ(list.GetTestGroupStringValue(beyond), "7");
    EXPECT_EQ(list.GetTestGroupIntNullableValue(beyond), 7);
    // This overload takes the default from the caller: slot 1 carries the prefix and gives "60",
    // slot 0 does not and gives "x".
    EXPECT_EQ(list.GetTestGroupStringValue(1, "InterstitialTiming", "x"), "60");
    EXPECT_EQ(list.GetTestGroupStringValue(0, "InterstitialTiming", "x"), "x");
    EXPECT_EQ(list.GetTestGroupStringValue(AbTestEntry{7, "Empty", {}}), std::nullopt);

    // A matching prefix is enough to keep the default out: "soon" is read, fails as an integer and
    // gives 0, not 30.
    const std::vector<std::string> odd{"", "InterstitialTiming_soon"};
    EXPECT_EQ(AbTestValueList(&odd).GetTestGroupIntValue(timing), 0);  // no integer: 0
    EXPECT_EQ(AbTestValueList().GetTestGroupIntValue(timing), 30);     // nothing stored: the default
}

TEST(AbTestValueListTest, TextRules) {
    const struct {
        std::optional<std::string> text;
        std::optional<bool> asBool;
        std::optional<int> asInt;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt}, {"", std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt},       {"on", true, std::nullopt},
        {"Off", false, std::nullopt},               {"yes", std::nullopt, std::nullopt},
        {"30", std::nullopt, 30},                   {"-5", std::nullopt, -5},
        {"3.5", std::nullopt, std::nullopt},        {"12abc", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AbTestValueList::ToBool(c.text), c.asBool) << c.text.value_or("(none)");
        // The whole text has to be an integer, so "12abc" gives nothing rather than 12.
        EXPECT_EQ(AbTestValueList::ToInt(c.text), c.asInt) << c.text.value_or("(none)");
    }
}
