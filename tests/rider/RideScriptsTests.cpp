// Writes the shipped clearing scripts (tests/data/<Level>-clear.jsonl) by riding each
// course with an autopilot finger and recording the input as the app records it. The
// frame loop, the clocks and the input stage run as in `wobble --headless`, so the
// binary replaying a recording rides exactly the same run. Only with
// WOBBLE_RECORD_SCRIPTS=DIR set (the recordings go there); run it again after a change
// to the rider, its settings or a course, then copy the files to tests/data.
//
// The autopilot steers the board toward a line along the course that keeps clear of the
// obstacles, with a lateral drag from a spring-damper on the board's offset and sideways
// speed, the turn the course makes ahead, an integral against steady drift and the
// sideways part of the pushes along the board's heading. Each course is tried with a
// list of gain sets until one clears it (AP_ATTEMPT=N runs only attempt N); with
// AUTOPILOT_TRACE set the ride is printed (AUTOPILOT_TRACE_EVERY frames apart) with the
// body's hits and the contacts above AUTOPILOT_TRACE_IMPULSE.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <tuple>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/input/InputRecorder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/platform/RunReport.h"
#include "level/CourseTrack.h"
#include "ragdoll/RagdollPart.h"
#include "rider/RideWorld.h"

using engine::Vector3;

namespace {

/// The course's centre line in world space, in riding order, with distances along it.
struct CoursePath {
    std::vector<Vector3> points;
    std::vector<float> dist;
    std::vector<float> width;

    explicit CoursePath(engine::Scene& scene) {
        for (CourseTrack* t : scene.FindObjectsOfType<CourseTrack>()) {
            for (size_t i = 0; i < t->centerLine.size(); ++i) {
                points.push_back(t->transform()->TransformPoint(t->centerLine[i]));
                width.push_back(t->WidthAt(i));
            }
        }
        dist.assign(points.size(), 0.0f);
        for (size_t i = 1; i < points.size(); ++i) dist[i] = dist[i - 1] + Vector3::Distance(points[i - 1], points[i]);
    }
    struct Where {
        float s = 0.0f;
        Vector3 point, tangent, right;
        float width = 8.0f;
    };
    /// The nearest point of the line (horizontal distance) to p.
    Where Nearest(const Vector3& p) const {
        Where best;
        float bestD = 1e30f;
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const Vector3 a = points[i], ab = points[i + 1] - a;
            const Vector3 abh(ab.x, 0, ab.z);
            const float len2 = abh.SqrMagnitude();
            if (len2 < 1e-6f) continue;
            const float t = std::clamp(Vector3::Dot(Vector3(p.x - a.x, 0, p.z - a.z), abh) / len2, 0.0f, 1.0f);
            const Vector3 q = a + ab * t;
            const float d = Vector3(p.x - q.x, 0, p.z - q.z).SqrMagnitude() + 0.1f * std::fabs(p.y - q.y);
            if (d < bestD) {
                bestD = d;
                best.s = dist[i] + (dist[i + 1] - dist[i]) * t;
                best.point = q;
                best.tangent = abh.Normalized();
                best.right = Vector3::Cross(Vector3::Up(), best.tangent).Normalized();
                best.width = width[i] + (width[i + 1] - width[i]) * t;
            }
        }
        return best;
    }
    /// The line at distance s.
    Where At(float s) const {
        Where w;
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            if (s > dist[i + 1] && i + 2 < points.size()) continue;
            const float span = std::max(dist[i + 1] - dist[i], 1e-4f);
            const float t = std::clamp((s - dist[i]) / span, 0.0f, 1.0f);
            const Vector3 ab = points[i + 1] - points[i];
            w.s = s;
            w.point = points[i] + ab * t;
            w.tangent = Vector3(ab.x, 0, ab.z).Normalized();
            w.right = Vector3::Cross(Vector3::Up(), w.tangent).Normalized();
            w.width = width[i] + (width[i + 1] - width[i]) * t;
            return w;
        }
        return w;
    }
};

/// A solid obstacle beside the line: where along it, and the span it blocks across it.
struct Obstacle {
    float s = 0.0f;
    float left = 0.0f, right = 0.0f;  // lateral offsets (m) of its two sides
};

std::vector<Obstacle> FindObstacles(engine::Scene& scene, const CoursePath& path) {
    std::vector<Obstacle> out;
    const int layer = engine::LayerMask::NameToLayer("Obstacle");
    for (engine::BoxCollider* box : scene.FindObjectsOfType<engine::BoxCollider>()) {
        if (box->IsTrigger() || box->gameObject()->Layer() != layer) continue;
        const Vector3 c = box->transform()->Position();
        const auto w = path.Nearest(c);
        const Vector3 half = box->Size() * 0.5f;
        // The box's extent across the line (its own x and z axes projected on the line's right).
        const Vector3 ax = box->transform()->Right() * half.x, az = box->transform()->Forward() * half.z;
        const float across = std::fabs(Vector3::Dot(ax, w.right)) + std::fabs(Vector3::Dot(az, w.right));
        const float lateral = Vector3::Dot(c - w.point, w.right);
        out.push_back({w.s, lateral - across, lateral + across});
    }
    return out;
}

/// Autopilot gains; the environment (AP_KP, AP_KD, AP_KI, AP_MAX, AP_PREVIEW, AP_EDGE,
/// AP_WINDOW, AP_KH) overrides them for experiments.
struct Gains {
    float kp = 0.5f, kd = 1.0f, ki = 0.0f, maxDrag = 0.04f, preview = 0.5f;
    float window = 9.0f;  // m either side of an obstacle over which the line bends round it
    float kh = 1.0f;      // share of the pushes' sideways part (the board's heading) cancelled
};
/// The gains the recorder tries on a course, in order, until one clears it: the rider's
/// body is chaotic enough that a small change anywhere (its template, a setting, a course)
/// can make one set miss where a neighbour gets through, and re-recording every level
/// must stay a mechanical step.
std::vector<Gains> GainsCandidates(const std::string& level) {
    Gains base;
    // The integral holds the line against the drift of a board whose heading has wandered
    // (after bends above all).
    if (level == "Level3" || level == "Level4") base.ki = 0.8f;
    std::vector<Gains> out{base};
    const float kis[] = {0.0f, 0.4f, 0.8f, 1.2f};
    const float kps[] = {0.5f, 0.7f, 0.35f};
    const float kds[] = {1.0f, 1.5f};
    for (float kd : kds)
        for (float kp : kps)
            for (float ki : kis) {
                Gains g = base;
                g.kp = kp;
                g.kd = kd;
                g.ki = ki;
                if (g.kp != base.kp || g.kd != base.kd || g.ki != base.ki) out.push_back(g);
            }
    return out;
}
Gains gains;
/// Attempts per course at most (the longest candidate list).
constexpr int MaxAttempts = 24;

float Env(const char* name, float fallback) {
    const char* v = std::getenv(name);
    return v ? std::strtof(v, nullptr) : fallback;
}

/// With AUTOPILOT_TRACE set, every AUTOPILOT_TRACE_EVERY-th frame (15 unless set) is traced.
bool TraceFrame() {
    if (!std::getenv("AUTOPILOT_TRACE")) return false;
    const int every = std::max(1, static_cast<int>(Env("AUTOPILOT_TRACE_EVERY", 15.0f)));
    return engine::Time::FrameCount() % every == 0;
}

/// Lists the hard contacts of the body it sits on (traced rides only): what it struck,
/// how hard, where and along which normal.
class ContactTracer : public engine::Behaviour {
public:
    explicit ContactTracer(float minImpulse) : _minImpulse(minImpulse) {}
    void OnCollisionEnter(const engine::Collision& c) override { Print("enter", c); }
    void OnCollisionStay(const engine::Collision& c) override { Print("stay", c); }

private:
    void Print(const char* kind, const engine::Collision& c) const {
        const float impulse = c.impulse.Magnitude();
        if (impulse < _minImpulse || c.contacts.empty()) return;
        const engine::ContactPoint& p = c.contacts.front();
        std::printf("    contact t=%.2f %s %s %s impulse %.2f n=(%.2f %.2f %.2f) at (%.2f %.2f %.2f) sep %.3f points %d\n",
                    engine::Time::TimeSinceStart(), kind, Name().c_str(), c.gameObject ? c.gameObject->Name().c_str() : "?",
                    impulse, p.normal.x, p.normal.y, p.normal.z, p.point.x, p.point.y, p.point.z, p.separation,
                    c.ContactCount());
    }
    float _minImpulse;
};

/// The velocity of the rider's hips (m/s), zero without them.
Vector3 HipsVelocity(const SkaterInputController& rider) {
    const engine::Transform* hips = rider.ragdoll ? rider.ragdoll->transform()->FindDeep("Hips") : nullptr;
    const auto* rb = hips ? hips->gameObject()->GetComponent<engine::Rigidbody>() : nullptr;
    return rb ? rb->Velocity() : Vector3::Zero();
}

/// The board's heading from the course's direction (degrees, positive to the right), both
/// taken flat: on a slope the board's forward axis also points down the hill, and that
/// pitch is no heading.
float Heading(const Vector3& courseDir, const Vector3& boardForward) {
    const Vector3 flat(boardForward.x, 0.0f, boardForward.z);
    return flat.SqrMagnitude() > 1e-6f ? Vector3::SignedAngle(courseDir, flat.Normalized(), Vector3::Up()) : 0.0f;
}

/// The larger tilt of the two shins from the deck's normal (degrees): past about 70 the
/// legs have folded and the shins come down onto the deck.
float ShinTilt(const SkaterInputController& rider) {
    float worst = 0.0f;
    const engine::Rigidbody* board = rider.BoardRigidbody();
    const Vector3 deckUp = board ? board->transform()->Up() : Vector3::Up();
    for (const char* name : {"Left_Leg", "Right_Leg"}) {
        const engine::Transform* shin = rider.ragdoll ? rider.ragdoll->transform()->FindDeep(name) : nullptr;
        if (shin) worst = std::max(worst, Vector3::Angle(shin->Up(), deckUp));
    }
    return worst;
}

/// The rider's hips tilt from upright (degrees), as the fall test measures it.
float HipsTilt(const SkaterInputController& rider) {
    const engine::Transform* hips = rider.ragdoll ? rider.ragdoll->transform()->FindDeep("Hips") : nullptr;
    return hips ? Vector3::Angle(hips->Up(), Vector3::Up()) : 0.0f;
}

class RideScripts : public testsupport::RideWorld {
protected:
    float _integral = 0.0f;
    int _crashInto = -1;  // index of an obstacle to ride into, or -1
    /// Lateral offset the autopilot aims for at distance s: the middle, or round the
    /// obstacles near s on the side with more room.
    float TargetOffset(float s, const std::vector<Obstacle>& obstacles, float halfWidth) const {
        if (_crashInto >= 0 && _crashInto < static_cast<int>(obstacles.size())) {
            // Straight at the obstacle instead (the tests of deaths on obstacles).
            const Obstacle& o = obstacles[static_cast<size_t>(_crashInto)];
            if (s > o.s - 40.0f) return 0.5f * (o.left + o.right);
        }
        float target = 0.0f, weight = 0.0f;
        for (const Obstacle& o : obstacles) {
            // Markers beside the road block nothing.
            if (o.right < -halfWidth || o.left > halfWidth) continue;
            const float ds = s - o.s;
            const float window = Env("AP_WINDOW", gains.window);
            if (std::fabs(ds) > window) continue;
            const float k = 0.5f * (1.0f + std::cos(ds / window * engine::Mathf::PI));
            const float roomLeft = o.left + halfWidth, roomRight = halfWidth - o.right;
            const float side = roomRight > roomLeft ? o.right + 1.4f : o.left - 1.4f;
            if (k > weight) {
                weight = k;
                target = side;
            }
        }
        const float limit = std::max(halfWidth - 0.9f, 0.0f);
        return std::clamp(target * std::min(1.0f, weight * 1.6f), -limit, limit);
    }

    /// Rides the level with the autopilot, recording to file; true when it was cleared
    /// (with a crash target: when it died).
    bool RecordRide(const std::string& level, const std::string& file, float seconds, float* clearSeconds) {
        BuildGame(level, false);
        engine::InputRecorder recorder(file);
        // Traced rides also list the body's hits: which bone, how hard, against what.
        engine::EventSubscription<RagdollPart*, float, float> impacts;
        engine::EventSubscription<RagdollPart*, const RagdollPart::CollisionInfo&> touches;
        if (std::getenv("AUTOPILOT_TRACE")) {
            impacts = {RagdollPart::OnDeathBoneImpact, [](RagdollPart* part, float impulse, float threshold) {
                           std::printf("    impact t=%.2f %s %.2f (threshold %.1f)\n", engine::Time::TimeSinceStart(),
                                       part->gameObject()->Name().c_str(), impulse, threshold);
                       }};
            touches = {RagdollPart::OnNonLethalCollision, [](RagdollPart* part, const RagdollPart::CollisionInfo& c) {
                           std::printf("    touch t=%.2f %s impulse %.2f speed %.1f layer %d\n",
                                       engine::Time::TimeSinceStart(), part->gameObject()->Name().c_str(), c.impulse,
                                       c.relativeSpeed, c.otherLayer);
                       }};
        }
        engine::FrameLoop loop;
        std::unique_ptr<CoursePath> path;
        std::vector<Obstacle> obstacles;
        bool down = false;
        const engine::Vector2 centre(ScreenWidth * 0.5f, ScreenHeight * 0.5f);
        loop.Stages().input = [&] {
            InputFeed().BeginFrame();
            SkaterInputController* rider = Rider();
            if (rider && !path) {
                path = std::make_unique<CoursePath>(scene);
                obstacles = FindObstacles(scene, *path);
                if (std::getenv("AUTOPILOT_TRACE"))
                    for (engine::Rigidbody* rb : rider->gameObject()->GetComponentsInChildren<engine::Rigidbody>())
                        rb->gameObject()->AddComponent<ContactTracer>(Env("AUTOPILOT_TRACE_IMPULSE", 2.0f));
            }
            const float t = engine::Time::TimeSinceStart();
            if (rider && path && t > 0.25f && !Body()->IsDead() && rider->Enabled()) {
                if (!down) {
                    InputFeed().FeedTouchDown(0, centre);
                    down = true;
                } else {
                    InputFeed().FeedTouchMove(0, Finger(*rider, *path, obstacles));
                }
            }
            recorder.RecordFrame(engine::Time::UnscaledTime(), InputFeed());
        };
        const int frames = static_cast<int>(seconds / FrameSeconds + 0.5f);
        for (int i = 0; i < frames; ++i) {
            loop.Step(FrameSeconds);
            Level* l = CurrentLevel();
            if (l && l->Cleared) {
                *clearSeconds = l->ElapsedSinceStart();
                // A few more frames so the recording ends with the finger lifted.
                InputFeed().BeginFrame();
                InputFeed().FeedTouchUp(0, centre);
                recorder.RecordFrame(engine::Time::UnscaledTime() + FrameSeconds, InputFeed());
                return true;
            }
            if (Body() && Body()->IsDead()) {
                if (_crashInto < 0) return false;
                // Two more frames so the recording holds the finger as the run ends.
                *clearSeconds = engine::Time::TimeSinceStart();
                return true;
            }
        }
        return false;
    }

    /// Where the finger goes this frame (pixels).
    engine::Vector2 Finger(SkaterInputController& rider, const CoursePath& path, const std::vector<Obstacle>& obstacles) {
        engine::Rigidbody* board = rider.BoardRigidbody();
        const Vector3 p = board->Position(), v = board->Velocity();
        const auto here = path.Nearest(p);
        const float speed = Vector3(v.x, 0, v.z).Magnitude();
        const float ahead = std::max(2.0f, speed * 0.5f);
        const auto there = path.At(here.s + ahead);
        const float half = there.width * 0.5f;
        const float target = TargetOffset(here.s + ahead * Env("AP_PREVIEW", gains.preview), obstacles, half);
        const float offset = Vector3::Dot(p - here.point, here.right);
        const float sideways = Vector3::Dot(v, here.right);
        // Turn the course makes ahead: the centripetal pull the bend needs.
        const float turn = Vector3::SignedAngle(here.tangent, there.tangent, Vector3::Up()) * engine::Mathf::Deg2Rad;
        const float curvature = turn / ahead;
        const float kp = Env("AP_KP", gains.kp), kd = Env("AP_KD", gains.kd), kf = Env("AP_KF", 1.0f),
                    ki = Env("AP_KI", gains.ki);
        // A steady drift (the board's own heading wanders) needs the integral.
        _integral = std::clamp(_integral + (target - offset) * FrameSeconds, -3.0f, 3.0f);
        float wanted = kp * (target - offset) - kd * sideways + kf * speed * speed * curvature + ki * _integral;
        // The board is pushed along the way it points, which wanders off the course's
        // direction: cancel the sideways part of those pushes.
        const WobblejackSettings& st = *rider.settings;
        const float boardSpeed = v.Magnitude();
        float along = 0.0f;
        if (st.enableSlopeAssist && rider.IsOnSlope() && boardSpeed < st.maxBoardSpeed) along += st.slopeAssistForce;
        const float cap = st.constantForwardMaxSpeed > 0.0f ? st.constantForwardMaxSpeed : st.maxBoardSpeed;
        if (st.enableConstantForwardForce && boardSpeed < cap) along += st.constantForwardForce;
        wanted -= Env("AP_KH", gains.kh) * along * Vector3::Dot(rider.YawForward(), here.right);
        // Near an edge, twice as hard.
        if (std::fabs(offset) > half - 1.2f && (offset - target) * wanted < 0.0f) wanted *= Env("AP_EDGE", 2.0f);
        const WobblejackSettings& s = *rider.settings;
        const float speedFactor = std::max(std::clamp(rider.SmoothedSpeed() / s.maxBoardSpeed, 0.0f, 1.0f), 0.25f);
        // Lateral pull per unit drag near the middle: the steering (a sideways push, or a
        // turn of the velocity: speed times turn rate) plus the lean assist.
        const float steerPull = s.steeringMode ? std::max(speed, 2.0f) * s.steeringTorque * engine::Mathf::Deg2Rad
                                               : speedFactor * s.lateralForce;
        const float perDrag = steerPull + speedFactor * s.boardAngleAssistForce * (s.maxLeanAngle / s.leanDragRange) /
                                              s.boardAngleAssistMaxAngle;
        const float maxDrag = Env("AP_MAX", gains.maxDrag);
        float dragX = std::clamp(wanted / perDrag, -maxDrag, maxDrag);
        if (TraceFrame())
            std::printf("  t=%.2f s=%.1f off=%.2f tgt=%.2f side=%.2f v=%.1f vy=%.1f turn=%.3f want=%.1f drag=%.3f y=%.2f "
                        "grounded=%d fallen=%d hips=%.0f hipsvy=%.1f hipsvz=%.1f yaw=%.0f shin=%.0f\n",
                        engine::Time::TimeSinceStart(), here.s, offset, target, sideways, speed, v.y, turn, wanted, dragX,
                        p.y - here.point.y, rider.IsGrounded(), rider.IsFallen(), HipsTilt(rider), HipsVelocity(rider).y, HipsVelocity(rider).z,
                        Heading(here.tangent, board->transform()->Forward()), ShinTilt(rider));
        const float deadZone = rider.appSettings ? rider.appSettings->inputDeadZonePixels : 0.0f;
        const engine::Vector2 centre(ScreenWidth * 0.5f, ScreenHeight * 0.5f);
        // The finger only ever steers: the constant push and the slopes carry the rider. (A
        // crouch left for a steer would arm a jump: the vertical drag rises to zero.)
        if (std::fabs(dragX) < 0.002f) return centre;
        const float px = (deadZone + std::fabs(dragX) * ScreenWidth) * (dragX > 0 ? 1.0f : -1.0f);
        return centre + engine::Vector2(px, 0);
    }
};

}  // namespace

// One attempt per course and candidate, each in a fresh fixture (scene, physics world,
// clocks). The first attempt of a course removes an old recording; later attempts run
// only while the course has none, and the first that clears writes it.
class RideScriptsRecord : public RideScripts,
                          public ::testing::WithParamInterface<std::tuple<std::string, int>> {};

TEST_P(RideScriptsRecord, ClearingScript) {
    const char* dir = std::getenv("WOBBLE_RECORD_SCRIPTS");
    if (!dir) GTEST_SKIP() << "set WOBBLE_RECORD_SCRIPTS=DIR to record the clearing scripts there";
    const std::string& level = std::get<0>(GetParam());
    const int attempt = std::get<1>(GetParam());
    const std::vector<Gains> candidates = GainsCandidates(level);
    if (std::getenv("AP_ATTEMPT") && attempt != static_cast<int>(Env("AP_ATTEMPT", 0.0f))) GTEST_SKIP();
    const std::filesystem::path file = std::filesystem::path(dir) / (level + "-clear.jsonl");
    if (attempt == 0) std::filesystem::remove(file);
    if (attempt >= static_cast<int>(candidates.size()) || std::filesystem::exists(file)) GTEST_SKIP();
    // Each attempt with the random source seeded as `wobble --seed 1` seeds it: the replay
    // then meets the same world.
    engine::Random::InitState(1);
    gains = candidates[static_cast<size_t>(attempt)];
    float seconds = 0.0f;
    const std::filesystem::path trial = std::filesystem::path(dir) / (level + "-clear.attempt.jsonl");
    const bool cleared = RecordRide(level, trial.string(), 45.0f, &seconds);
    std::string death;
    for (const auto& e : engine::RunReport::Events())
        if (e["event"] == "death") death = e.dump();
    std::printf("%s (kp %.2f kd %.2f ki %.2f): %s%s %s\n", level.c_str(), gains.kp, gains.kd, gains.ki,
                cleared ? "cleared in " : "not cleared", cleared ? std::to_string(seconds).c_str() : "", death.c_str());
    if (cleared) {
        std::filesystem::rename(trial, file);
        return;
    }
    std::filesystem::remove(trial);
    const bool last = attempt + 1 == static_cast<int>(candidates.size());
    EXPECT_FALSE(last) << level << ": none of the autopilot's " << candidates.size() << " gain sets cleared it";
}

INSTANTIATE_TEST_SUITE_P(Courses, RideScriptsRecord,
                         ::testing::Combine(::testing::Values(std::string("Level0"), std::string("Level1"),
                                                              std::string("Level2"), std::string("Level3"),
                                                              std::string("Level4")),
                                            ::testing::Range(0, MaxAttempts)),
                         [](const auto& info) {
                             return std::get<0>(info.param) + "_" + std::to_string(std::get<1>(info.param));
                         });

TEST_F(RideScripts, CrashIntoTheFirstPillarOfLevel3) {
    const char* dir = std::getenv("WOBBLE_RECORD_SCRIPTS");
    if (!dir) GTEST_SKIP() << "set WOBBLE_RECORD_SCRIPTS=DIR to record the crash script there";
    engine::Random::InitState(1);
    // Straight at the pillar, without the integral (which winds up on the long way across).
    gains = Gains{};
    _crashInto = 0;
    float when = 0.0f;
    ASSERT_TRUE(RecordRide("Level3", std::string(dir) + "/Level3-crash.jsonl", 20.0f, &when));
    std::string death;
    for (const auto& e : engine::RunReport::Events())
        if (e["event"] == "death") death = e.dump();
    std::printf("Level3 crash at %.2f s: %s\n", when, death.c_str());
    EXPECT_TRUE(Body()->LastDeathCause() == DeathCause::ImpulseDeathBone || Body()->LastDeathCause() == DeathCause::Contact);
}
