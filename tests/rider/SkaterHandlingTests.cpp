// How the skater handles under a thumb, on the proving ground (a wide road, not a level
// of the game): held sideways drags of every length at riding speed, the crouch and the
// jump. A person holds a drag for a while; the rider must answer a steady hold with a
// steady turn, and no drag a thumb can make on a straight may throw it down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "rider/RideWorld.h"

using engine::Vector3;

namespace {

/// What a held drag did.
struct HoldResult {
    bool fallen = false;      ///< the hips tipped past the fall angle at some point
    bool dead = false;
    float meanYawRate = 0.0f; ///< deg/s over the second half of the hold
    float yawRateSpread = 0.0f;  ///< deg/s, largest departure from the mean over that half
    float maxSkid = 0.0f;     ///< degrees between the board's heading and its motion
    float speed = 0.0f;       ///< m/s at the start of the hold
};

float Heading(const Vector3& forward) { return std::atan2(forward.x, forward.z) * engine::Mathf::Rad2Deg; }

class SkaterHandling : public testsupport::RideWorld {
protected:
    /// Rides the proving ground up to riding speed with the finger held at the press point,
    /// then drags sideways by pixels (from the press point) and holds for seconds.
    HoldResult HoldDrag(float pixels, float seconds) {
        engine::Random::InitState(1);
        BuildGame("RideTestGround");
        HoldResult r;
        if (!Rider()) return r;
        Press(0.5f, 0.3f);
        // Down the slope onto the long straight.
        while (Board()->Position().z < 90.0f && engine::Time::TimeSinceStart() < 20.0f) Tick();
        r.speed = Board()->Velocity().Magnitude();
        DragTo(0.5f + pixels / ScreenWidth, 0.3f, 0.1f);
        const int frames = static_cast<int>(seconds * 60.0f);
        // The heading every frame, read over half seconds (frames and physics steps do not line up).
        std::vector<float> headings;
        for (int i = 0; i < frames; ++i) {
            Tick();
            headings.push_back(Heading(Board()->transform()->Forward()));
            const Vector3 v = Board()->Velocity();
            const Vector3 flat(v.x, 0, v.z);
            if (flat.Magnitude() > 2.0f) {
                const Vector3 f = Board()->transform()->Forward();
                r.maxSkid = std::max(r.maxSkid, Vector3::Angle(Vector3(f.x, 0, f.z), flat));
            }
            r.fallen = r.fallen || Rider()->IsFallen();
            r.dead = r.dead || Body()->IsDead();
        }
        std::vector<float> rates;
        for (size_t i = headings.size() / 2; i + 30 < headings.size(); i += 30) {
            float d = headings[i + 30] - headings[i];
            if (d > 180.0f) d -= 360.0f;
            if (d < -180.0f) d += 360.0f;
            rates.push_back(d * 2.0f);
        }
        float sum = 0.0f;
        for (float x : rates) sum += x;
        r.meanYawRate = rates.empty() ? 0.0f : sum / static_cast<float>(rates.size());
        for (float x : rates) r.yawRateSpread = std::max(r.yawRateSpread, std::fabs(x - r.meanYawRate));
        return r;
    }
};

}  // namespace

/// A held sideways drag (px from the press point) and the turn it should give: the
/// steering of the rider's settings (250 degrees a second per unit drag beyond the 30 px dead
/// zone, on a 540 px wide screen), with room for the lean assist and the rider's sway.
struct HeldDrag {
    float pixels;
    float turn;  ///< deg/s expected
};

class SkaterHandlingHold : public SkaterHandling, public ::testing::WithParamInterface<HeldDrag> {};

// From inside the dead zone to a full drag to the screen's edge, held 3 s at riding speed
// on a straight: the rider carves at a steady rate that grows with the drag, and never
// falls. "No effect" ends at the dead zone and nothing a thumb can do on a straight throws
// the rider, so the usable band is the whole half-screen beyond the dead zone.
TEST_P(SkaterHandlingHold, TurnsSteadilyAndStaysUp) {
    const HeldDrag d = GetParam();
    const HoldResult r = HoldDrag(d.pixels, 3.0f);
    EXPECT_GT(r.speed, 10.0f);
    EXPECT_FALSE(r.fallen);
    EXPECT_FALSE(r.dead);
    if (d.turn == 0.0f) {
        EXPECT_LT(std::fabs(r.meanYawRate), 1.5f);
    } else {
        EXPECT_NEAR(r.meanYawRate, d.turn, std::max(4.0f, std::fabs(d.turn) * 0.25f));
        // Steady: every half second of the second half turns at the same rate (within a
        // fifth, or 6 degrees a second for gentle turns: the rider sways on the board).
        EXPECT_LT(r.yawRateSpread, std::max(6.0f, 0.2f * std::fabs(d.turn))) << "mean " << r.meanYawRate;
    }
}

INSTANTIATE_TEST_SUITE_P(Drags, SkaterHandlingHold,
                         ::testing::Values(HeldDrag{0.0f, 0.0f}, HeldDrag{25.0f, 0.0f}, HeldDrag{60.0f, 13.9f},
                                           HeldDrag{100.0f, 32.4f}, HeldDrag{138.0f, 50.0f}, HeldDrag{200.0f, 78.7f},
                                           HeldDrag{260.0f, 106.5f}, HeldDrag{-138.0f, -50.0f},
                                           HeldDrag{-260.0f, -106.5f}),
                         [](const auto& info) {
                             const int px = static_cast<int>(info.param.pixels);
                             return (px < 0 ? "Left" : "Right") + std::to_string(std::abs(px)) + "px";
                         });

TEST_F(SkaterHandling, OnAStraightWithNoDragTheBoardHoldsItsLine) {
    const HoldResult r = HoldDrag(0.0f, 3.0f);
    EXPECT_LT(r.maxSkid, 2.0f);
    EXPECT_LT(std::fabs(r.meanYawRate), 1.5f);
}

TEST_F(SkaterHandling, CrouchingThenJumpingDoesNotSpinTheBoard) {
    engine::Random::InitState(1);
    BuildGame("RideTestGround");
    ASSERT_NE(Rider(), nullptr);
    Press(0.5f, 0.3f);
    while (Board()->Position().z < 90.0f && engine::Time::TimeSinceStart() < 20.0f) Tick();
    const float start = Board()->Position().y;
    float peak = -1e9f;
    auto yaw = [&] { return std::fabs(Vector3::Dot(Board()->AngularVelocity(), Board()->transform()->Up())); };
    // Down into the crouch (110 px, past the 78 px line), held half a second, then a flick up
    // out of it into the jump: the board must not fishtail in the crouch nor spin at the change.
    float change = 0.0f, landing = 0.0f;
    DragTo(0.5f, 0.3f - 110.0f / ScreenHeight, 0.1f);
    for (int i = 0; i < 30; ++i) {
        Tick();
        change = std::max(change, yaw());
    }
    EXPECT_TRUE(Rider()->IsCrouching());
    DragTo(0.5f, 0.3f + 110.0f / ScreenHeight, 0.1f);
    for (int i = 0; i < 90; ++i) {
        Tick();
        (i < 18 ? change : landing) = std::max(i < 18 ? change : landing, yaw());
        peak = std::max(peak, Board()->Position().y - start);
    }
    EXPECT_LT(change, 3.0f) << "rad/s";
    EXPECT_LT(landing, 4.0f) << "rad/s";
    EXPECT_GT(peak, 0.3f) << "the board left the road";
    EXPECT_FALSE(Body()->IsDead());
}
