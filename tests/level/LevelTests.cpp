/*
 * Drives a Level by hand and checks how its run ends. ManualStart comes first, as it looks up the
 * rider and ragdoll, and ManualUpdate then advances the death timer. A death, from the ragdoll or
 * through NotifyDeath, ends the run uncleared only after the retry delay, while ForceClear ends it
 * at once as cleared. Whichever end comes first is final.
 */
#include <gtest/gtest.h>

#include "game/GameFlowWorld.h"
#include "level/Level.h"
#include "game/TestLevels.h"

using testsupport::TestRagdoll;

namespace {

class LevelTest : public testsupport::GameFlowWorld {
protected:
    void SetUp() override {
        GameFlowWorld::SetUp();
        level = testsupport::BuildTestLevel(scene, nullptr, "Level");
        ragdoll = level->GetComponentInChildren<TestRagdoll>();
    }
    /// Updates the level in frames of dt until seconds have passed.
    void Run(float seconds, float dt = 1.0f / 60.0f) {
        // The small margin stops rounding in the summed t from adding a frame: Run(1.0f) makes 60
        // updates, not 61.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) level->ManualUpdate(dt);
    }
    Level* level = nullptr;
    TestRagdoll* ragdoll = nullptr;
};

}  // namespace

TEST_F(LevelTest, StartFindsTheActiveRiderAndRagdoll) {
    level->ManualStart(nullptr);
    ASSERT_NE(level->Player(), nullptr);
    // The cast turns the test ragdoll into the interface pointer that the level returns, so both
    // sides have the same type.
    EXPECT_EQ(level->Ragdoll(), static_cast<IRagdoll*>(ragdoll));
    // An inactive rider is not found.
    Level* other = testsupport::BuildTestLevel(scene, nullptr, "Other");
    other->transform()->Find("Rider")->gameObject()->SetActive(false);
    other->ManualStart(nullptr);
    EXPECT_EQ(other->Player(), nullptr);
    EXPECT_EQ(other->Ragdoll(), nullptr);
}

TEST_F(LevelTest, RetryDelayComesFromTheSettingsOrIsThreeSeconds) {
    const struct {
        float retryDelay;  // <= 0: no settings asset
        float expected;
    } cases[] = {{0.0f, 3.0f}, {1.5f, 1.5f}, {5.0f, 5.0f}};
    for (const auto& c : cases) {
        // Each case gets its own level, since an ended run does not start counting again.
        Level* l = testsupport::BuildTestLevel(scene, nullptr, "L");
        if (c.retryDelay > 0.0f) {
            auto settings = std::make_shared<AppSettings>();
            settings->retryDelay = c.retryDelay;
            l->appSettings = settings;
        }
        l->ManualStart(nullptr);
        l->GetComponentInChildren<TestRagdoll>()->Kill();
        float t = 0.0f;
        const float dt = 0.01f;
        // The cap of 10 s turns a level that never ends into a failed comparison instead of an
        // endless loop.
        while (!l->End && t < 10.0f) {
            l->ManualUpdate(dt);
            t += dt;
        }
        // The end can only fall on a whole step, so one step of 0.01 is allowed, plus a little for
        // rounding.
        EXPECT_NEAR(t, c.expected, 0.011f) << "retryDelay " << c.retryDelay;
        EXPECT_FALSE(l->Cleared);
    }
}

TEST_F(LevelTest, ReportedDeathEndsTheRunWithoutARagdoll) {
    // With the rider inactive ManualStart finds no ragdoll, which leaves NotifyDeath as the only
    // source of a death.
    level->transform()->Find("Rider")->gameObject()->SetActive(false);
    level->ManualStart(nullptr);
    Run(5.0f);
    EXPECT_FALSE(level->IsDied());
    EXPECT_FALSE(level->End);
    level->NotifyDeath(DeathCause::KillZone);
    EXPECT_TRUE(level->IsDied());
    // The two runs bracket the default delay of 3 s: still going at 2.95, over by 3.05.
    Run(2.95f);
    EXPECT_FALSE(level->End);
    Run(0.1f);
    EXPECT_TRUE(level->End);
    EXPECT_FALSE(level->Cleared);
}

TEST_F(LevelTest, GoalDuringTheRetryDelayOverridesTheDeath) {
    level->ManualStart(nullptr);
    level->NotifyDeath(DeathCause::KillZone);
    Run(1.0f);
    EXPECT_GT(level->DeathTimer(), 0.9f);
    // Clearing also wipes the pending death, both timer and flag, so the delay cannot run out
    // later and undo the result.
    level->ForceClear();
    EXPECT_TRUE(level->End);
    EXPECT_TRUE(level->Cleared);
    EXPECT_FLOAT_EQ(level->DeathTimer(), 0.0f);
    EXPECT_FALSE(level->IsDied());
}

TEST_F(LevelTest, NothingChangesTheFlagsOnceTheRunHasEnded) {
    level->ManualStart(nullptr);
    level->ForceClear();
    // Both ways of reporting a death are tried, and the 5 s that follow outlast the 3 s delay, so
    // a timer started by either would show.
    level->NotifyDeath(DeathCause::Contact);
    ragdoll->Kill();
    Run(5.0f);
    EXPECT_TRUE(level->Cleared);
    EXPECT_FLOAT_EQ(level->DeathTimer(), 0.0f);
}

TEST_F(LevelTest, ElapsedTimeCountsFromTheStart) {
    // Half a second passes before the start; a count from the beginning of the scene would read
    // 0.5 instead of 0.
    Step(30);
    level->ManualStart(nullptr);
    EXPECT_NEAR(level->ElapsedSinceStart(), 0.0f, 1e-5f);
    Step(60);
    EXPECT_NEAR(level->ElapsedSinceStart(), 1.0f, 1e-3f);
}
