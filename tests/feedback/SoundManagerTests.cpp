// The sound manager on the null audio device, driven frame by frame as the hub does.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "feedback/SoundTestWorld.h"

using Ovelto::SoundManager;
using soundtest::ErrorLog;

namespace {

class SoundManagerTest : public soundtest::SoundWorld {};

// The linear gain on the audio source, as opposed to Channel::Volume, which is in decibels.
float SourceGain(const Ovelto::Channel& c) { return c.source->volume; }

// ---- decibels ----------------------------------------------------------------------

TEST(SoundManagerDecibelTest, ConversionsFollowTwentyLogTen) {
    // Each row is checked in both directions, for example 20 * log10(0.1) = -20 and back.
    struct Case {
        float linear, db;
    };
    const Case both[] = {{1.0f, 0.0f}, {0.1f, -20.0f}, {0.5f, -6.0206f}, {1e-4f, -80.0f}, {2.0f, 6.0206f}};
    for (const Case& c : both) {
        EXPECT_NEAR(SoundManager::ToDecibel(c.linear), c.db, 1e-3f) << c.linear;
        // The tolerance scales with the expected value: a fixed one that suits 2.0 would let
        // almost anything pass for 1e-4.
        EXPECT_NEAR(SoundManager::FromDecibel(c.db), c.linear, c.linear * 1e-4f) << c.db;
    }
    // No level for silence or nonsense: the lowest finite float, not -infinity.
    for (float v : {0.0f, -1.0f}) EXPECT_EQ(SoundManager::ToDecibel(v), -3.4028235e38f) << v;
    EXPECT_EQ(SoundManager::FromDecibel(0.0f), 1.0f);
}

TEST_F(SoundManagerTest, SourceGainIsTheSumOfRequestSeAndMasterLevels) {
    struct Case {
        float volume, se, master, expectedDb, baseVolume;
    };
    // Decibels add where gains would multiply: -6 - 4 - 10 = -20 dB, a gain of 0.1. BaseVolume
    // keeps only the request's own part, -6.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {-6.0f, 0.0f, 0.0f, -6.0f, -6.0f},
        {-6.0f, -4.0f, -10.0f, -20.0f, -6.0f},
        // A request above 0 dB: BaseVolume is capped, the applied level is not.
        {6.0f, 0.0f, 0.0f, 6.0f, 0.0f},
    };
    Start();
    Preloaded({"Long"});
    for (const Case& c : cases) {
        manager->seVolume = c.se;
        manager->SetMasterVolume(c.master);
        const int32_t ch = manager->PlaySe("Long", c.volume);
        ASSERT_GE(ch, 0);
        Step();
        EXPECT_NEAR(Se(ch).Volume, c.expectedDb, 1e-4f);
        EXPECT_NEAR(SourceGain(Se(ch)), SoundManager::FromDecibel(c.expectedDb), 1e-5f);
        EXPECT_EQ(Se(ch).BaseVolume, c.baseVolume);
        // Frees the channel, so that the next row starts from an idle pool with its own levels.
        manager->StopAllSe();
    }
}

// ---- start and channels -----------------------------------------------------------------

TEST_F(SoundManagerTest, StartMakesNamedChannelObjectsAndSetsInstance) {
    EXPECT_EQ(SoundManager::Instance(), nullptr);
    // The lambda runs before ManualStart, so the channel count is in place when the channels are
    // made.
    Start([](SoundManager& m) { m.seChannelCount = 3; });
    EXPECT_EQ(SoundManager::Instance(), manager);
    ASSERT_EQ(manager->SeChannels().size(), 3u);
    ASSERT_EQ(manager->BgmChannels().size(), 2u);
    std::vector<std::string> names;
    // The child order is checked as well as the names: BGM channels come before SE channels.
    for (engine::Transform* child : manager->transform()->Children()) names.push_back(child->gameObject()->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"BgmChannel0", "BgmChannel1", "SeChannel0", "SeChannel1", "SeChannel2"}));
    // The fixture sets the root to "Sounds" without a slash; the clip manager ends it with one.
    EXPECT_EQ(manager->GetClipManager()->RootPath(), "Sounds/");

    engine::GameObject::Destroy(manager->gameObject());
    Step();
    EXPECT_EQ(SoundManager::Instance(), nullptr);
}

TEST_F(SoundManagerTest, LoadedClipStartsInTheCallAndTheChannelFreesItselfAtTheEnd) {
    Start();
    Preloaded({"Short"});
    const int32_t ch = manager->PlaySe("Short", -3.0f);
    ASSERT_EQ(ch, 0);
    EXPECT_TRUE(Se(0).Playing);
    EXPECT_TRUE(Se(0).source->IsPlaying());
    // A busy channel holds one reference on its clip, which keeps the clip in the cache. It must
    // be given back when the sound ends, as checked below.
    EXPECT_EQ(Se(0).Clip->referenceCount, 1);
    EXPECT_TRUE(manager->IsSePlaying("Short"));
    // Estimated end: request time + 0.25 s.
    EXPECT_NEAR(std::chrono::duration<double>(Se(0).EstimatedEndTime - now).count(), 0.25, 1e-6);
    // 20 frames of 0.02 s outlast the 0.25 s clip, so the channel has to notice the end by itself,
    // without a stop call.
    Steps(20);  // 0.4 s
    EXPECT_FALSE(Se(0).Busy());
    EXPECT_EQ(Se(0).Clip, nullptr);
    EXPECT_EQ(manager->GetClipManager()->Find("Short")->referenceCount, 0);
    EXPECT_FALSE(manager->IsSePlaying("Short"));
}

TEST_F(SoundManagerTest, ClipStillLoadingGetsAChannelAtOnceAndStartsAfterTheLoad) {
    Start();
    // No preload here, so this call is what starts the load. The channel is reserved at once: Busy
    // is true while Playing is still false.
    const int32_t ch = manager->PlaySe("Long");
    ASSERT_EQ(ch, 0);
    EXPECT_TRUE(manager->IsClipLoading("Long"));
    // One loading name is enough: "Short" was never requested.
    EXPECT_TRUE(manager->IsAnyClipLoading({"Short", "Long"}));
    EXPECT_TRUE(Se(0).Busy());
    EXPECT_FALSE(Se(0).Playing);
    EXPECT_EQ(Se(0).EstimatedEndTime, now);  // length 0 while loading
    Step();  // the load started in this frame: not done before the next one
    EXPECT_TRUE(manager->IsClipLoading("Long"));
    EXPECT_FALSE(Se(0).Playing);
    Step();
    EXPECT_FALSE(manager->IsClipLoading("Long"));
    EXPECT_TRUE(Se(0).Playing);
    EXPECT_TRUE(Se(0).source->IsPlaying());
}

TEST_F(SoundManagerTest, DelayedSoundWaitsItsDelay) {
    Start();
    Preloaded({"Short"});
    // The arguments after the volume are loop, stopSame, pitch and delay.
    manager->PlaySe("Short", 0.0f, false, true, 1.0f, 0.1f);
    Steps(4);  // 0.08 s
    EXPECT_FALSE(Se(0).Playing);
    // Seven frames make 0.14 s: past the 0.1 s delay but short of the clip's own 0.25 s, so the
    // sound must be heard now.
    Steps(3);
    EXPECT_TRUE(Se(0).Playing);
}

TEST_F(SoundManagerTest, FullPoolCutsTheOneShotThatEndsFirstAndNeverALoop) {
    Start();
    Preloaded({"Short", "Long", "Loop", "Other"});
    // No frame runs between these requests, so the wall clock stands still and every estimated end
    // counts from the same moment. stopSame is false so that the second "Long" takes its own
    // channel.
    manager->PlaySe("Long", 0, false, false);   // ends at +2 s
    manager->PlaySe("Other", 0, false, false);  // ends at +1 s
    manager->PlaySe("Loop", 0, true, false);    // never
    manager->PlaySe("Long", 0, false, false);   // +2 s
    // All four channels are taken. "Other" on channel 1 has the earliest end, so it is cut and its
    // reference released, while both "Long" sounds keep theirs.
    EXPECT_EQ(manager->PlaySe("Short", 0, false, false), 1);
    EXPECT_EQ(Se(1).ClipName(), "Short");
    EXPECT_EQ(manager->GetClipManager()->Find("Other")->referenceCount, 0);
    EXPECT_EQ(manager->GetClipManager()->Find("Long")->referenceCount, 2);

    manager->StopAllSe();
    // With loops on all four channels there is nothing that may be cut, so the request is refused
    // with NoChannel.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(manager->PlaySe("Loop", 0, true, false), i);
    EXPECT_EQ(manager->PlaySe("Short"), -2147483647);
    EXPECT_EQ(SoundManager::NoChannel, -2147483647);
    EXPECT_FALSE(manager->IsSePlaying("Short"));
}

TEST_F(SoundManagerTest, StopSameRestartsOnTheChannelAlreadyPlayingTheClip) {
    Start();
    Preloaded({"Long", "Other"});
    manager->PlaySe("Other");
    manager->PlaySe("Long");
    // Channel 0 is freed on purpose: a plain search for a free channel would now pick it, which
    // tells the stopSame path apart from the ordinary one.
    manager->StopSe(0);
    Step();
    ASSERT_FALSE(Se(0).Busy());
    EXPECT_EQ(manager->PlaySe("Long", 0, false, true), 1);  // not the free channel 0
    // The restart swaps the old reference for a new one. A count of 2 would mean that the cut
    // sound never gave its reference back, and the clip could not be evicted.
    EXPECT_EQ(manager->GetClipManager()->Find("Long")->referenceCount, 1);
    EXPECT_EQ(manager->PlaySe("Long", 0, false, false), 0);  // without stopSame: the free one
}

TEST_F(SoundManagerTest, PlaySeIfLouderReplacesOnlyTheQuietestOfTheSameClip) {
    struct Case {
        float newLevel;
        int32_t expected;
    };
    // Three channels play "Long" at -20, -10 and -20 dB, the fourth another clip.
    const Case cases[] = {{-20.0f, SoundManager::NoChannel}, {-19.0f, 0}, {-30.0f, SoundManager::NoChannel}};
    Start();
    Preloaded({"Long", "Other"});
    for (const Case& c : cases) {
        manager->StopAllSe();
        manager->PlaySe("Long", -20.0f, false, false);
        manager->PlaySe("Long", -10.0f, false, false);
        manager->PlaySe("Long", -20.0f, false, false);
        // The quietest channel of all, and it also fills the pool. It must survive, because only
        // channels with the requested clip are compared.
        manager->PlaySe("Other", -40.0f, false, false);
        Step();
        EXPECT_EQ(manager->PlaySeIfLouder("Long", c.newLevel), c.expected) << c.newLevel;
        Step();
        EXPECT_EQ(Se(3).ClipName(), "Other");
        if (c.expected == 0) {
            EXPECT_NEAR(Se(0).Volume, -19.0f, 1e-4f);
            EXPECT_NEAR(Se(2).Volume, -20.0f, 1e-4f);  // the second -20 dB channel stays
        }
    }
    manager->StopAllSe();
    EXPECT_EQ(manager->PlaySeIfLouder("Other", -60.0f), 0);  // a free channel always plays
}

TEST_F(SoundManagerTest, OutOfRangeChannelIndexesAreIgnored) {
    Start();
    Preloaded({"Long"});
    manager->PlaySe("Long", -6.0f);
    // With four channels, 4 is the first index past the end. NoChannel is included because a
    // caller may pass on the result of a refused PlaySe unchecked.
    for (int32_t bad : {-1, 4, SoundManager::NoChannel}) {
        manager->SetSeVolume(bad, 0.0f);
        manager->SetSePitch(bad, 2.0f);
        manager->StopSe(bad, 0.0f);
    }
    // Had a bad index been clamped to a real channel, this frame would show a changed level, pitch
    // or a stopped sound on it.
    Step();
    EXPECT_TRUE(Se(0).Playing);
    EXPECT_NEAR(Se(0).Volume, -6.0f, 1e-4f);
    EXPECT_EQ(Se(0).source->pitch, 1.0f);
    manager->SetSeVolume(0, -12.0f);
    manager->SetSePitch(0, 1.3f);
    Step();
    EXPECT_NEAR(Se(0).Volume, -12.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Se(0).source->pitch, 1.3f);
}

// ---- fades ---------------------------------------------------------------------------

TEST_F(SoundManagerTest, FadeOutFallsLinearlyInDecibelsAndStopsAtSilence) {
    Start();
    Preloaded({"Loop"});
    const int32_t ch = manager->PlaySe("Loop", 0.0f, true);
    // The rate is the distance to silence over the duration: from 0 to -80 dB in 1 s. Halfway
    // through, the level is -40 dB, a gain of 0.01.
    manager->StopSe(ch, 1.0f);  // 80 dB/s
    Steps(25);                  // 0.5 s
    EXPECT_NEAR(Se(ch).fadedVolume, -40.0f, 0.01f);
    EXPECT_NEAR(SourceGain(Se(ch)), SoundManager::FromDecibel(-40.0f), 1e-5f);
    EXPECT_TRUE(Se(ch).Playing);
    // 51 frames in all, 1.02 s: one frame more than the fade needs, so rounding in the summed
    // steps can't leave it just short of silence.
    Steps(26);
    EXPECT_FALSE(Se(ch).Busy());
    EXPECT_FALSE(Se(ch).source->IsPlaying());
}

TEST_F(SoundManagerTest, StopByNameWithoutFadeStopsEveryChannelOfThatClipAtTheNextUpdate) {
    Start();
    Preloaded({"Loop", "Other"});
    manager->PlaySe("Loop", 0, true, false);
    manager->PlaySe("Loop", 0, true, false);
    manager->PlaySe("Other", 0, true, false);
    manager->StopSe("Loop", 0.0f);
    // A stop by name only begins a fade, even one of 0 s; the channel is released by the next
    // update.
    EXPECT_TRUE(manager->IsSePlaying("Loop"));
    manager->ManualUpdate(0.0f);  // even an update of no time ends a 0 s fade
    EXPECT_FALSE(manager->IsSePlaying("Loop"));
    EXPECT_TRUE(manager->IsSePlaying("Other"));
    EXPECT_FALSE(manager->IsSePlaying(""));
    // Unlike StopSe, this takes effect within the call: the next check passes without an update.
    manager->StopAllLoopSe();
    EXPECT_FALSE(manager->IsSePlaying("Other"));
}

TEST_F(SoundManagerTest, FadeOutOfASoundAtSilenceStillEnds) {
    Start();
    Preloaded({"Loop"});
    // At the silence level the fade rate would be 0 / duration: it must still end.
    const int32_t ch = manager->PlaySe("Loop", -80.0f, true);
    manager->StopSe(ch, 0.5f);
    Step();
    EXPECT_FALSE(Se(ch).Busy());
}

TEST_F(SoundManagerTest, BgmFadeInRisesThirtyFiveDecibelsPerSecondAndHolds) {
    Start();
    Preloaded({"Loop"});
    // The fade-in lasts 2 s. It starts at silence, so it covers -80 to -10 dB, which is 70 dB at
    // 35 dB/s.
    manager->PlayBgm("Loop", -10.0f, true, 0.5f, 2.0f);
    Ovelto::Channel& c = Bgm(0);
    EXPECT_TRUE(c.Playing);
    EXPECT_FLOAT_EQ(c.fadeSpeed, 35.0f);
    Steps(50);  // 1 s
    EXPECT_NEAR(c.fadedVolume, -45.0f, 0.01f);
    // 3 s in total, a second longer than the fade-in: the level must stop at the requested -10 dB
    // and not climb on.
    Steps(100);
    EXPECT_NEAR(c.fadedVolume, -10.0f, 1e-4f);
    EXPECT_NEAR(c.Volume, -10.0f, 1e-4f);
}

TEST_F(SoundManagerTest, MasterFadeReachesItsTargetHoldsItAndEndsWhenWritten) {
    Start();
    Preloaded({"Loop"});
    const int32_t ch = manager->PlaySe("Loop", 0.0f, true);
    // 80 dB in 0.5 s is 160 dB/s, so ten frames (0.2 s) bring the master to -32 dB and 25 frames
    // to -80.
    manager->FadeMasterVolume(manager->silenceDb, 0.5f);
    Steps(10);
    EXPECT_NEAR(manager->MasterVolume(), -32.0f, 0.01f);
    Steps(15);
    EXPECT_NEAR(manager->MasterVolume(), -80.0f, 1e-4f);
    Steps(10);
    EXPECT_NEAR(manager->MasterVolume(), -80.0f, 1e-4f);
    EXPECT_NEAR(Se(ch).Volume, -80.0f, 1e-4f);
    EXPECT_TRUE(Se(ch).Playing);  // the master fade only turns it down
    // Writing the level must also cancel the fade. Otherwise the next update would pull the master
    // back to the fade's target.
    manager->SetMasterVolume(-3.0f);
    Steps(5);
    EXPECT_EQ(manager->MasterVolume(), -3.0f);
    EXPECT_NEAR(Se(ch).Volume, -3.0f, 1e-4f);
}

// ---- BGM -----------------------------------------------------------------------------

TEST_F(SoundManagerTest, SameBgmIsIgnoredAndANewOneStartsWhenTheOldHasFadedOut) {
    Start();
    Preloaded({"Loop", "Other"});
    manager->PlayBgm("Loop");
    EXPECT_EQ(manager->BgmName(), "Loop");
    EXPECT_TRUE(manager->BgmLooping());
    // Asking for the track that is already on must not restart it or take the second channel, so
    // the next index stays 1 and channel 1 stays free.
    manager->PlayBgm("Loop");
    EXPECT_EQ(manager->NextBgmChannelIndex(), 1);
    EXPECT_FALSE(Bgm(1).Busy());

    // The old track gets a 1 s fade-out and the new one no fade-in. The name changes at once,
    // although the new track is silent until channel 0 is free.
    manager->PlayBgm("Other", 0.0f, true, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(manager->BgmName(), "Other");
    Steps(49);  // 0.98 s
    EXPECT_TRUE(Bgm(0).Playing);
    EXPECT_FALSE(Bgm(1).Playing);
    // 52 frames, 1.04 s: the fade-out has ended and the waiting channel has had an update in which
    // to start.
    Steps(3);
    EXPECT_FALSE(Bgm(0).Busy());
    EXPECT_TRUE(Bgm(1).Playing);
    EXPECT_TRUE(manager->BgmPlaying());

    manager->StopBgm(0.0f);
    Step();
    EXPECT_FALSE(manager->BgmPlaying());
    EXPECT_EQ(manager->NextBgmChannelIndex(), 1);  // the faded channel is used next
}

TEST_F(SoundManagerTest, ReservedBgmWaitsForTheCurrentOneToStop) {
    Start();
    Preloaded({"Loop", "Other"});
    manager->PlayBgm("Loop");
    manager->ReserveBgm("Other");
    EXPECT_TRUE(manager->BgmReserved());
    // 2 s is twice the length of the clip, so the loop has wrapped and still must not count as
    // stopped.
    Steps(100);  // the loop goes on; the reservation waits
    EXPECT_TRUE(Bgm(0).Playing);
    EXPECT_FALSE(Bgm(1).Playing);
    EXPECT_TRUE(Bgm(1).paused);
    // Stops the channel directly, without going through the manager, which has to discover in its
    // own update that the track is gone.
    Bgm(0).StopImmediately();
    Step();  // the pause is lifted after this frame's channel updates...
    EXPECT_FALSE(manager->BgmReserved());
    EXPECT_FALSE(Bgm(1).Playing);
    Step();  // ...and the next update starts it
    EXPECT_TRUE(Bgm(1).Playing);
}

// ---- cache and failures ----------------------------------------------------------------

TEST_F(SoundManagerTest, CacheKeepsReferencedAndLoadingClipsWhenItEvicts) {
    // Two clips at most, so four requested clips force an eviction.
    Start([](SoundManager& m) { m.clipCacheSize = 2; });
    Ovelto::ClipManager& cache = *manager->GetClipManager();
    Preloaded({"Short", "Long"});
    const int32_t ch = manager->PlaySe("Short", 0.0f, true);  // referenced
    manager->Preload("Other", false);                         // still loading
    manager->Preload("Loop", false);
    // The most recently requested clip comes first. Eviction works from the back, so "Long" is the
    // first candidate.
    EXPECT_EQ(cache.RankedNames(), (std::vector<std::string>{"Loop", "Other", "Short", "Long"}));
    Step();  // loads finish, then the cache is trimmed from the back: "Long" goes
    // Three clips remain although the limit is 2: clips that are loading or referenced may hold
    // the cache above its size.
    EXPECT_EQ(cache.RankedNames(), (std::vector<std::string>{"Loop", "Other", "Short"}));
    Step();  // now "Other" is loaded and unreferenced: it goes, "Short" is held
    EXPECT_EQ(cache.RankedNames(), (std::vector<std::string>{"Loop", "Short"}));
    EXPECT_EQ(cache.Find("Short")->referenceCount, 1);

    manager->StopSe(ch);
    Step();
    EXPECT_EQ(cache.Find("Short")->referenceCount, 0);
    // Drops every unreferenced clip, not just those over the size limit: the two left would have
    // fitted.
    manager->UnloadUnused();
    EXPECT_EQ(cache.Count(), 0);
    // A request afterwards loads afresh.
    manager->PlaySe("Short");
    EXPECT_TRUE(manager->IsClipLoading("Short"));
}

TEST_F(SoundManagerTest, RequestMovesAClipToTheFrontAndAddsNoReference) {
    Start();
    Ovelto::ClipManager& cache = *manager->GetClipManager();
    Preloaded({"Short", "Long"});
    // "Long" was preloaded after "Short", so only this repeated request can put "Short" in front.
    // Preloading ranks a clip but holds no reference; only channels do.
    manager->Preload("Short", false);
    EXPECT_EQ(cache.RankedNames(), (std::vector<std::string>{"Short", "Long"}));
    EXPECT_EQ(cache.Find("Short")->referenceCount, 0);
    manager->PlaySe("Long", 0, false, false);
    manager->PlaySe("Long", 0, false, false);
    EXPECT_EQ(cache.Find("Long")->referenceCount, 2);
    EXPECT_NEAR(cache.GetClipLength("Long"), 2.0f, 1e-4f);
    // TryUnload gives back one reference, 2 to 1, and returns false as long as one is left.
    EXPECT_FALSE(cache.TryUnload("Long"));  // one reference left
    EXPECT_EQ(cache.Find("Long")->referenceCount, 1);
}

TEST_F(SoundManagerTest, MissingOrForeignClipFailsWithItsMessageAndLeavesTheChannelAlone) {
    testsupport::TempFolder::WriteFile(folder / "Sounds" / "Readme.txt", "not a sound");
    Start();
    Preloaded({"Long"});
    manager->PlaySe("Long", -6.0f);
    // Must exist before the preload below, since it collects only errors logged during its
    // lifetime.
    ErrorLog errors;
    Preloaded({"Missing", "Readme", ""});
    auto* cache = manager->GetClipManager();
    // A failed load stays in the cache with its message, so Find still returns an entry. The
    // assert keeps the next line from reading an empty exception.
    ASSERT_TRUE(cache->Find("Missing")->Exception());
    EXPECT_EQ(*cache->Find("Missing")->Exception(), "can't load asset name=Missing");
    EXPECT_EQ(*cache->Find("Readme")->Exception(), "the asset is not AudioClip type=TextAsset");
    EXPECT_EQ(*cache->Find("")->Exception(), "can't load asset name=");
    EXPECT_TRUE(errors.Contains("can't load asset name=Missing"));
    // A failed load counts as finished, so code that waits for loading to end does not wait
    // forever.
    EXPECT_FALSE(manager->IsClipLoading("Missing"));
    EXPECT_FALSE(manager->IsClipLoading("NeverAsked"));

    // The index is returned, but the request does nothing: channel 0 keeps playing.
    manager->StopAllSe();
    manager->PlaySe("Long", -6.0f);
    const int32_t ch = manager->PlaySe("Missing", 0.0f, false, false);
    // Channel 0 is busy, so channel 1 is chosen before the failed clip is looked at. An index of 0
    // or more therefore does not prove that a sound will be heard.
    EXPECT_EQ(ch, 1);
    EXPECT_FALSE(Se(1).Busy());
    EXPECT_EQ(Se(1).Clip, nullptr);
    EXPECT_TRUE(Se(0).Playing);
}

TEST_F(SoundManagerTest, LoopStoppedByThePlatformResumesFromItsLastPosition) {
    Start();
    Preloaded({"Loop"});
    const int32_t ch = manager->PlaySe("Loop", 0.0f, true);
    Steps(15);  // 0.3 s
    const float before = Se(ch).lastTime;
    EXPECT_GT(before, 0.2f);
    device->Reset();  // an output reset stops every voice
    EXPECT_FALSE(Se(ch).source->IsPlaying());
    // Called directly with no time, so the resumed position can be compared with the one saved
    // before the reset.
    manager->ManualUpdate(0.0f);
    EXPECT_TRUE(Se(ch).source->IsPlaying());
    EXPECT_NEAR(Se(ch).source->Time(), before, 1e-4f);
    EXPECT_TRUE(Se(ch).Playing);
}

TEST_F(SoundManagerTest, StopAllEndsSeAtOnceAndFadesTheBgm) {
    Start();
    Preloaded({"Loop", "Long"});
    manager->PlayBgm("Loop");
    manager->PlaySe("Long");
    // Sound effects end within the call, while the music is still playing after it and needs the
    // 0.6 s of frames below to fade out.
    manager->StopAll();
    EXPECT_FALSE(manager->IsSePlaying("Long"));
    EXPECT_TRUE(manager->BgmPlaying());
    Steps(30);
    EXPECT_FALSE(manager->BgmPlaying());
}

}  // namespace
