// Development probe: a thumb ride in process with the rider's state printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/Random.h"
#include "engine/platform/FrameLoop.h"
#include "rider/RideWorld.h"
#include "thumb/ThumbDriver.h"

namespace {
class ThumbRideProbe : public testsupport::RideWorld {};
}  // namespace

TEST_F(ThumbRideProbe, Trace) {
    const char* level = std::getenv("WOBBLE_PROBE_LEVEL");
    if (!level) GTEST_SKIP();
    const int seed = std::atoi(std::getenv("WOBBLE_PROBE_SEED") ? std::getenv("WOBBLE_PROBE_SEED") : "1");
    const float from = std::strtof(std::getenv("WOBBLE_PROBE_FROM") ? std::getenv("WOBBLE_PROBE_FROM") : "0", nullptr);
    const float to = std::strtof(std::getenv("WOBBLE_PROBE_TO") ? std::getenv("WOBBLE_PROBE_TO") : "60", nullptr);
    engine::Random::InitState(1);
    BuildGame(level, false);
    ThumbDriver thumb(ThumbSettings{}, static_cast<uint64_t>(seed));
    engine::FrameLoop loop;
    loop.Stages().input = [&] {
        InputFeed().BeginFrame();
        thumb.Feed(scene, InputFeed(), engine::Time::UnscaledTime());
    };
    for (int i = 0; i < 60 * 90 && !thumb.Finished(); ++i) {
        loop.Step(FrameSeconds);
        const float t = engine::Time::TimeSinceStart();
        SkaterInputController* r = Rider();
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
