#include <gtest/gtest.h>

#include "engine/platform/FramePacer.h"

using namespace engine;

TEST(FramePacerTest, SleepsOutTheFrameAndNeverForANonPositiveTarget) {
    FramePacer p;
    EXPECT_EQ(p.Wait(0), 0.0);
    EXPECT_EQ(p.Wait(100), 0.0);  // the first frame only starts the schedule
    const auto start = FramePacer::Clock::now();
    for (int i = 0; i < 5; ++i) p.Wait(100);
    const double took = std::chrono::duration<double>(FramePacer::Clock::now() - start).count();
    // Five 10 ms periods: sleeping may overshoot on a busy machine, never undershoot.
    EXPECT_GE(took, 0.045);
    EXPECT_EQ(p.Wait(-1), 0.0);
}
