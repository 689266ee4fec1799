// The instant replay in the game scene on a real course: after a crash, when the retry
// delay has run out, the crash plays again on the rider's copy from its own camera while
// game time stands still; then the level is retried. A drag scrubs, a tap skips, a fall
// into the lava goes straight to the retry.
#include "replay/InstantReplay.h"

#include <gtest/gtest.h>

#include "common/CameraManager.h"
#include "common/GameTimeScale.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/DeathMessage.h"
#include "rider/RideWorld.h"

namespace {

class InstantReplayTest : public testsupport::RideWorld {
protected:
    void SetUp() override {
        RideWorld::SetUp();
        BuildGame("Level0");
        replay = scene.FindObjectOfType<InstantReplay>();
        ASSERT_NE(replay, nullptr) << "the game scene holds the instant replay";
        Press(0.5f, 0.5f);  // a push, then let it roll
        Ride(1.0f);
        Release();
        Ride(3.0f);
        level = CurrentLevel();
        hips = Body()->transform()->Find("Hips");
        ASSERT_NE(hips, nullptr);
    }
    /// Kills the rider by an impact and runs to the first frame of the replay.
    void CrashAndWaitForTheReplay() {
        Body()->OnDeath(nullptr, DeathCause::Contact);
        diedAt = engine::Time::TimeSinceStart();
        Tick();  // the frame that sees the death: the crash's step is its last
        crashHips = hips->gameObject()->GetComponent<engine::Rigidbody>()->Position();  // as the physics holds it
        const DeathMessage* message = scene.FindObjectOfType<DeathMessage>(true);
        for (int i = 0; i < 60 * 10 && !replay->IsPlaying(); ++i) {
            Tick();
            if (message && !message->Shown().empty()) messageBeforeReplay = message->Shown();
        }
        ASSERT_TRUE(replay->IsPlaying());
    }
    bool LiveBodyShows() const {
        for (const engine::MeshRenderer* r : Body()->GetComponentsInChildren<engine::MeshRenderer>(false))
            if (r->Enabled()) return true;
        return false;
    }

    InstantReplay* replay = nullptr;
    Level* level = nullptr;
    engine::Transform* hips = nullptr;
    engine::Vector3 crashHips;
    double diedAt = 0.0;
    std::string messageBeforeReplay;  ///< the death message shown while the replay was awaited
};

}  // namespace

TEST_F(InstantReplayTest, ACrashPlaysAgainInSlowMotionThenTheLevelIsRetried) {
    CrashAndWaitForTheReplay();
    // It began when the retry delay had run out, and holds the retry.
    EXPECT_NEAR(engine::Time::TimeSinceStart() - diedAt, 3.0, 0.05);
    EXPECT_TRUE(level->IsRetryHeld());
    EXPECT_FALSE(level->End);
    // From 3 s before the death to 1 s after, on the copy, from its own camera.
    EXPECT_DOUBLE_EQ(replay->FirstStep(), static_cast<double>(replay->CrashStep() - 150));
    EXPECT_DOUBLE_EQ(replay->LastStep(), static_cast<double>(replay->CrashStep() + 50));
    ASSERT_NE(CameraManager::Instance(), nullptr);
    EXPECT_EQ(CameraManager::Instance()->Current(), replay->ReplayCamera());
    EXPECT_FALSE(LiveBodyShows());
    // The death message stood until the replay and makes way for it (its caption says
    // what a tap does).
    const DeathMessage* message = scene.FindObjectOfType<DeathMessage>(true);
    ASSERT_NE(message, nullptr);
    EXPECT_NE(messageBeforeReplay, "");
    Tick();
    EXPECT_EQ(message->Shown(), "");
    const PosePuppet& puppet = replay->Puppet();
    const int hipsIndex = puppet.IndexOf("Hips");
    ASSERT_GE(hipsIndex, 0);
    // The copy is where the body was: at the crash, the hips where they were when it died.
    EXPECT_LT(engine::Vector3::Distance(replay->Track().At(replay->CrashStep(), hipsIndex).position, crashHips), 1e-4f);

    // Game time stands still while it plays at half speed (25 steps a real second).
    const double gameNow = engine::Time::TimeSinceStart();
    const double shown = replay->ShownStep();
    Ride(1.0f);
    EXPECT_DOUBLE_EQ(engine::Time::TimeSinceStart(), gameNow);
    EXPECT_NEAR(replay->ShownStep() - shown, 25.0, 1.0);
    EXPECT_LT(engine::Vector3::Distance(puppet.Body(hipsIndex)->Position(),
                                        replay->Track().Between(replay->ShownStep(), hipsIndex).position),
              1e-4f);
    // 4 s of ride at half speed and a moment at the end, then on to the retry.
    int frames = 0;
    while (replay->IsPlaying() && frames < 60 * 10) {
        Tick();
        ++frames;
    }
    EXPECT_NEAR(frames * FrameSeconds, 8.0f - 1.0f + 0.6f, 0.2f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(replay->ReplayCamera(), nullptr);
    EXPECT_TRUE(LiveBodyShows());
    Ride(0.1f);
    EXPECT_NE(CurrentLevel(), level);  // retried
    EXPECT_EQ(replay->CurrentPhase(), InstantReplay::Phase::Riding);
}

TEST_F(InstantReplayTest, ADragScrubsAndATapSkipsToTheRetry) {
    InputFeed().FeedTouchDown(0, {270, 480});  // a finger still down from the ride ...
    Tick();
    CrashAndWaitForTheReplay();
    InputFeed().FeedTouchUp(0, {270, 480});  // ... lifted during the replay: no tap
    Tick();
    ASSERT_TRUE(replay->IsPlaying());
    // A drag of a tenth of the screen's width moves a tenth of the replay (200 steps).
    Ride(1.5f);
    InputFeed().FeedTouchDown(0, {100, 400});
    Tick();
    const double grabbed = replay->ShownStep();
    InputFeed().FeedTouchMove(0, {154, 410});
    Tick();
    EXPECT_NEAR(replay->ShownStep() - grabbed, 20.0, 0.5);
    Ride(0.5f);  // held still: the picture waits under the finger
    EXPECT_NEAR(replay->ShownStep() - grabbed, 20.0, 0.5);
    InputFeed().FeedTouchMove(0, {46, 410});  // and back past where it started
    Tick();
    EXPECT_NEAR(replay->ShownStep() - grabbed, -20.0, 0.5);
    InputFeed().FeedTouchUp(0, {46, 410});
    Tick();
    EXPECT_TRUE(replay->IsPlaying());  // a drag is no tap
    // A tap: on to the retry at once.
    InputFeed().FeedTouchDown(0, {300, 300});
    Tick();
    InputFeed().FeedTouchUp(0, {301, 300});
    Tick();
    EXPECT_FALSE(replay->IsPlaying());
    Ride(0.1f);
    EXPECT_NE(CurrentLevel(), level);
}

TEST_F(InstantReplayTest, ThePauseMenuHoldsTheReplay) {
    CrashAndWaitForTheReplay();
    Ride(0.5f);
    GameTimeScale::Set(GameTimeScale::Pause, 0.0f);  // the pause menu opens over the replay
    const double at = replay->ShownStep();
    InputFeed().FeedTouchDown(0, {300, 300});  // taps on the pause panel are not the replay's
    Tick();
    InputFeed().FeedTouchUp(0, {300, 300});
    Ride(2.0f);
    EXPECT_TRUE(replay->IsPlaying());
    EXPECT_DOUBLE_EQ(replay->ShownStep(), at);
    GameTimeScale::Clear(GameTimeScale::Pause);
    Ride(0.5f);
    EXPECT_GT(replay->ShownStep(), at);
    for (int i = 0; i < 60 * 10 && replay->IsPlaying(); ++i) Tick();
    EXPECT_FALSE(replay->IsPlaying());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(InstantReplayTest, AFallIntoTheLavaGoesStraightToTheRetry) {
    Body()->OnDeathByKillGround(nullptr);
    const double diedAt = engine::Time::TimeSinceStart();
    int frames = 0;
    while (!level->End && frames < 60 * 10) {
        Tick();
        ++frames;
        EXPECT_FALSE(replay->IsPlaying());
    }
    EXPECT_NEAR(engine::Time::TimeSinceStart() - diedAt, 3.0, 0.05);
    EXPECT_EQ(replay->CurrentPhase(), InstantReplay::Phase::Done);
}

TEST_F(InstantReplayTest, SwitchedOffOrWithNoOneWatchingTheRetryComesAsBefore) {
    replay->SetViewerPresent(false);  // a headless run
    Body()->OnDeath(nullptr, DeathCause::ImpulseDeathBone);
    for (int i = 0; i < 60 * 10 && !level->End; ++i) {
        Tick();
        EXPECT_FALSE(replay->IsPlaying());
        EXPECT_FALSE(level->IsRetryHeld());
    }
    EXPECT_TRUE(level->End);
    replay->SetViewerPresent(true);
    Ride(0.2f);
    level = CurrentLevel();
    Ride(2.0f);
    auto off = std::make_shared<ReplaySettings>();
    off->instantReplay = false;
    replay->settings = off;
    Body()->OnDeath(nullptr, DeathCause::ImpulseDeathBone);
    for (int i = 0; i < 60 * 10 && !level->End; ++i) {
        Tick();
        EXPECT_FALSE(replay->IsPlaying());
        EXPECT_FALSE(level->IsRetryHeld());
    }
    EXPECT_TRUE(level->End);
}
