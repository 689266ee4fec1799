// How the skater handles under a thumb, on the proving ground (a wide road, not a level
// of the game): held sideways drags of every length at riding speed, the crouch and the
// jump. A person holds a drag for a while; the rider must answer a steady hold with a
// steady turn, and no drag a thumb can make on a straight may throw it down.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "rider/BoardGrip.h"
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
    /// Development: WOBBLE_H_<FIELD>=value overrides a few of the rider's settings.
    void Tweak() {
        auto s = std::make_shared<WobblejackSettings>(*Rider()->settings);
        auto env = [](const char* n, float& f) {
            if (const char* v = std::getenv(n)) f = std::strtof(v, nullptr);
        };
        env("WOBBLE_H_LEAN", s->maxLeanAngle);
        env("WOBBLE_H_LEANRANGE", s->leanDragRange);
        env("WOBBLE_H_TORQUE", s->steeringTorque);
        env("WOBBLE_H_ASSIST", s->boardAngleAssistForce);
        env("WOBBLE_H_ASSISTMAX", s->boardAngleAssistMaxAngle);
        env("WOBBLE_H_BRAKE", s->lateralForwardBrakeForce);
        Rider()->settings = s;
    }
    /// Rides the proving ground up to riding speed with the finger held at the press point,
    /// then drags sideways by pixels (from the press point) and holds for seconds.
    HoldResult HoldDrag(float pixels, float seconds) {
        engine::Random::InitState(1);
        BuildGame("RideTestGround");
        HoldResult r;
        if (!Rider()) return r;
        Tweak();
        Press(0.5f, 0.3f);
        // Down the slope onto the long straight.
        while (Board()->Position().z < 90.0f && engine::Time::TimeSinceStart() < 20.0f) Tick();
        r.speed = Board()->Velocity().Magnitude();
        DragTo(0.5f + pixels / ScreenWidth, 0.3f, 0.1f);
        const int frames = static_cast<int>(seconds * 60.0f);
        // The heading over tenths of a second (frames and physics steps do not line up).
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
        for (size_t i = headings.size() / 2; i + 6 < headings.size(); i += 6) {
            float d = headings[i + 6] - headings[i];
            if (d > 180.0f) d -= 360.0f;
            if (d < -180.0f) d += 360.0f;
            rates.push_back(d * 10.0f);
        }
        float sum = 0.0f;
        for (float x : rates) sum += x;
        r.meanYawRate = rates.empty() ? 0.0f : sum / static_cast<float>(rates.size());
        for (float x : rates) r.yawRateSpread = std::max(r.yawRateSpread, std::fabs(x - r.meanYawRate));
        return r;
    }
};

/// Development: prints the board's and the hips' vertical speed at one point of each physics step.
class StepVelocityPrinter : public engine::Behaviour {
public:
    StepVelocityPrinter(int order, const char* tag, engine::Rigidbody* board, engine::Rigidbody* hips)
        : _order(order), _tag(tag), _board(board), _hips(hips) {}
    int ExecutionOrder() const override { return _order; }
    void FixedUpdate() override {
        if (!std::getenv("WOBBLE_HANDLING_STEPS")) return;
        float p = 0.0f, m = 0.0f;
        for (engine::Rigidbody* rb : gameObject()->GetComponentsInChildren<engine::Rigidbody>()) {
            p += rb->Mass() * rb->Velocity().y;
            m += rb->Mass();
        }
        std::fprintf(stderr, "   %s t=%.3f board vy=%.2f hips vy=%.2f centre of mass vy=%.2f (%.0f kg)\n", _tag,
                     engine::Time::TimeSinceStart(), _board->Velocity().y, _hips->Velocity().y, p / m, m);
    }

private:
    int _order;
    const char* _tag;
    engine::Ref<engine::Rigidbody> _board, _hips;
};

}  // namespace

TEST_F(SkaterHandling, Sweep) {
    if (!std::getenv("WOBBLE_HANDLING_SWEEP")) GTEST_SKIP();
    {
        const float px = std::strtof(std::getenv("WOBBLE_HANDLING_SWEEP"), nullptr);
        const HoldResult r = HoldDrag(px, 2.0f);
        std::fprintf(stderr, "drag %5.0f px: speed %5.1f yaw %6.1f deg/s (+-%5.1f) skid %5.1f fallen %d dead %d\n", px, r.speed,
                    r.meanYawRate, r.yawRateSpread, r.maxSkid, r.fallen, r.dead);
    }
}

TEST_F(SkaterHandling, Trace) {
    if (!std::getenv("WOBBLE_HANDLING_TRACE")) GTEST_SKIP();
    const float px = std::strtof(std::getenv("WOBBLE_HANDLING_TRACE"), nullptr);
    engine::Random::InitState(1);
    BuildGame("RideTestGround");
    Tweak();
    Press(0.5f, 0.3f);
    while (Board()->Position().z < 90.0f && engine::Time::TimeSinceStart() < 20.0f) Tick();
    DragTo(0.5f + px / ScreenWidth, 0.3f, 0.1f);
    engine::Transform* hips = Body()->transform()->FindDeep("Hips");
    auto* hipsRb = hips->gameObject()->GetComponent<engine::Rigidbody>();
    for (int i = 0; i < 120; ++i) {
        Tick();
        const Vector3 v = Board()->Velocity(), f = Board()->transform()->Forward();
        const Vector3 r = Board()->transform()->Right();
        const BoardGrip* grip = Board()->gameObject()->GetComponent<BoardGrip>();
        if (grip) std::fprintf(stderr, "grip %d front %+.2f back %+.2f  ", grip->IsGripping(), grip->FrontSlip(), grip->BackSlip());
        std::fprintf(stderr, "t=%.2f x=%.2f vlat=%+.2f vfwd=%.2f skid=%+.1f wy=%+.2f hips wy=%+.2f tilt=%.0f lean=%.1f\n",
                     engine::Time::TimeSinceStart(), Board()->Position().x, Vector3::Dot(v, r), Vector3::Dot(v, f),
                     Vector3::SignedAngle(Vector3(f.x, 0, f.z), Vector3(v.x, 0, v.z), Vector3::Up()),
                     Board()->AngularVelocity().y, hipsRb->AngularVelocity().y,
                     Vector3::Angle(hips->Up(), Vector3::Up()), Rider()->CurrentLeanAngle());
    }
}

TEST_F(SkaterHandling, CrouchJumpProbe) {
    if (!std::getenv("WOBBLE_HANDLING_JUMP")) GTEST_SKIP();
    engine::Random::InitState(1);
    BuildGame("RideTestGround");
    Tweak();
    Press(0.5f, 0.3f);
    while (Board()->Position().z < 90.0f && engine::Time::TimeSinceStart() < 20.0f) Tick();
    float maxYaw = 0.0f, maxSpin = 0.0f, maxSkid = 0.0f;
    auto watch = [&](const char* phase) {
        const Vector3 w = Board()->AngularVelocity();
        const float yaw = std::fabs(Vector3::Dot(w, Board()->transform()->Up()));
        maxYaw = std::max(maxYaw, yaw);
        maxSpin = std::max(maxSpin, w.Magnitude());
        const Vector3 v = Board()->Velocity(), f = Board()->transform()->Forward();
        const float skid = Vector3(v.x, 0, v.z).Magnitude() > 2.0f ? Vector3::Angle(Vector3(f.x, 0, f.z), Vector3(v.x, 0, v.z)) : 0.0f;
        maxSkid = std::max(maxSkid, skid);
        if (std::getenv("WOBBLE_HANDLING_VERBOSE"))
            std::fprintf(stderr, "%s t=%.2f yaw=%.2f spin=%.2f skid=%.1f grounded=%d crouch=%d y=%.2f vy=%.2f hipsvy=%.2f pending=%d\n", phase,
                         engine::Time::TimeSinceStart(), yaw, w.Magnitude(), skid, Rider()->IsGrounded(),
                         Rider()->IsCrouching(), Board()->Position().y, Board()->Velocity().y,
                         Body()->transform()->FindDeep("Hips")->gameObject()->GetComponent<engine::Rigidbody>()->Velocity().y,
                         Rider()->IsJumpPending());
    };
    engine::Rigidbody* hipsRb = Body()->transform()->FindDeep("Hips")->gameObject()->GetComponent<engine::Rigidbody>();
    Rider()->gameObject()->AddComponent<StepVelocityPrinter>(-500, "before", Board(), hipsRb);
    Rider()->gameObject()->AddComponent<StepVelocityPrinter>(500, "after controller", Board(), hipsRb);
    DragTo(0.5f, 0.3f - 110.0f / ScreenHeight, 0.1f);
    for (int i = 0; i < 30; ++i) { Tick(); watch("crouch"); }
    const float up = std::getenv("WOBBLE_HANDLING_JUMP_UP") ? std::strtof(std::getenv("WOBBLE_HANDLING_JUMP_UP"), nullptr) : 0.0f;
    DragTo(0.5f, 0.3f + up / ScreenHeight, 0.1f);
    float peak = -1e9f, start = Board()->Position().y;
    for (int i = 0; i < 90; ++i) {
        Tick();
        watch("jump");
        peak = std::max(peak, Board()->Position().y - start);
    }
    std::fprintf(stderr, "board rose %.2f m above where the jump began\n", peak);
    std::fprintf(stderr, "crouch-jump: max board yaw %.2f rad/s, max spin %.2f rad/s, max skid %.1f deg, fallen %d dead %d\n",
                 maxYaw, maxSpin, maxSkid, Rider()->IsFallen(), Body()->IsDead());
}
