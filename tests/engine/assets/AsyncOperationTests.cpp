/*
 * Start only queues a step; polling IsDone in a later frame runs it. The tests move between frames
 * with TimeControl::EndFrame, so no real time has to pass.
 */
#include <gtest/gtest.h>

#include "engine/assets/AsyncOperation.h"
#include "engine/core/Time.h"

using namespace engine;

class AsyncOperationTest : public ::testing::Test {
protected:
    void SetUp() override { TimeControl::Reset(); }
    // Ending the frame makes leftover operations due, and FinishDue runs them before the clock
    // resets, so none reach the next test.
    void TearDown() override {
        TimeControl::EndFrame();
        AsyncOperation::FinishDue();
        TimeControl::Reset();
    }
};

TEST_F(AsyncOperationTest, FinishesOnTheFirstPollOfALaterFrameInStartOrder) {
    std::vector<int> order;
    AsyncOperation a = AsyncOperation::Start([&](AsyncOperation::State&) { order.push_back(1); });
    AsyncOperation b = AsyncOperation::Start([&](AsyncOperation::State&) { order.push_back(2); });
    // Both polls fall in the starting frame, so neither step has run yet.
    EXPECT_FALSE(b.IsDone());
    EXPECT_FALSE(a.IsDone());
    EXPECT_EQ(a.Progress(), 0.0f);
    TimeControl::EndFrame();
    EXPECT_TRUE(b.IsDone());  // polling one finishes every due operation, oldest first
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(a.IsDone());
    EXPECT_EQ(a.Progress(), 1.0f);
}

TEST_F(AsyncOperationTest, AnOperationStartedWhileFinishingWaitsForItsOwnFrame) {
    AsyncOperation inner;
    // The outer step runs one frame after its start, so inner's own wait begins there and it needs
    // the second EndFrame.
    AsyncOperation outer = AsyncOperation::Start([&](AsyncOperation::State&) {
        inner = AsyncOperation::Start([](AsyncOperation::State&) {});
    });
    TimeControl::EndFrame();
    EXPECT_TRUE(outer.IsDone());
    EXPECT_FALSE(inner.IsDone());
    TimeControl::EndFrame();
    EXPECT_TRUE(inner.IsDone());
}

TEST_F(AsyncOperationTest, AThrowingStepFailsWithItsMessage) {
    // The exception stays inside the operation: it counts as done, and Error holds the what()
    // text.
    AsyncOperation op = AsyncOperation::Start([](AsyncOperation::State&) -> void { throw std::runtime_error("disk gone"); });
    TimeControl::EndFrame();
    EXPECT_TRUE(op.IsDone());
    EXPECT_TRUE(op.Failed());
    EXPECT_EQ(op.Error(), "disk gone");
}

TEST_F(AsyncOperationTest, ADefaultOperationIsDone) {
    AsyncOperation none;
    EXPECT_TRUE(none.IsDone());
    EXPECT_FALSE(none.Failed());
}
