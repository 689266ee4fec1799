/*
 * Checks how long lines stay in DebugDraw's static list, with the clock advanced by hand through
 * TimeControl.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/DebugDraw.h"

using namespace engine;

TEST(DebugDrawTest, LinesLiveForOneFrameOrTheirDuration) {
    TimeControl::Reset();
    DebugDraw::Clear();
    DebugDraw::DrawLine({0, 0, 0}, {1, 0, 0}, Color::Red());
    DebugDraw::DrawRay({0, 0, 0}, {0, 2, 0}, Color::Green(), 1.0f);
    EXPECT_EQ(DebugDraw::Lines().size(), 2u);
    EXPECT_EQ(DebugDraw::Lines()[1].end, (Vector3{0, 2, 0}));
    DebugDraw::Expire(Time::TimeSinceStart());  // after the frame was drawn
    EXPECT_EQ(DebugDraw::Lines().size(), 1u);
    // Four steps of 0.3 s make 1.2 s, past the ray's duration of 1.0 s; three would reach only 0.9
    // s.
    TimeControl::BeginFrame(0.3f);
    TimeControl::BeginFrame(0.3f);
    TimeControl::BeginFrame(0.3f);
    TimeControl::BeginFrame(0.3f);
    DebugDraw::Expire(Time::TimeSinceStart());
    EXPECT_TRUE(DebugDraw::Lines().empty());
}
