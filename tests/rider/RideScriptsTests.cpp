// Writes the shipped clearing scripts (tests/data/<Level>-clear.jsonl) by riding each
// course with an autopilot finger and recording the input as the app records it. The
// frame loop, the clocks and the input stage run as in `wobble --headless`, so the
// binary replaying a recording rides exactly the same run. Only with
// WOBBLE_RECORD_SCRIPTS=DIR set (the recordings go there); run it again after a change
// to the rider, its settings or a course, then copy the files to tests/data.
//
// The autopilot steers the board toward a line along the course that keeps clear of the
// obstacles, with a lateral drag from a spring-damper on the board's offset and sideways
// speed plus the turn the course makes ahead.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/input/InputRecorder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/platform/RunReport.h"
#include "game/CourseTrack.h"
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

/// Autopilot gains per course (the ones its recording was made with); the environment
/// (AP_KP, AP_KD, AP_KI, AP_MAX, AP_PREVIEW, AP_EDGE) overrides them for experiments.
struct Gains {
    float kp = 0.5f, kd = 1.0f, ki = 0.0f, maxDrag = 0.04f, preview = 0.5f;
};
Gains GainsFor(const std::string& level) {
    Gains g;
    if (level == "Level3") g.ki = 0.4f;
    return g;
}
Gains gains;

float Env(const char* name, float fallback) {
    const char* v = std::getenv(name);
    return v ? std::strtof(v, nullptr) : fallback;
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
            const float ds = s - o.s;
            if (std::fabs(ds) > 9.0f) continue;
            const float k = 0.5f * (1.0f + std::cos(ds / 9.0f * engine::Mathf::PI));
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
        // Near an edge, twice as hard.
        if (std::fabs(offset) > half - 1.2f && (offset - target) * wanted < 0.0f) wanted *= Env("AP_EDGE", 2.0f);
        const WobblejackSettings& s = *rider.settings;
        const float speedFactor = std::max(std::clamp(rider.SmoothedSpeed() / s.maxBoardSpeed, 0.0f, 1.0f), 0.25f);
        // Lateral push per unit drag near the middle: sliding push plus the lean assist.
        const float perDrag = speedFactor * (s.lateralForce + s.boardAngleAssistForce * (s.maxLeanAngle / s.leanDragRange) /
                                                                  s.boardAngleAssistMaxAngle);
        const float maxDrag = Env("AP_MAX", gains.maxDrag);
        float dragX = std::clamp(wanted / perDrag, -maxDrag, maxDrag);
        if (std::getenv("AUTOPILOT_TRACE") && engine::Time::FrameCount() % 15 == 0)
            std::printf("  t=%.2f s=%.1f off=%.2f tgt=%.2f side=%.2f v=%.1f turn=%.3f want=%.1f drag=%.3f y=%.2f fallen=%d\n",
                        engine::Time::TimeSinceStart(), here.s, offset, target, sideways, speed, turn, wanted, dragX,
                        p.y - here.point.y, rider.IsFallen());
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

class RideScriptsRecord : public RideScripts, public ::testing::WithParamInterface<const char*> {};

TEST_P(RideScriptsRecord, ClearingScript) {
    const char* dir = std::getenv("WOBBLE_RECORD_SCRIPTS");
    if (!dir) GTEST_SKIP() << "set WOBBLE_RECORD_SCRIPTS=DIR to record the clearing scripts there";
    const std::string level = GetParam();
    // Each level in a fresh scene and physics world, with the random source seeded as
    // `wobble --seed 1` seeds it: the replay then meets the same world.
    engine::Random::InitState(1);
    gains = GainsFor(level);
    float seconds = 0.0f;
    const std::string file = std::string(dir) + "/" + level + "-clear.jsonl";
    const bool cleared = RecordRide(level, file, 45.0f, &seconds);
    std::string death;
    for (const auto& e : engine::RunReport::Events())
        if (e["event"] == "death") death = e.dump();
    std::printf("%s: %s%s %s\n", level.c_str(), cleared ? "cleared in " : "not cleared",
                cleared ? std::to_string(seconds).c_str() : "", death.c_str());
    EXPECT_TRUE(cleared) << level;
}

INSTANTIATE_TEST_SUITE_P(Courses, RideScriptsRecord,
                         ::testing::Values("Level0", "Level1", "Level2", "Level3", "Level4"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(RideScripts, CrashIntoTheFirstPillarOfLevel3) {
    const char* dir = std::getenv("WOBBLE_RECORD_SCRIPTS");
    if (!dir) GTEST_SKIP() << "set WOBBLE_RECORD_SCRIPTS=DIR to record the crash script there";
    engine::Random::InitState(1);
    gains = GainsFor("Level3");
    _crashInto = 0;
    float when = 0.0f;
    ASSERT_TRUE(RecordRide("Level3", std::string(dir) + "/Level3-crash.jsonl", 20.0f, &when));
    std::string death;
    for (const auto& e : engine::RunReport::Events())
        if (e["event"] == "death") death = e.dump();
    std::printf("Level3 crash at %.2f s: %s\n", when, death.c_str());
    EXPECT_TRUE(Body()->LastDeathCause() == DeathCause::ImpulseDeathBone || Body()->LastDeathCause() == DeathCause::Contact);
}
