// Vector2 (screen and UI coordinates, y up): angles, springs and the small helpers.
#include "engine/core/Vector2.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Vector2;

// Each case is checked through both functions, so a row with equal angle and signedAngle turns
// counter-clockwise, or has no angle at all, as with the zero vector.
TEST(Vector2, AnglesAreCounterClockwisePositive) {
    struct Case {
        Vector2 from, to;
        float angle, signedAngle;
    };
    const Case cases[] = {
        {Vector2::Right(), Vector2::Up(), 90, 90},
        {Vector2::Up(), Vector2::Right(), 90, -90},
        {Vector2::Right(), Vector2::Left(), 180, 180},
        {{2, 0}, {1, 1}, 45, 45},
        {{1, 0}, {1, -1}, 45, -45},
        {Vector2::Zero(), Vector2::Up(), 0, 0},
        {{1, 0}, {1, 1e-4f}, 0.0057295779f, 0.0057295779f},  // atan(1e-4), lost by acos
    };
    for (const auto& c : cases) {
        // The margin is absolute plus relative: about 9.1e-4 at 90 degrees, yet still near 1e-5
        // for the 0.0057 case, so a result rounded to 0 fails there.
        EXPECT_NEAR(Vector2::Angle(c.from, c.to), c.angle, 1e-5f + c.angle * 1e-5f);
        EXPECT_NEAR(Vector2::SignedAngle(c.from, c.to), c.signedAngle, 1e-5f + std::fabs(c.angle) * 1e-5f);
    }
}

TEST(Vector2, HelpersMatchHandValues) {
    EXPECT_FLOAT_EQ(Vector2(3, 4).Magnitude(), 5.0f);
    EXPECT_TRUE(Vector2(3, 4).Normalized() == Vector2(0.6f, 0.8f));
    EXPECT_TRUE(Vector2::Lerp({0, 0}, {10, 20}, 0.5f) == Vector2(5, 10));
    // A t of 3 is held at 1 and gives the end point, not (30, 60).
    EXPECT_TRUE(Vector2::Lerp({0, 0}, {10, 20}, 3.0f) == Vector2(10, 20));
    EXPECT_TRUE(Vector2::MoveTowards({0, 0}, {0, 10}, 4) == Vector2(0, 4));
    // Length 10 cut to 5 halves both components.
    EXPECT_TRUE(Vector2::ClampMagnitude({6, 8}, 5) == Vector2(3, 4));
    EXPECT_FLOAT_EQ(Vector2::Distance({1, 1}, {4, 5}), 5.0f);
}

TEST(Vector2, SmoothDampConvergesWithoutOvershoot) {
    Vector2 pos, vel;
    const Vector2 target(3, -4);
    for (int i = 0; i < 300; ++i) {
        // vel carries the spring's speed from one step to the next, so it must outlive the loop
        // body.
        pos = Vector2::SmoothDamp(pos, target, vel, 0.25f, engine::Mathf::Infinity, 1.0f / 60.0f);
        // The dot starts at -25 and reaches 0 at the target; a positive value would mean pos has
        // gone past it.
        EXPECT_LE(Vector2::Dot(pos - target, target), 1e-4f);
    }
    EXPECT_NEAR((pos - target).Magnitude(), 0.0f, 1e-4f);
}
