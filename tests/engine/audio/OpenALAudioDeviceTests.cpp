// Plays through OpenAL Soft's loopback device and measures the mixed samples: no sound
// card needed, faster than real time and the same every run.
#include <gtest/gtest.h>

#include "engine/audio/AudioTestSignals.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

constexpr int kRate = 44100;

class OpenALAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        TimeControl::Reset();
        std::string error;
        device = AudioDevice::OpenLoopback(kRate, &error);
        ASSERT_NE(device, nullptr) << error;
        device->MakeCurrent();
        // The listener: a main camera at the origin looking along +Z.
        GameObject* cam = scene.CreateGameObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        GameObject* go = scene.CreateGameObject("Speaker");
        source = go->AddComponent<AudioSource>();
        source->clip = audiotest::Sine(440.0f, 1.0f);
        source->loop = true;
    }

    // One frame of the scene (pushes sources and the listener), then seconds of output.
    std::vector<int16_t> Render(float seconds) {
        TimeControl::BeginFrame(1.0f / 60.0f);
        scene.StepFrameNoPhysics();
        TimeControl::EndFrame();
        std::vector<int16_t> out(static_cast<size_t>(seconds * kRate) * 2);
        EXPECT_TRUE(device->RenderSamples(out.data(), static_cast<int>(out.size() / 2)));
        return out;
    }

    Scene scene;
    std::unique_ptr<AudioDevice> device;
    AudioSource* source = nullptr;
};

TEST_F(OpenALAudioDeviceTest, LevelFollowsTheSetGain) {
    source->Play();
    Render(0.05f);  // past the start
    const auto full = Render(0.5f);
    const double reference = audiotest::Rms(full, 0);
    // A centred mono voice reaches both channels equally, each with the mixer's centre
    // pan share of the clip's own level (0.5 / sqrt 2 for this sine).
    EXPECT_NEAR(audiotest::Rms(full, 1), reference, reference * 0.01);
    const double clipRms = 0.5 / std::sqrt(2.0);
    EXPECT_GT(reference, clipRms * 0.5);
    EXPECT_LT(reference, clipRms * 0.75);
    for (float gain : {0.5f, 0.25f, 0.1f}) {
        source->volume = gain;
        Render(0.05f);
        const auto out = Render(0.5f);
        EXPECT_NEAR(audiotest::Rms(out, 0) / reference, gain, 0.01) << "gain " << gain;
    }
    EXPECT_NEAR(audiotest::Frequency(full, 0, kRate), 440.0, 2.0);
}

TEST_F(OpenALAudioDeviceTest, PitchTwoDoublesTheFrequency) {
    source->pitch = 2.0f;
    source->Play();
    Render(0.05f);
    const auto out = Render(0.5f);
    EXPECT_NEAR(audiotest::Frequency(out, 0, kRate), 880.0, 4.0);
}

TEST_F(OpenALAudioDeviceTest, OneShotToTheRightIsLouderOnTheRight) {
    AudioSource::PlayClipAtPoint(audiotest::Sine(660.0f, 0.5f), {5.0f, 0.0f, 0.0f}, 1.0f);
    const auto out = Render(0.3f);
    const double left = audiotest::Rms(out, 0), right = audiotest::Rms(out, 1);
    EXPECT_GT(right, 0.01);
    EXPECT_GT(right, left * 10.0) << "left " << left << " right " << right;
    // Five metres away with a one-metre reference distance: a fifth of the level.
    EXPECT_GT(right, 0.5 / std::sqrt(2.0) * 0.2 * 0.7);
}

TEST_F(OpenALAudioDeviceTest, OneShotFreesItsVoiceWhenDone) {
    Render(0.01f);
    const int before = device->VoiceCount();
    AudioSource::PlayClipAtPoint(audiotest::Sine(660.0f, 0.1f), {0.0f, 0.0f, 2.0f});
    EXPECT_EQ(device->VoiceCount(), before + 1);
    Render(0.2f);  // the clip has ended
    Render(0.01f); // the next frame's update frees it
    EXPECT_EQ(device->VoiceCount(), before);
}

TEST_F(OpenALAudioDeviceTest, StoppedSourceFallsSilent) {
    source->Play();
    const auto playing = Render(0.2f);
    EXPECT_GT(audiotest::Rms(playing, 0), 0.1);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    Render(0.02f);
    const auto after = Render(0.3f);
    EXPECT_LT(audiotest::Rms(after, 0), 1e-4);
    EXPECT_LT(audiotest::Rms(after, 1), 1e-4);
}

TEST_F(OpenALAudioDeviceTest, ResetStopsVoicesAndKeepsPlaying) {
    source->Play();
    Render(0.1f);
    ASSERT_TRUE(device->Reset());
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    Render(0.05f);
    const auto out = Render(0.2f);
    EXPECT_GT(audiotest::Rms(out, 0), 0.1);
}

TEST_F(OpenALAudioDeviceTest, RunsAreIdentical) {
    // The same script on a fresh device gives the same samples, bit for bit.
    auto script = [this]() {
        std::string error;
        device = AudioDevice::OpenLoopback(kRate, &error);
        device->MakeCurrent();
        source->volume = 0.7f;
        source->Play();
        auto a = Render(0.2f);
        AudioSource::PlayClipAtPoint(audiotest::Sine(300.0f, 0.2f), {-3.0f, 0.0f, 1.0f});
        auto b = Render(0.2f);
        source->Stop();
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const auto first = script();
    const auto second = script();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second);
}

}  // namespace
