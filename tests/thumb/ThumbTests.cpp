// The human-model thumb's hand, against a rider whose sights the test writes: how late it
// reacts, how long it holds, how it slides to a new drag, how far off it aims, how it
// crouches, lifts and jumps, and that it keeps off the glass when it should.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <vector>

#include "thumb/Thumb.h"

using engine::Vector2;
using engine::Vector3;

namespace {

/// A straight road along +Z, 9 m wide, 400 m long, with an optional gap.
ThumbCourse Straight(bool gap = false) {
    std::vector<ThumbCourse::Section> sections(1);
    for (int z = 0; z <= 400; z += 2) {
        if (gap && z > 150 && z < 160) continue;
        if (gap && z == 160) sections.emplace_back();
        sections.back().points.emplace_back(0.0f, 0.0f, static_cast<float>(z));
        sections.back().widths.push_back(9.0f);
    }
    return ThumbCourse(std::move(sections));
}

ThumbControls Skater(float width = 540.0f, float height = 960.0f) {
    ThumbControls c;
    c.screenWidth = width;
    c.screenHeight = height;
    c.steeringTorque = 250.0f;
    c.assistForce = 20.0f;
    c.maxLeanAngle = 6.0f;
    c.leanDragRange = 0.3f;
    c.maxBoardSpeed = 18.0f;
    c.pushAcceleration = 8.0f;
    return c;
}

/// One frame of what the thumb did.
struct Frame {
    double t;
    Thumb::Finger finger;
    Thumb::Phase phase;
};

/// Runs the thumb at 60 frames a second for seconds, the rider at where(t) (position, and
/// grounded), and returns every frame.
std::vector<Frame> Play(Thumb& thumb, double seconds, const std::function<Vector3(double)>& where,
                       const std::function<bool(double)>& inControl = {}) {
    std::vector<Frame> out;
    for (int i = 0; i <= static_cast<int>(seconds * 60.0); ++i) {
        const double t = i / 60.0;
        ThumbSight s;
        s.time = t;
        s.position = where(t);
        s.heading = Vector3::Forward();
        const bool on = !inControl || inControl(t);
        out.push_back({t, thumb.Update(t, s, on), thumb.CurrentPhase()});
    }
    return out;
}

/// Times at which the finger's target changed: presses, lifts, and the starts of slides.
std::vector<double> Changes(const std::vector<Frame>& frames) {
    std::vector<double> out;
    for (size_t i = 1; i < frames.size(); ++i) {
        const Frame &a = frames[i - 1], &b = frames[i];
        const bool pressOrLift = a.finger.down != b.finger.down;
        const bool startsMoving = b.finger.down && a.finger.down && (b.finger.position - a.finger.position).Magnitude() > 0.01f &&
                                  (i < 2 || (a.finger.position - frames[i - 2].finger.position).Magnitude() <= 0.01f ||
                                   !frames[i - 2].finger.down);
        if (pressOrLift || startsMoving) out.push_back(b.t);
    }
    return out;
}

/// A rider weaving across the road, so that the thumb keeps steering.
Vector3 Weaving(double t) {
    return Vector3(2.5f * static_cast<float>(std::sin(t * 0.9)), 0.0f, 10.0f + 11.0f * static_cast<float>(t));
}

}  // namespace

TEST(Thumb, PressesAfterAMomentThenHoldsEachDragForAWhileAndSlidesToIt) {
    const ThumbCourse course = Straight();
    Thumb thumb(ThumbSettings{}, 3);
    thumb.Begin(course, Skater(), 0.0);
    const auto frames = Play(thumb, 20.0, Weaving);
    // Nothing before the first press, which comes half a second or more after the start.
    double firstPress = -1.0;
    for (const Frame& f : frames)
        if (f.finger.down) {
            firstPress = f.t;
            break;
        }
    EXPECT_GE(firstPress, 0.5);
    EXPECT_LT(firstPress, 0.9);
    // It kept steering, but never changed twice within a quarter of a second (but for a lift
    // and the press after it) and never more than five times in any second.
    const std::vector<double> changes = Changes(frames);
    ASSERT_GT(changes.size(), 20u);
    auto at = [&](double t) -> const Frame& { return frames[static_cast<size_t>(t * 60.0 + 0.5)]; };
    auto pressed = [&](double t) { return at(t).finger.down && !at(t - 1.0 / 60.0).finger.down; };
    for (size_t i = 1; i < changes.size(); ++i) {
        // A lift and the press after it, or a press and the slide it starts, are one gesture.
        const bool liftAndPress = at(changes[i]).finger.down != at(changes[i - 1]).finger.down;
        const bool pressAndSlide = pressed(changes[i - 1]);
        if (!liftAndPress && !pressAndSlide) {
            EXPECT_GE(changes[i] - changes[i - 1], 0.25 - 1e-6) << changes[i];
        }
    }
    for (double t0 = 0.0; t0 < 19.0; t0 += 0.1) {
        int n = 0;
        for (double c : changes) n += (c >= t0 && c < t0 + 1.0) ? 1 : 0;
        EXPECT_LE(n, 5) << "in the second from " << t0;
    }
    // Each slide takes about a tenth of a second: the finger stops moving within 0.12 s of a change.
    for (double c : changes) {
        const size_t i = static_cast<size_t>(c * 60.0 + 0.5);
        if (i + 8 >= frames.size() || !frames[i].finger.down) continue;
        EXPECT_LT((frames[i + 8].finger.position - frames[i + 7].finger.position).Magnitude(), 0.01f) << c;
    }
    EXPECT_EQ(thumb.Changes(), static_cast<int>(changes.size()));
}

TEST(Thumb, ReactsToWhatItSawAReactionTimeAgo) {
    // The rider rides straight down the middle, then is suddenly 3 m right of it at 5 s.
    auto jumpAside = [](double t) { return Vector3(t < 5.0 ? 0.0f : 3.0f, 0.0f, 10.0f + 11.0f * static_cast<float>(t)); };
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        Thumb thumb(ThumbSettings{}, seed);
        thumb.Begin(Straight(), Skater(), 0.0);
        const auto frames = Play(thumb, 8.0, jumpAside);
        // The first move to the left (a steer back toward the middle) comes at least the
        // reaction time after the jump aside.
        double reacted = -1.0;
        float before = 0.0f;
        for (size_t i = 1; i < frames.size(); ++i) {
            if (frames[i].t < 5.0) {
                before = frames[i].finger.position.x;
                continue;
            }
            if (frames[i].finger.position.x < before - 25.0f) {
                reacted = frames[i].t;
                break;
            }
        }
        ASSERT_GT(reacted, 0.0) << "seed " << seed;
        EXPECT_GE(reacted, 5.2) << "seed " << seed;
        EXPECT_LT(reacted, 5.2 + 0.55 + 0.12) << "seed " << seed;  // at the next look at the latest
    }
}

TEST(Thumb, AimsOffByTheAskedErrorScaledWithTheScreen) {
    // Each hold lands a Gaussian error away from the drag the thumb meant; on a screen twice
    // as wide the error is twice as large.
    auto spread = [](float width) {
        double sq = 0.0;
        int n = 0;
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            Thumb thumb(ThumbSettings{}, seed);
            thumb.Begin(Straight(), Skater(width, width * 16.0f / 9.0f), 0.0);
            Vector2 meant;
            bool settling = false;
            int wait = 0;
            for (int i = 0; i <= 12 * 60; ++i) {
                const double t = i / 60.0;
                ThumbSight s;
                s.time = t;
                s.position = Weaving(t);
                const Thumb::Finger f = thumb.Update(t, s, true);
                if (!f.down) continue;
                if (thumb.MeantDrag() != meant) {
                    meant = thumb.MeantDrag();
                    settling = true;
                    wait = 0;
                }
                // A tenth of a second after a change the finger rests where it landed.
                if (settling && ++wait == 9) {
                    settling = false;
                    const Vector2 error = f.position - thumb.PressPoint() - meant;
                    sq += error.x * error.x + error.y * error.y;
                    n += 2;
                }
            }
        }
        EXPECT_GT(n, 400);
        return std::sqrt(sq / std::max(n, 1));
    };
    const double narrow = spread(540.0f), wide = spread(1080.0f);
    EXPECT_NEAR(narrow, 6.0, 0.6);
    EXPECT_NEAR(wide / narrow, 2.0, 0.25);
}

TEST(Thumb, PushesOnASlowStraightAndLiftsToLeaveTheCrouchWithoutJumping) {
    // Slow at first (it pushes), then weaving fast (it must steer): a skater cannot slide
    // out of a crouch to steer without arming a jump, so the thumb lifts and presses again.
    auto ride = [](double t) {
        return t < 3.0 ? Vector3(0, 0, 10.0f + 4.0f * static_cast<float>(t))
                       : Vector3(2.5f * static_cast<float>(std::sin(t)), 0, 22.0f + 11.0f * static_cast<float>(t - 3.0));
    };
    ThumbSettings settings;
    settings.trace = std::getenv("WOBBLE_THUMB_TEST_TRACE") != nullptr;
    Thumb thumb(settings, 5);
    thumb.Begin(Straight(), Skater(), 0.0);
    const auto frames = Play(thumb, 8.0, ride);
    EXPECT_GE(thumb.Crouches(), 1);
    EXPECT_EQ(thumb.Jumps(), 0);
    const float crouch = Skater().CrouchPixels();
    bool sawCrouch = false, liftedFromIt = false;
    for (size_t i = 1; i < frames.size(); ++i) {
        const Frame &a = frames[i - 1], &b = frames[i];
        if (a.phase == Thumb::Phase::Crouching) sawCrouch = true;
        if (a.phase == Thumb::Phase::Crouching && b.phase == Thumb::Phase::Lifted) {
            liftedFromIt = true;
            EXPECT_FALSE(b.finger.down);
        }
        // A sideways drag is never made from below the crouch line with the finger down.
        if (a.finger.down && b.finger.down && a.phase == Thumb::Phase::Crouching && b.phase == Thumb::Phase::Riding)
            ADD_FAILURE() << "slid out of a crouch at " << b.t;
    }
    EXPECT_TRUE(sawCrouch);
    EXPECT_TRUE(liftedFromIt);
    (void)crouch;
}

TEST(Thumb, JumpsAtTheLipOutOfACrouch) {
    // A gap from 150 m to 160 m; the rider rides straight at 12 m/s and reaches the lip at
    // 150 / 12 = 11.67 s (it starts at 10 m: 11.67 s after it set off at 0 s).
    auto ride = [](double t) { return Vector3(0, 0, 10.0f + 12.0f * static_cast<float>(t)); };
    const double lip = (150.0 - 10.0) / 12.0;
    for (uint64_t seed : {1u, 2u, 3u}) {
        ThumbSettings s;
        s.timingSigmaSeconds = 0.0f;
        s.trace = std::getenv("WOBBLE_THUMB_TEST_TRACE") != nullptr;
        ThumbControls c = Skater();
        c.pushAcceleration = 0.0f;  // the scripted rider does not speed up in the crouch
        Thumb thumb(s, seed);
        thumb.Begin(Straight(true), c, 0.0);
        const auto frames = Play(thumb, 13.0, ride);
        double up = -1.0;
        float pressY = 0.0f;
        for (size_t i = 1; i < frames.size(); ++i) {
            if (!frames[i - 1].finger.down && frames[i].finger.down) pressY = frames[i].finger.position.y;
            if (frames[i - 1].phase == Thumb::Phase::Crouching && frames[i].phase == Thumb::Phase::JumpStroke) {
                up = frames[i].t;
                // Down past the crouch line before the stroke up.
                EXPECT_LT(frames[i - 1].finger.position.y - pressY, -c.CrouchPixels());
                break;
            }
        }
        ASSERT_GT(up, 0.0) << "seed " << seed;
        EXPECT_EQ(thumb.Jumps(), 1);
        EXPECT_NEAR(up, lip - s.jumpLeadSeconds, 0.05) << "seed " << seed;
    }
}

TEST(Thumb, HandsOffNeverTouchesAndItLetsGoWhenTheRunIsOver) {
    ThumbSettings off;
    off.handsOff = true;
    Thumb watcher(off, 1);
    watcher.Begin(Straight(), Skater(), 0.0);
    for (const Frame& f : Play(watcher, 5.0, Weaving)) EXPECT_FALSE(f.finger.down);
    Thumb thumb(ThumbSettings{}, 1);
    thumb.Begin(Straight(), Skater(), 0.0);
    const auto frames = Play(thumb, 6.0, Weaving, [](double t) { return t < 4.0; });
    EXPECT_TRUE(frames[static_cast<size_t>(3.5 * 60)].finger.down);
    for (const Frame& f : frames)
        if (f.t >= 4.0) {
            EXPECT_FALSE(f.finger.down) << f.t;
            EXPECT_EQ(f.phase, Thumb::Phase::Done);
        }
}
