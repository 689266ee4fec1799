// The null device: voices play, loop, pause and end in real time without a sound card.
#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioTestSignals.h"

using namespace engine;

namespace {

class AudioDeviceTest : public ::testing::Test {
protected:
    std::unique_ptr<AudioDevice> device = AudioDevice::OpenNull();
    int frame = 0;
    // Moves the device forward in equal steps, each with a new frame number, because a repeated
    // number is ignored. The small margin keeps float rounding from adding a step: 0.3 s at 0.05 s
    // gives six updates.
    void Advance(float seconds, float step = 0.05f) {
        for (float t = 0.0f; t < seconds - 1e-6f; t += step) device->Update(step, ++frame);
    }
};

TEST_F(AudioDeviceTest, OneShotVoiceEndsAfterItsLength) {
    const VoiceId v = device->CreateVoice();
    device->SetClip(v, audiotest::Sine(440.0f, 0.5f));
    device->Play(v);
    EXPECT_TRUE(device->IsPlaying(v));
    Advance(0.3f);
    EXPECT_TRUE(device->IsPlaying(v));
    EXPECT_NEAR(device->GetTime(v), 0.3f, 1e-4f);
    Advance(0.3f);
    EXPECT_FALSE(device->IsPlaying(v));
    // A voice that has ended is rewound to 0 instead of staying at its length.
    EXPECT_FLOAT_EQ(device->GetTime(v), 0.0f);
}

TEST_F(AudioDeviceTest, LoopingVoiceWrapsAndPitchSpeedsItUp) {
    const VoiceId v = device->CreateVoice();
    device->SetClip(v, audiotest::Sine(440.0f, 0.5f));
    device->SetLoop(v, true);
    device->SetPitch(v, 2.0f);
    device->Play(v);
    Advance(0.4f);  // 0.8 s of clip at double rate: wrapped once
    EXPECT_TRUE(device->IsPlaying(v));
    // Wrapping keeps the overshoot: 0.8 s less one clip length of 0.5 s leaves 0.3 s, where a
    // plain restart would read 0.
    EXPECT_NEAR(device->GetTime(v), 0.3f, 1e-3f);
}

TEST_F(AudioDeviceTest, PauseHoldsThePositionAndUpdatesOncePerFrame) {
    const VoiceId v = device->CreateVoice();
    device->SetClip(v, audiotest::Sine(440.0f, 1.0f));
    device->Play(v);
    device->Update(0.2f, 1);
    device->Update(0.2f, 1);  // same frame: ignored
    device->Pause(v);
    EXPECT_FALSE(device->IsPlaying(v));
    // The frame number is new, so only the pause can hold the position at 0.2 s.
    device->Update(0.5f, 2);
    EXPECT_NEAR(device->GetTime(v), 0.2f, 1e-5f);
    device->UnPause(v);
    device->Update(0.1f, 3);
    // 0.2 s from frame 1 plus 0.1 s from frame 3; the repeated update and the paused half second
    // add nothing.
    EXPECT_NEAR(device->GetTime(v), 0.3f, 1e-5f);
}

TEST_F(AudioDeviceTest, SetTimeIsClampedAndPlayStartsThere) {
    const VoiceId v = device->CreateVoice();
    device->SetClip(v, audiotest::Sine(440.0f, 1.0f));
    device->SetTime(v, 5.0f);
    // 5 s is past the end of the 1 s clip, so the position stops at the clip's length.
    EXPECT_FLOAT_EQ(device->GetTime(v), 1.0f);
    device->SetTime(v, 0.25f);
    device->Play(v);
    EXPECT_NEAR(device->GetTime(v), 0.25f, 1e-6f);
}

TEST_F(AudioDeviceTest, VoiceWithoutPlayableClipDoesNotStart) {
    const VoiceId v = device->CreateVoice();
    // Play has nothing to start in two cases: a voice without a clip, and below, a clip whose
    // audio data was unloaded.
    device->Play(v);
    EXPECT_FALSE(device->IsPlaying(v));
    auto clip = audiotest::Sine(440.0f, 1.0f);
    clip->UnloadAudioData();
    device->SetClip(v, clip);
    device->Play(v);
    EXPECT_FALSE(device->IsPlaying(v));
    // 0 is the id given back when no voice was started.
    EXPECT_EQ(device->PlayOneShot(clip, 1.0f, false, {}), 0u);
}

TEST_F(AudioDeviceTest, OneShotsGiveTheirVoiceBack) {
    device->PlayOneShot(audiotest::Sine(440.0f, 0.1f), 1.0f, true, {1, 0, 0});
    device->PlayOneShot(audiotest::Sine(440.0f, 0.3f), 1.0f, false, {});
    // One-shots make their own voices, so only the count shows them. After 0.2 s the 0.1 s clip is
    // gone, and after 0.4 s the 0.3 s clip is too.
    EXPECT_EQ(device->VoiceCount(), 2);
    Advance(0.2f);
    EXPECT_EQ(device->VoiceCount(), 1);
    Advance(0.2f);
    EXPECT_EQ(device->VoiceCount(), 0);
}

TEST_F(AudioDeviceTest, ResetStopsEveryVoiceAndKeepsItsSettings) {
    const VoiceId v = device->CreateVoice();
    device->SetClip(v, audiotest::Sine(440.0f, 1.0f));
    device->SetLoop(v, true);
    device->Play(v);
    ASSERT_TRUE(device->Reset());
    EXPECT_FALSE(device->IsPlaying(v));
    // The id, clip and loop flag survive the reset, so Play needs no new setup. The 1.5 s that
    // follow outlast the 1 s clip, so only a kept loop flag leaves it playing.
    device->Play(v);
    Advance(1.5f);
    EXPECT_TRUE(device->IsPlaying(v));  // still looping
}

TEST_F(AudioDeviceTest, UnknownVoicesAreIgnored) {
    // No voice has this id. Actions on it do nothing, and queries answer with false or 0.
    device->Play(1234);
    device->SetGain(1234, 0.5f);
    device->DestroyVoice(1234);
    EXPECT_FALSE(device->IsPlaying(1234));
    EXPECT_FLOAT_EQ(device->GetTime(1234), 0.0f);
    // The null device mixes no audio, so it reports that it rendered nothing.
    EXPECT_FALSE(device->RenderSamples(nullptr, 10));
}

}  // namespace
