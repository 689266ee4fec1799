// The random sound player, through a real sound manager.
#include "feedback/SoundPlayer.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "feedback/SoundTestWorld.h"

using Ovelto::HyperCasual::SoundPlayer;
using Ovelto::SoundManager;

namespace {

class SoundPlayerTest : public soundtest::SoundWorld {};

// Start is not called, so there is no manager instance; Play must cope and report NoChannel.
TEST_F(SoundPlayerTest, WithoutAManagerNothingPlays) {
    auto* player = scene.CreateGameObject("Player")->AddComponent<SoundPlayer>();
    player->clipNames = {"Short"};
    EXPECT_EQ(player->Play(), SoundManager::NoChannel);
}

TEST_F(SoundPlayerTest, PlaysWhenEnabledUnlessManualAndDrawsWithinTheBounds) {
    Start([](SoundManager& m) { m.seChannelCount = 8; });
    Preloaded({"Short", "Long"});
    // A fixed seed makes the draws repeatable, so hearing both clips within 40 plays does not
    // depend on luck.
    engine::Random::InitState(7);
    engine::GameObject* go = scene.CreateGameObject("Player");
    // Inactive while the fields are set: enabling triggers a play, which would otherwise run
    // before the clip names and bounds are in place.
    go->SetActive(false);
    auto* player = go->AddComponent<SoundPlayer>();
    player->clipNames = {"Short", "Long"};
    player->volumeMin = -12.0f;
    player->volumeMax = -6.0f;
    player->pitchMin = 0.8f;
    player->pitchMax = 1.2f;
    go->SetActive(true);  // enabled: plays at once
    int busy = 0;
    for (const auto& c : manager->SeChannels()) busy += c->Busy();
    EXPECT_EQ(busy, 1);

    manager->StopAllSe();
    // With manual set, switching the component off and on must start nothing; only Play does.
    player->manual = true;
    player->SetEnabled(false);
    player->SetEnabled(true);
    for (const auto& c : manager->SeChannels()) EXPECT_FALSE(c->Busy());

    std::set<std::string> heard;
    for (int i = 0; i < 40; ++i) {
        const int32_t ch = player->Play();
        // Stops before the cast below, where the negative NoChannel would become a huge index.
        ASSERT_GE(ch, 0);
        const Ovelto::Channel& c = *manager->SeChannels()[static_cast<size_t>(ch)];
        heard.insert(c.ClipName());
        // BaseVolume is the drawn level alone, without the SE and master levels.
        EXPECT_GE(c.BaseVolume, -12.0f);
        EXPECT_LE(c.BaseVolume, -6.0f);
        EXPECT_GE(c.source->pitch, 0.8f);
        EXPECT_LE(c.source->pitch, 1.2f);
        Step();
    }
    EXPECT_EQ(heard, (std::set<std::string>{"Short", "Long"}));
}

}  // namespace
