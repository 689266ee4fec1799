// The labelled logger: the label's colour and name in front of the message, muted
// labels, the first of duplicate entries, the three log levels.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "ui/CustomDebugLogger.h"

using namespace CustomDebugLogging;

namespace {

// The logger's settings are static and so outlive a single test; each test installs its own and
// the teardown reloads them.
class CustomDebugLoggerTest : public ::testing::Test {
protected:
    void TearDown() override { CustomDebugLogger::ReloadSettings(); }
    // Builds one list entry. Leaving out the name gives an empty displayName, which makes the
    // logger fall back to the label's own name.
    static LabelSetting Setting(DebugLogLabel label, bool enabled, engine::Color color, std::string name = {}) {
        LabelSetting s;
        s.label = label;
        s.enabled = enabled;
        s.color = color;
        s.displayName = std::move(name);
        return s;
    }
};

}  // namespace

TEST_F(CustomDebugLoggerTest, WithoutSettingsEveryLabelIsWhiteUnderItsOwnName) {
    // Null settings are accepted and mute nothing: labels stay enabled, in white.
    CustomDebugLogger::UseSettings(nullptr);
    const struct {
        DebugLogLabel label;
        const char* text;
    } cases[] = {
        {DebugLogLabel::Network, "<color=#FFFFFF>【Network】</color> timeout"},
        {DebugLogLabel::Default, "<color=#FFFFFF>【Default】</color> timeout"},
        {DebugLogLabel::PlayerDeath, "<color=#FFFFFF>【PlayerDeath】</color> timeout"},
        {DebugLogLabel::System, "<color=#FFFFFF>【System】</color> timeout"},
    };
    for (const auto& c : cases) EXPECT_EQ(CustomDebugLogger::Format(c.label, "timeout"), c.text);
}

TEST_F(CustomDebugLoggerTest, TheGameShipsNoSettingsAssetSoLoadingFindsNone) {
    // Reloading looks for the asset again and finds none, so the result matches that of null
    // settings. The teardown relies on the same behaviour to undo what a test installed.
    CustomDebugLogger::ReloadSettings();
    EXPECT_EQ(CustomDebugLogger::Format(DebugLogLabel::UI, "tap"), "<color=#FFFFFF>【UI】</color> tap");
}

TEST_F(CustomDebugLoggerTest, SettingsColourRenameAndMuteLabels) {
    auto settings = std::make_shared<CustomDebugLoggerSettings>();
    // Order matters in this list: the lookup takes the first entry with a matching label, and
    // empty slots are passed over without ending the search.
    settings->labelSettings = {
        std::nullopt,  // an empty entry is skipped
        Setting(DebugLogLabel::PlayerDeath, true, engine::Color(1.0f, 0.25f, 0.0f, 0.1f), "死亡"),
        Setting(DebugLogLabel::Network, false, engine::Color::White()),
        Setting(DebugLogLabel::LevelClear, true, engine::Color(0.0f, 0.5f, 1.0f)),
        Setting(DebugLogLabel::LevelClear, true, engine::Color(1.0f, 0.0f, 0.0f), "second"),  // not used
    };
    CustomDebugLogger::UseSettings(settings);
    // Channels are scaled to 255 and rounded: 0.25 gives 63.75, so 64, which is 40 in hex. The
    // alpha of 0.1 leaves no trace in the text.
    EXPECT_EQ(CustomDebugLogger::Format(DebugLogLabel::PlayerDeath, "lava"), "<color=#FF4000>【死亡】</color> lava");
    // 0.5 gives 127.5, rounded up to 128, hex 80. The entry has no display name, so the label's
    // own name appears.
    EXPECT_EQ(CustomDebugLogger::Format(DebugLogLabel::LevelClear, "goal"), "<color=#0080FF>【LevelClear】</color> goal");
    // A muted label yields no value at all, not an empty string, which lets callers tell "do not
    // log" from an empty message.
    EXPECT_EQ(CustomDebugLogger::Format(DebugLogLabel::Network, "x"), std::nullopt);
    EXPECT_EQ(CustomDebugLogger::Format(DebugLogLabel::UI, "x"), "<color=#FFFFFF>【UI】</color> x") << "not listed";
    EXPECT_EQ(settings->Find(DebugLogLabel::LevelClear)->displayName, "") << "the first entry wins";
    // A label that is not listed gives a null pointer, so callers of Find must check before using
    // the result.
    EXPECT_EQ(settings->Find(DebugLogLabel::Gameplay), nullptr);
}

TEST_F(CustomDebugLoggerTest, EachLevelGoesToItsLogTypeAndMutedLabelsToNone) {
    auto settings = std::make_shared<CustomDebugLoggerSettings>();
    settings->labelSettings = {Setting(DebugLogLabel::Network, false, engine::Color::White())};
    CustomDebugLogger::UseSettings(settings);
    engine::LogCapture logs;
    CustomDebugLogger::Log(DebugLogLabel::Gameplay, "a");
    CustomDebugLogger::LogWarning(DebugLogLabel::Gameplay, "b");
    CustomDebugLogger::LogError(DebugLogLabel::Gameplay, "c");
    CustomDebugLogger::Log(DebugLogLabel::Network, "muted");
    CustomDebugLogger::LogWarning(DebugLogLabel::Network, "muted");
    CustomDebugLogger::LogError(DebugLogLabel::Network, "muted");
    // Six calls leave three entries, since Network is muted at all three levels. Stopping here on
    // a mismatch protects the indexing below.
    ASSERT_EQ(logs.Entries().size(), 3u);
    EXPECT_EQ(logs.Entries()[0].type, engine::LogType::Info);
    EXPECT_EQ(logs.Entries()[0].message, "<color=#FFFFFF>【Gameplay】</color> a");
    EXPECT_EQ(logs.Entries()[1].type, engine::LogType::Warning);
    EXPECT_EQ(logs.Entries()[2].type, engine::LogType::Error);
    EXPECT_EQ(logs.Entries()[2].message, "<color=#FFFFFF>【Gameplay】</color> c");
}

TEST_F(CustomDebugLoggerTest, HexColourIsClampedAndIgnoresAlpha) {
    // Values are clamped before scaling: 2.0 becomes 1.0 and gives FF, -1.0 becomes 0 and gives
    // 00. Without the clamp they would not fit two hex digits.
    EXPECT_EQ(CustomDebugLogger::HexRgb(engine::Color(2.0f, -1.0f, 0.5f, 0.0f)), "FF0080");
    EXPECT_EQ(CustomDebugLogger::HexRgb(engine::Color(0.0f, 0.0f, 0.0f, 1.0f)), "000000");
}
