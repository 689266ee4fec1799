// AudioSource on the null device, driven through scene frames.
#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTestSignals.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        TimeControl::Reset();
        // Made current before the source exists, so that its voice is created on this device.
        device->MakeCurrent();
        source = scene.CreateGameObject("Speaker")->AddComponent<AudioSource>();
        source->clip = audiotest::Sine(440.0f, 0.5f);
    }
    // Each frame lasts 0.1 s, so Frames(3) moves playback on by 0.3 s.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            TimeControl::BeginFrame(0.1f);
            scene.StepFrameNoPhysics();
            TimeControl::EndFrame();
        }
    }
    // Declared before the scene and so destroyed after it: sources that go down with the scene
    // still have their device.
    std::unique_ptr<AudioDevice> device = AudioDevice::OpenNull();
    Scene scene;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlaysToTheEndAndStopsByItself) {
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    Frames(3);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.3f, 1e-4f);
    Frames(3);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, TimeScaleDoesNotSlowSound) {
    Time::SetTimeScale(0.0f);
    source->Play();
    Frames(2);
    // Game time stands still at scale 0, yet two frames of 0.1 s still move playback to 0.2 s.
    EXPECT_NEAR(source->Time(), 0.2f, 1e-4f);
}

TEST_F(AudioSourceTest, FieldsReachTheVoiceEachFrame) {
    source->loop = true;
    source->Play();
    Frames(6);
    EXPECT_TRUE(source->IsPlaying());  // looped past its 0.5 s
    source->loop = false;
    // The cleared flag reaches the voice with the next frame. Six frames are 0.6 s, longer than
    // the clip, so the voice runs out wherever in the loop it was.
    Frames(6);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, ChangingTheClipStopsAndDisablingStops) {
    source->loop = true;
    source->Play();
    source->clip = audiotest::Sine(220.0f, 0.5f);
    // clip is a plain field, so assigning it stops nothing by itself; the next frame notices the
    // change and stops the voice. Disabling, below, stops it at once without a frame.
    Frames(1);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenEnabled) {
    GameObject* go = scene.CreateGameObject("Auto");
    // Kept inactive until clip and playOnAwake are set, so both are in place when the source first
    // becomes enabled.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = audiotest::Sine(440.0f, 1.0f);
    s->playOnAwake = true;
    EXPECT_FALSE(s->IsPlaying());
    go->SetActive(true);
    EXPECT_TRUE(s->IsPlaying());
}

TEST_F(AudioSourceTest, SwitchingDevicesMovesTheVoice) {
    source->loop = true;
    source->Play();
    auto other = AudioDevice::OpenNull();
    other->MakeCurrent();
    EXPECT_FALSE(source->IsPlaying());  // its voice is on the old device
    // Play goes to the device that is current now: the source gets a voice there and gives up its
    // old one, hence the counts of 1 and 0.
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(other->VoiceCount(), 1);
    EXPECT_EQ(device->VoiceCount(), 0);
    // other is a local and is destroyed before the fixture's scene, so the longer-lived device is
    // made current again first.
    device->MakeCurrent();
}

TEST_F(AudioSourceTest, ListenerFollowsTheNewestAudioListener) {
    GameObject* ear = scene.CreateGameObject("Ear");
    ear->transform()->SetPosition({1, 2, 3});
    ear->AddComponent<AudioListener>();
    // The listener's position reaches the device as part of a frame, so one has to run before the
    // check.
    Frames(1);
    EXPECT_EQ(device->ListenerPosition(), (Vector3{1, 2, 3}));
}

TEST_F(AudioSourceTest, DestroyingTheObjectFreesTheVoice) {
    source->Play();
    EXPECT_EQ(device->VoiceCount(), 1);
    GameObject::Destroy(source->gameObject());
    // The voice is checked after a full frame, by which time the destroyed object's source must
    // have given it back.
    Frames(1);
    EXPECT_EQ(device->VoiceCount(), 0);
}

}  // namespace
