// Time and its write side TimeControl, driven frame by frame as the frame loop does.
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Assert.h"

using engine::Time;
using engine::TimeControl;

namespace {

class TimeTest : public ::testing::Test {
protected:
    void SetUp() override { TimeControl::Reset(); }
    void TearDown() override { TimeControl::Reset(); }

    /// One frame of the loop: returns how many physics steps it ran.
    static int Frame(float realSeconds) {
        TimeControl::BeginFrame(realSeconds);
        int steps = 0;
        while (TimeControl::FixedStepDue()) {
            TimeControl::BeginFixedStep();
            ++steps;
            TimeControl::EndFixedStep();
        }
        TimeControl::EndFrame();
        return steps;
    }
};

}  // namespace

TEST_F(TimeTest, StartState) {
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_EQ(Time::TimeSinceStart(), 0.0f);
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(Time::MaximumDeltaTime(), 0.3333f);
    EXPECT_EQ(Time::TargetFrameRate(), -1);
    EXPECT_FALSE(Time::InFixedTimeStep());
}

TEST_F(TimeTest, ScaledAndUnscaledClocks) {
    struct Case {
        float scale, frame;
        float delta, unscaled;
    };
    const Case cases[] = {
        {1.0f, 0.02f, 0.02f, 0.02f},
        {2.0f, 0.02f, 0.04f, 0.02f},
        {0.5f, 0.02f, 0.01f, 0.02f},
        {0.0f, 0.02f, 0.0f, 0.02f},
        // A stall is capped at 0.3333 s, unscaled and scaled.
        {1.0f, 1.0f, 0.3333f, 0.3333f},
        {2.0f, 1.0f, 0.3333f, 0.3333f},
        {0.5f, 1.0f, 0.16665f, 0.3333f},
        {2.0f, 0.25f, 0.3333f, 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.scale << " frame " << c.frame);
        TimeControl::Reset();
        Time::SetTimeScale(c.scale);
        TimeControl::BeginFrame(c.frame);
        EXPECT_FLOAT_EQ(Time::DeltaTime(), c.delta);
        EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), c.unscaled);
        TimeControl::BeginFrame(c.frame);
        EXPECT_FLOAT_EQ(Time::TimeSinceStart(), 2 * c.delta);
        EXPECT_FLOAT_EQ(Time::UnscaledTime(), 2 * c.unscaled);
        // Wall-clock time is not capped.
        EXPECT_FLOAT_EQ(Time::RealtimeSinceStartup(), 2 * c.frame);
    }
}

TEST_F(TimeTest, FixedStepsCatchUpWithGameTime) {
    // Frames of 0.05 s with 0.02 s steps: by 0.05 two steps are due (to 0.04), by 0.10 three more.
    EXPECT_EQ(Frame(0.05f), 2);
    EXPECT_EQ(Frame(0.05f), 3);
    EXPECT_NEAR(Time::FixedTime(), 0.10f, 1e-6f);
    // A stall of 5 s is capped at 0.3333 s: 16 steps (0.32 s), not 250.
    EXPECT_EQ(Frame(5.0f), 16);
    // Paused: no steps at all.
    Time::SetTimeScale(0.0f);
    EXPECT_EQ(Frame(0.05f), 0);
    EXPECT_EQ(Time::FrameCount(), 4);
}

TEST_F(TimeTest, FramesOfExactlyOneStepRunOneStepEach) {
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(Frame(0.02f), 1) << "frame " << i;
    // 60 frames a second with 50 steps a second: 50 steps in one second.
    TimeControl::Reset();
    int steps = 0;
    for (int i = 0; i < 60; ++i) steps += Frame(1.0f / 60.0f);
    EXPECT_EQ(steps, 50);
    // Time scale 2 doubles the steps.
    Time::SetTimeScale(2.0f);
    steps = 0;
    for (int i = 0; i < 60; ++i) steps += Frame(1.0f / 60.0f);
    EXPECT_EQ(steps, 100);
}

TEST_F(TimeTest, InsideAFixedStepTimeReadsTheStep) {
    TimeControl::BeginFrame(0.05f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
    float stepStarts[2] = {-1, -1};
    int i = 0;
    while (TimeControl::FixedStepDue()) {
        TimeControl::BeginFixedStep();
        EXPECT_TRUE(Time::InFixedTimeStep());
        EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.02f);
        stepStarts[i++] = Time::TimeSinceStart();
        TimeControl::EndFixedStep();
    }
    EXPECT_FALSE(Time::InFixedTimeStep());
    EXPECT_FLOAT_EQ(stepStarts[0], 0.0f);
    EXPECT_FLOAT_EQ(stepStarts[1], 0.02f);
    // Back in the frame: the frame's values again.
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::TimeSinceStart(), 0.05f);
    EXPECT_FLOAT_EQ(Time::FixedTime(), 0.04f);
}

TEST_F(TimeTest, FrameCountCountsCompletedFrames) {
    for (int i = 0; i < 5; ++i) {
        TimeControl::BeginFrame(0.01f);
        EXPECT_EQ(Time::FrameCount(), i);
        TimeControl::EndFrame();
    }
    EXPECT_EQ(Time::FrameCount(), 5);
}

TEST_F(TimeTest, LongSessionsDoNotDrift) {
    // Two hours at 60 frames a second.
    int steps = 0;
    for (int i = 0; i < 2 * 3600 * 60; ++i) steps += Frame(1.0f / 60.0f);
    EXPECT_NEAR(Time::TimeSinceStart(), 7200.0f, 0.01f);
    EXPECT_NEAR(Time::UnscaledTime(), 7200.0f, 0.01f);
    EXPECT_NEAR(steps, 2 * 3600 * 50, 1);
}

TEST_F(TimeTest, SettingsAndBadInput) {
    Time::SetTargetFrameRate(60);
    EXPECT_EQ(Time::TargetFrameRate(), 60);
    Time::SetTimeScale(-1.0f);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    Time::SetTimeScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    Time::SetTimeScale(1.0f);
    // Wall time that is negative or not a number counts as nothing.
    TimeControl::BeginFrame(-1.0f);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    TimeControl::BeginFrame(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_EQ(Time::RealtimeSinceStartup(), 0.0f);
    Time::SetFixedDeltaTime(0.01f);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.01f);
    Time::SetMaximumDeltaTime(0.1f);
    TimeControl::BeginFrame(1.0f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.1f);

    // A step of zero would hang the frame loop: it is refused with an assertion.
    int asserts = 0;
    auto previous = engine::SetAssertHandler([&](const char*, const std::string&, const char*, int) { ++asserts; });
    Time::SetFixedDeltaTime(0.0f);
    Time::SetFixedDeltaTime(-0.02f);
    Time::SetMaximumDeltaTime(0.0f);
    engine::SetAssertHandler(previous);
    EXPECT_EQ(asserts, 3);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.01f);
    EXPECT_FLOAT_EQ(Time::MaximumDeltaTime(), 0.1f);
}

// A replay starts a recorded run on the clocks the run started on: what Capture read,
// Restore puts back, and the frames after go exactly as they went.
TEST_F(TimeTest, RestoredClocksRunTheFollowingFramesBitForBit) {
    const float frames[] = {0.016f, 0.0171f, 0.5f, 0.0163f, 0.0169f};
    for (int i = 0; i < 37; ++i) {
        TimeControl::BeginFrame(0.0167f + 0.0001f * static_cast<float>(i % 3));
        while (TimeControl::FixedStepDue()) {
            TimeControl::BeginFixedStep();
            TimeControl::EndFixedStep();
        }
        TimeControl::EndFrame();
    }
    Time::SetTimeScale(0.25f);
    const TimeControl::Clocks start = TimeControl::Capture();
    auto run = [&] {
        std::vector<double> seen;
        for (float dt : frames) {
            TimeControl::BeginFrame(dt);
            int steps = 0;
            while (TimeControl::FixedStepDue()) {
                TimeControl::BeginFixedStep();
                TimeControl::EndFixedStep();
                ++steps;
            }
            seen.push_back(Time::TimeSinceStart());
            seen.push_back(Time::UnscaledTime());
            seen.push_back(Time::FixedTime());
            seen.push_back(steps);
            TimeControl::EndFrame();
        }
        seen.push_back(Time::FrameCount());
        return seen;
    };
    const std::vector<double> first = run();
    TimeControl::Reset();  // anything in between
    TimeControl::Restore(start);
    EXPECT_EQ(TimeControl::Capture(), start);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.25f);
    EXPECT_EQ(run(), first);
}
