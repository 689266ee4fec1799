/*
 * Checks writing and reading clips as WAV files, loading them through requests, and sharing them
 * in a cache. The fixture works in a temporary directory named after the process id, so test
 * processes running side by side do not collide, and removes it afterwards. A request completes
 * only when a frame ends, so tests call NextFrame before they read its clip.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipCache.h"
#include "engine/audio/AudioClipRequest.h"
#include "engine/audio/AudioTestSignals.h"
#include "engine/core/Time.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class AudioClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        TimeControl::Reset();
        dir = fs::temp_directory_path() / ("wobble_audio_" + std::to_string(::getpid()));
        fs::create_directories(dir / "se");
    }
    void TearDown() override {
        Resources::ResetRoots();
        fs::remove_all(dir);
    }
    void NextFrame() { TimeControl::EndFrame(); }
    fs::path dir;
};

TEST_F(AudioClipTest, WavRoundTripKeepsSamplesRateAndChannels) {
    // Six interleaved values in two channels make three sample frames, hence Samples() of 3 and a
    // length of 3 / 22050 s. Both int16 extremes are included, so any rescaling or clipping would
    // show.
    std::vector<int16_t> stereo = {0, 100, -100, 32767, -32768, 5};
    AudioClip clip("st", 22050, 2, stereo);
    ASSERT_TRUE(clip.WriteWav((dir / "st.wav").string()));
    std::string error;
    auto back = AudioClip::LoadWav((dir / "st.wav").string(), "st", &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(back->Frequency(), 22050);
    EXPECT_EQ(back->Channels(), 2);
    EXPECT_EQ(back->Samples(), 3);
    EXPECT_EQ(back->Data(), stereo);
    EXPECT_NEAR(back->Length(), 3.0f / 22050.0f, 1e-9f);
}

TEST_F(AudioClipTest, BadFilesGiveAClearError) {
    std::ofstream(dir / "junk.wav") << "not a wave file";
    // One file exists with the wrong content and the other does not exist; both must give null and
    // an error that names the file.
    for (const std::string name : {"junk.wav", "missing.wav"}) {
        std::string error;
        EXPECT_EQ(AudioClip::LoadWav((dir / name).string(), {}, &error), nullptr);
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
}

TEST_F(AudioClipTest, AsyncLoadCompletesOnTheNextFrame) {
    audiotest::Sine(440.0f, 0.2f)->WriteWav((dir / "se" / "beep.wav").string());
    auto req = AudioClipRequest::Start((dir / "se" / "beep.wav").string(), "beep");
    // Not done yet, however fast the file was read: the result is published at the frame's end, so
    // it cannot change in the middle of a frame.
    EXPECT_FALSE(req->IsDone());
    EXPECT_EQ(req->Clip(), nullptr);
    NextFrame();
    ASSERT_TRUE(req->IsDone());
    ASSERT_NE(req->Clip(), nullptr);
    EXPECT_EQ(req->Clip()->Name(), "beep");
    EXPECT_TRUE(req->Error().empty());
}

TEST_F(AudioClipTest, CacheSharesRequestsAndUnloadsOnlyUnreferencedClips) {
    audiotest::Sine(440.0f, 0.2f)->WriteWav((dir / "se" / "a.wav").string());
    audiotest::Sine(440.0f, 0.2f)->WriteWav((dir / "se" / "b.wav").string());
    // Cache paths are relative to a root and leave out the extension: "se/a" finds se/a.wav here.
    Resources::AddRoot(dir);
    AudioClipCache cache;
    auto a = cache.LoadAsync("se/a");
    EXPECT_EQ(cache.LoadAsync("se/a"), a);
    auto b = cache.LoadAsync("se/b");
    auto missing = cache.LoadAsync("se/none");
    EXPECT_EQ(cache.UnloadUnused(), 0);  // still loading: kept
    NextFrame();
    // Holding the clip itself is what counts as use. The local b still points to its request, yet
    // b's entry is dropped below.
    std::shared_ptr<AudioClip> held = a->Clip();
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(missing->IsDone());
    EXPECT_NE(missing->Error().find("se/none.wav"), std::string::npos) << missing->Error();
    // b and the failed request go; a is held by a player.
    EXPECT_EQ(cache.UnloadUnused(), 2);
    EXPECT_EQ(cache.Count(), 1);
    EXPECT_TRUE(held->IsLoaded());
    // An explicit unload acts even while held still refers to the clip: the data goes, and so does
    // the cache entry.
    cache.Unload(held);
    EXPECT_FALSE(held->IsLoaded());
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_NE(cache.LoadAsync("se/a"), a);  // loads afresh
}

}  // namespace
