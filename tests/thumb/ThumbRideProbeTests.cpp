// Development probe: a thumb ride in process with the rider's state printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/Random.h"
#include "engine/platform/FrameLoop.h"
#include "rider/RideWorld.h"
#include "thumb/ThumbDriver.h"

namespace {
// Runs rides in process and prints how they go, for reading by eye. Each probe is skipped unless
// its own environment variable is set, which also gives its level or, for the ball, its drag in
// pixels. Two of them let a ThumbDriver play through the input stage of a frame loop, one printing
// state frame by frame and one the take-offs and landings; the third feeds a single touch itself
// and steps the world with Tick.
class ThumbRideProbe : public testsupport::RideWorld {};
}  // namespace

TEST_F(ThumbRideProbe, Trace) {
    const char* level = std::getenv("WOBBLE_PROBE_LEVEL");
    if (!level) GTEST_SKIP();
    const int seed = std::atoi(std::getenv("WOBBLE_PROBE_SEED") ? std::getenv("WOBBLE_PROBE_SEED") : "1");
    const float from = std::strtof(std::getenv("WOBBLE_PROBE_FROM") ? std::getenv("WOBBLE_PROBE_FROM") : "0", nullptr);
    const float to = std::strtof(std::getenv("WOBBLE_PROBE_TO") ? std::getenv("WOBBLE_PROBE_TO") : "60", nullptr);
    // The game's random state is the same in each run, so changing WOBBLE_PROBE_SEED varies the
    // thumb alone.
    engine::Random::InitState(1);
    BuildGame(level, false);
    ThumbDriver thumb(ThumbSettings{}, static_cast<uint64_t>(seed));
    engine::FrameLoop loop;
    // The stage holds thumb by reference, so thumb is declared before the loop and outlives it.
    loop.Stages().input = [&] {
        InputFeed().BeginFrame();
        thumb.Feed(scene, InputFeed(), engine::Time::UnscaledTime());
    };
    for (int i = 0; i < 60 * 90 && !thumb.Finished(); ++i) {
        loop.Step(FrameSeconds);
        const float t = engine::Time::TimeSinceStart();
        SkaterInputController* r = Rider();
        // The time window limits the printing, not the ride: with from at 20 the first 20 seconds
        // are still played, so the state at 20 is the one a full ride reaches.
        if (!r || t < from || t > to) continue;
        const auto& pen = r->Penetration();
        engine::Transform* hips = Body()->transform()->FindDeep("Hips");
        std::printf("t=%.2f pos=(%.1f %.1f %.1f) v=(%.1f %.1f %.1f) grounded=%d crouch=%d fallen=%d pen=%d/%.2f/%.2f hipsTilt=%.0f drag=(%.3f %.3f)\n",
                    t, Board()->Position().x, Board()->Position().y, Board()->Position().z, Board()->Velocity().x,
                    Board()->Velocity().y, Board()->Velocity().z, r->IsGrounded(), r->IsCrouching(), r->IsFallen(),
                    pen.detecting, pen.persistTimer, pen.restoreTimer,
                    engine::Vector3::Angle(hips->Up(), engine::Vector3::Up()), r->DragDelta().x, r->DragDelta().y);
    }
    const ThumbOutcome o = thumb.Outcome();
    std::printf("outcome: cleared %d died %d (%s) at %.0f m after %.1f s\n", o.cleared, o.died, o.cause.c_str(), o.reached,
                o.seconds);
}

TEST_F(ThumbRideProbe, Jumps) {
    const char* level = std::getenv("WOBBLE_PROBE_JUMPS");
    if (!level) GTEST_SKIP();
    const int seed = std::atoi(std::getenv("WOBBLE_PROBE_SEED") ? std::getenv("WOBBLE_PROBE_SEED") : "1");
    engine::Random::InitState(1);
    BuildGame(level, false);
    ThumbDriver thumb(ThumbSettings{}, static_cast<uint64_t>(seed));
    engine::FrameLoop loop;
    loop.Stages().input = [&] {
        InputFeed().BeginFrame();
        thumb.Feed(scene, InputFeed(), engine::Time::UnscaledTime());
    };
    // Starting as grounded means that a rider already in the air at the first sample is printed as
    // a take-off.
    bool wasGrounded = true;
    float reached = 0.0f;
    for (int i = 0; i < 60 * 90 && !thumb.Finished(); ++i) {
        loop.Step(FrameSeconds);
        SkaterInputController* r = Rider();
        if (!r || thumb.Course().Empty()) continue;
        // The furthest distance so far is the hint that keeps the search near the rider; taking
        // the maximum stops a backward slip from pulling the hint back.
        const auto place = thumb.Course().Locate(Board()->Position(), reached);
        reached = std::max(reached, place.frame.s);
        engine::Vector3 v = engine::Vector3::Zero();
        float mass = 0.0f;
        // Velocities are weighted by mass, so a flailing light limb hardly shows: 60 kg at 10 m/s
        // and 20 kg at 6 m/s give 720 / 80 = 9 m/s.
        for (engine::Rigidbody* rb : r->gameObject()->GetComponentsInChildren<engine::Rigidbody>()) {
            v = v + rb->Velocity() * rb->Mass();
            mass += rb->Mass();
        }
        v = v / mass;  // the rider's centre of mass
        const float lateral = engine::Vector3::Dot(v, place.frame.right);
        if (wasGrounded && !r->IsGrounded())
            std::printf("  off  t=%.2f s=%.1f off=%+.2f speed=%.1f lateral=%+.1f vy=%+.1f\n", engine::Time::TimeSinceStart(),
                        place.frame.s, place.offset, v.Magnitude(), lateral, v.y);
        if (!wasGrounded && r->IsGrounded())
            std::printf("  land t=%.2f s=%.1f off=%+.2f speed=%.1f lateral=%+.1f vy=%+.1f\n", engine::Time::TimeSinceStart(),
                        place.frame.s, place.offset, v.Magnitude(), lateral, v.y);
        wasGrounded = r->IsGrounded();
    }
    const ThumbOutcome o = thumb.Outcome();
    std::printf("seed %d: cleared %d died %d (%s) at %.0f m after %.1f s, %d jumps\n", seed, o.cleared, o.died,
                o.cause.c_str(), o.reached, o.seconds, o.jumps);
}

#include "variants/PlayerBallBoardController.h"
#include "game/Main.h"

TEST_F(ThumbRideProbe, BallHold) {
    const char* px = std::getenv("WOBBLE_PROBE_BALL");
    if (!px) GTEST_SKIP();
    engine::Random::InitState(1);
    BuildGame("RideTestGround", false);
    // The variant is chosen before the first Tick, and the ball board is looked up after the world
    // has run with it.
    main->forcedPlayerVariantIndex = 3;
    Tick();
    Ride(0.2f);
    auto* ball = scene.FindObjectOfType<PlayerBallBoardController>();
    ASSERT_NE(ball, nullptr);
    InputFeed().FeedTouchDown(0, engine::Vector2(270, 300));
    Ride(3.0f);
    // The finger rests for 3 s, then jumps sideways once and is never lifted: 60 moves it from x
    // 270 to 330, a negative value to a smaller x.
    InputFeed().FeedTouchMove(0, engine::Vector2(270 + std::strtof(px, nullptr), 300));
    for (int i = 0; i < 120; ++i) {
        Tick();
        // Prints on ticks 0, 10 and so on to 110, twelve lines in all.
        if (i % 10) continue;
        const engine::Vector3 v = ball->Body()->Velocity(), f = ball->YawForward();
        std::printf("t=%.2f pos=(%.1f %.1f) v=(%.1f %.1f) heading=(%.2f %.2f) steer=%.2f down=%d drag=%.0f\n",
                    engine::Time::TimeSinceStart(), ball->transform()->Position().x, ball->transform()->Position().z,
                    v.x, v.z, f.x, f.z, ball->SteerInput(), ball->PointerDown(), ball->Pointer().dragDelta.x);
    }
}
