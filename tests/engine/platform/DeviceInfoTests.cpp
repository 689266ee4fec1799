/*
 * Checks what DeviceInfo derives from the environment, such as the language, and what the window
 * layer hands it: density, refresh rate and reachability. The second group is static state shared
 * by the process, so its test resets to the defaults before it starts and again when it ends.
 * Setters are tested by storing a good value, sending bad ones and reading the good one back.
 */
#include "engine/platform/DeviceInfo.h"

#include <cmath>
#include <gtest/gtest.h>

#include "engine/ScopedEnv.h"

using engine::DeviceInfo;
using engine::NetworkReachability;
using engine::RefreshRate;
using engine::SystemLanguage;
using testsupport::ScopedEnv;

TEST(DeviceInfo, ReadsTheLanguageFromALocaleName) {
    // The rows cover the parts of a locale name that must not matter (encoding, "@" modifier,
    // letter case) and the one that does: for Chinese the region or script picks Simplified or
    // Traditional, and a bare "zh" stays plain Chinese. "C", "POSIX", empty and unlisted codes
    // give Unknown.
    const std::pair<const char*, SystemLanguage> cases[] = {
        {"ja_JP.UTF-8", SystemLanguage::Japanese},
        {"ja", SystemLanguage::Japanese},
        {"en_US.UTF-8", SystemLanguage::English},
        {"de_DE@euro", SystemLanguage::German},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh_SG", SystemLanguage::ChineseSimplified},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh_HK", SystemLanguage::ChineseTraditional},
        {"zh-Hant", SystemLanguage::ChineseTraditional},
        {"zh", SystemLanguage::Chinese},
        {"pt_BR", SystemLanguage::Portuguese},
        {"nb_NO.UTF-8", SystemLanguage::Norwegian},
        {"KO_kr", SystemLanguage::Korean},
        {"C", SystemLanguage::Unknown},
        {"C.UTF-8", SystemLanguage::Unknown},
        {"POSIX", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
        {"xx_YY", SystemLanguage::Unknown},
    };
    for (const auto& [locale, language] : cases)
        EXPECT_EQ(DeviceInfo::LanguageFromLocale(locale), language) << locale;
    EXPECT_STREQ(engine::ToString(SystemLanguage::ChineseSimplified), "ChineseSimplified");
    EXPECT_STREQ(engine::ToString(SystemLanguage::Unknown), "Unknown");
}

TEST(DeviceInfo, TheLocaleFollowsLcAllThenLcMessagesThenLang) {
    ScopedEnv env;
    // The two stronger variables are unset first, because a value from the machine running the
    // test would hide LANG.
    env.Set("LC_ALL", nullptr);
    env.Set("LC_MESSAGES", nullptr);
    env.Set("LANG", "ja_JP.UTF-8");
    EXPECT_EQ(DeviceInfo::Language(), SystemLanguage::Japanese);
    // From here each step sets a stronger variable while the weaker ones keep their values, so a
    // changed answer proves the order.
    env.Set("LC_MESSAGES", "fr_FR.UTF-8");
    EXPECT_EQ(DeviceInfo::Language(), SystemLanguage::French);
    env.Set("LC_ALL", "zh_CN.UTF-8");
    EXPECT_EQ(DeviceInfo::LocaleName(), "zh_CN.UTF-8");
    EXPECT_EQ(DeviceInfo::Language(), SystemLanguage::ChineseSimplified);
    env.Set("LC_ALL", "");  // empty counts as unset
    EXPECT_EQ(DeviceInfo::Language(), SystemLanguage::French);
}

TEST(DeviceInfo, TheWindowLayerSetsDensityAndRefreshRateAndBadValuesAreIgnored) {
    DeviceInfo::ResetToDefaults();
    EXPECT_EQ(DeviceInfo::ScreenDpi(), 96.0f);
    EXPECT_EQ(DeviceInfo::DisplayRefreshRate(), (RefreshRate{60, 1}));
    EXPECT_EQ(DeviceInfo::InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);

    DeviceInfo::SetScreenDpi(420.0f);
    // Zero, negative, NaN and infinite densities are dropped without a trace: 420 must survive all
    // four. NaN needs its own case because it compares false with everything, so a plain "<= 0"
    // test lets it through.
    for (float bad : {0.0f, -1.0f, NAN, INFINITY}) DeviceInfo::SetScreenDpi(bad);
    EXPECT_EQ(DeviceInfo::ScreenDpi(), 420.0f);

    DeviceInfo::SetDisplayRefreshRate({60000, 1001});
    // A zero numerator would mean no frames and a zero denominator a division by zero, so neither
    // may replace 60000/1001.
    DeviceInfo::SetDisplayRefreshRate({0, 1});
    DeviceInfo::SetDisplayRefreshRate({60, 0});
    EXPECT_EQ(DeviceInfo::DisplayRefreshRate(), (RefreshRate{60000, 1001}));
    // 60000 / 1001 is 59.94006, within the 0.001 allowed around 59.94.
    EXPECT_NEAR(DeviceInfo::DisplayRefreshRate().Value(), 59.94, 1e-3);

    DeviceInfo::SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(DeviceInfo::InternetReachability(), NetworkReachability::NotReachable);
    // Leaves the defaults for the tests that run after this one, and shows that the reset undoes
    // the density and reachability set above.
    DeviceInfo::ResetToDefaults();
    EXPECT_EQ(DeviceInfo::ScreenDpi(), 96.0f);
    EXPECT_EQ(DeviceInfo::InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST(DeviceInfo, NamesTheMachineAndTheApplication) {
    EXPECT_FALSE(DeviceInfo::DeviceModel().empty());
    // The name has to contain "Linux", so this test passes on that platform alone.
    EXPECT_NE(DeviceInfo::OperatingSystem().find("Linux"), std::string::npos) << DeviceInfo::OperatingSystem();
    EXPECT_STREQ(DeviceInfo::ApplicationIdentifier(), "com.wobble.game");
    EXPECT_STREQ(DeviceInfo::ProductName(), "Wobble");
    EXPECT_FALSE(std::string(DeviceInfo::ApplicationVersion()).empty());
}
