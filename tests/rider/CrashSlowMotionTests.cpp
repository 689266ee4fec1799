// A crash in slow motion, in the game scene on a real course: game time follows the
// crash curve over real time while the physics keeps its 0.02 s step, deaths without an
// impact play at full speed, a retry or another writer of the time scale ends it, and the
// run still ends its retry delay of game time after the death.
#include "rider/CrashSlowMotion.h"

#include <gtest/gtest.h>

#include "common/GameTimeScale.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "rider/RideWorld.h"

namespace {

class CrashSlowMotionTest : public testsupport::RideWorld {
protected:
    void SetUp() override {
        RideWorld::SetUp();
        BuildGame("Level0");
        slow = scene.FindObjectOfType<CrashSlowMotion>();
        ASSERT_NE(slow, nullptr) << "the game scene holds the crash slow motion";
        Ride(2.0f);
        ASSERT_NE(Body(), nullptr);
    }
    int64_t Steps() { return scene.GetSystem<engine::PhysicsWorld>().StepCount(); }

    CrashSlowMotion* slow = nullptr;
};

}  // namespace

TEST_F(CrashSlowMotionTest, GameTimeFollowsTheCurveAndThePhysicsKeepsItsStep) {
    const CrashCameraSettings curve;  // the packaged asset holds the code defaults
    Body()->OnDeath(nullptr, DeathCause::Contact);
    Tick();  // the frame that sees the death starts the curve
    ASSERT_TRUE(slow->IsSlowing());
    const double crashAt = engine::Time::UnscaledTime();
    const double gameAt = engine::Time::TimeSinceStart();
    const int64_t stepsAt = Steps();
    float slowest = 1.0f;
    for (int i = 0; i < 120; ++i) {
        const float expected = curve.TimeScaleAt(static_cast<float>(engine::Time::UnscaledTime() - crashAt));
        Tick();
        // The frame just run went at the scale set at the end of the one before.
        EXPECT_NEAR(engine::Time::DeltaTime(), FrameSeconds * expected, 1e-5f) << "frame " << i;
        EXPECT_FLOAT_EQ(engine::Time::FixedDeltaTime(), 0.02f);
        slowest = std::min(slowest, engine::Time::TimeScale());
    }
    EXPECT_FLOAT_EQ(slowest, 0.25f);
    EXPECT_FALSE(slow->IsSlowing());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    // Two seconds of real time held about 1 s of game time, stepped at 50 steps a game second.
    const double game = engine::Time::TimeSinceStart() - gameAt;
    EXPECT_GT(game, 0.8);
    EXPECT_LT(game, 1.3);
    EXPECT_NEAR(static_cast<double>(Steps() - stepsAt), game / 0.02, 1.5);
}

TEST_F(CrashSlowMotionTest, AFallIntoTheLavaPlaysAtFullSpeedUnlessAsked) {
    Body()->OnDeathByKillGround(nullptr);
    for (int i = 0; i < 60; ++i) {
        Tick();
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    }
    EXPECT_FALSE(slow->IsSlowing());
    // Asked to slow those too: the next one is.
    auto all = std::make_shared<CrashCameraSettings>();
    all->slowKillZoneDeaths = true;
    slow->settings = all;
    main->RequestLevelMove(0);
    Ride(2.0f);
    Body()->OnDeathByKillGround(nullptr);
    Ride(0.5f);
    EXPECT_TRUE(slow->IsSlowing());
    EXPECT_LT(engine::Time::TimeScale(), 1.0f);
}

TEST_F(CrashSlowMotionTest, ARetryMidCurveBringsFullSpeedBack) {
    Body()->OnDeath(nullptr, DeathCause::ImpulseDeathBone);
    Ride(0.5f);
    ASSERT_LT(engine::Time::TimeScale(), 0.5f);
    main->RequestLevelMove(0);
    Ride(0.2f);
    EXPECT_FALSE(slow->IsSlowing());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(Body()->IsDead());  // the new run's rider
}

TEST_F(CrashSlowMotionTest, APauseDuringTheCrashStopsTheGameAndResumesIntoTheSlowMotion) {
    Body()->OnDeath(nullptr, DeathCause::Contact);
    Ride(0.1f);
    GameTimeScale::Set(GameTimeScale::Pause, 0.0f);  // the pause menu
    Ride(0.3f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);  // the crash does not undo the pause
    GameTimeScale::Clear(GameTimeScale::Pause);
    Tick();
    EXPECT_TRUE(slow->IsSlowing());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.25f);  // what is left of the slow motion
    Ride(2.0f);
    EXPECT_FALSE(slow->IsSlowing());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    // And a pause that outlasts the slow motion stays a pause.
    main->RequestLevelMove(0);
    Ride(1.0f);
    Body()->OnDeath(nullptr, DeathCause::Contact);
    Ride(0.1f);
    GameTimeScale::Set(GameTimeScale::Pause, 0.0f);
    Ride(2.0f);
    EXPECT_FALSE(slow->IsSlowing());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    GameTimeScale::Clear(GameTimeScale::Pause);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(CrashSlowMotionTest, TheRunStillEndsTheRetryDelayOfGameTimeAfterTheDeath) {
    Level* level = CurrentLevel();
    Body()->OnDeath(nullptr, DeathCause::Contact);
    const double diedAt = engine::Time::TimeSinceStart();
    int frames = 0;
    while (!level->End && frames < 60 * 30) {
        Tick();
        ++frames;
    }
    ASSERT_TRUE(level->End);
    EXPECT_NEAR(engine::Time::TimeSinceStart() - diedAt, 3.0, 0.05);  // AppSettings.retryDelay
    // Longer in real time: the crash was slowed (and played again before the retry).
    EXPECT_GT(frames * FrameSeconds, 3.5f);
    Ride(0.1f);
    EXPECT_NE(CurrentLevel(), level);  // retried
}
