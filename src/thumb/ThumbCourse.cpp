#include "thumb/ThumbCourse.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "level/CourseTrack.h"
#include "level/GoalArea.h"
#include "level/KillZone.h"

using engine::Vector3;

namespace {

/// Horizontal unit direction of a segment; +Z for a vertical or empty one.
Vector3 FlatDirection(const Vector3& a, const Vector3& b) {
    const Vector3 d = ThumbCourse::Flat(b - a);
    const float len = d.Magnitude();
    return len > 1e-5f ? d / len : Vector3::Forward();
}

/// Downhill pitch of a segment (degrees).
float SlopeDegrees(const Vector3& a, const Vector3& b) {
    const float run = ThumbCourse::Flat(b - a).Magnitude();
    return std::atan2(a.y - b.y, std::max(run, 1e-5f)) * engine::Mathf::Rad2Deg;
}

}  // namespace

ThumbCourse::ThumbCourse(std::vector<Section> sections) {
    for (const Section& sec : sections) {
        if (sec.points.size() < 2) continue;
        if (!_points.empty()) {
            // The segment over the gap, from the lip to the landing.
            const Vector3 lip = _points.back(), land = sec.points.front();
            const size_t n = _points.size();
            Gap g;
            g.lipS = _dist.back();
            g.length = ThumbCourse::Flat(land - lip).Magnitude();
            g.landS = g.lipS + g.length;
            g.drop = lip.y - land.y;
            g.launchDegrees = -SlopeDegrees(_points[n - 2], lip);
            _gaps.push_back(g);
            _bridge.back() = true;
            _dist.push_back(g.landS);
        } else {
            _dist.push_back(0.0f);
        }
        for (size_t i = 0; i < sec.points.size(); ++i) {
            if (i > 0) _dist.push_back(_dist.back() + Vector3::Distance(sec.points[i - 1], sec.points[i]));
            _points.push_back(sec.points[i]);
            _widths.push_back(i < sec.widths.size() ? sec.widths[i] : (sec.widths.empty() ? 8.0f : sec.widths.back()));
            _bridge.push_back(false);
        }
    }
    _goalS = Length();
}

ThumbCourse ThumbCourse::Read(const engine::GameObject& root) {
    std::vector<Section> sections;
    for (CourseTrack* track : root.GetComponentsInChildren<CourseTrack>()) {
        Section sec;
        for (size_t i = 0; i < track->centerLine.size(); ++i) {
            sec.points.push_back(track->transform()->TransformPoint(track->centerLine[i]));
            sec.widths.push_back(track->WidthAt(i));
        }
        sections.push_back(std::move(sec));
    }
    ThumbCourse course(std::move(sections));
    if (course.Empty()) return course;

    // Obstacles: solid boxes on the obstacle layer, and kill volumes other than the kill
    // ground under the whole course, that reach onto the road or near it.
    const int obstacleLayer = engine::LayerMask::NameToLayer("Obstacle");
    const int killGroundLayer = engine::LayerMask::NameToLayer("KillGround");
    for (engine::BoxCollider* box : root.GetComponentsInChildren<engine::BoxCollider>()) {
        const engine::GameObject* go = box->gameObject();
        const bool killZone = go->GetComponentInParent<KillZone>() != nullptr && go->Layer() != killGroundLayer;
        const bool solid = !box->IsTrigger() && go->Layer() == obstacleLayer;
        if (!killZone && !solid) continue;
        const engine::Transform* t = box->transform();
        const Vector3 c = t->TransformPoint(box->Center());
        const Place at = course.Locate(c);
        const Vector3 half = box->Size() * 0.5f;
        const Vector3 ax = t->Right() * half.x, az = t->Forward() * half.z;
        const float across = std::fabs(Vector3::Dot(ax, at.frame.right)) + std::fabs(Vector3::Dot(az, at.frame.right));
        const float along =
            std::fabs(Vector3::Dot(ax, at.frame.tangent)) + std::fabs(Vector3::Dot(az, at.frame.tangent));
        if (std::fabs(at.offset) - across > at.frame.width * 0.5f + 3.0f) continue;  // scenery far off the road
        course.AddObstacle({at.frame.s - along, at.frame.s + along, at.offset - across, at.offset + across, killZone});
    }
    if (const GoalArea* goal = root.GetComponentInChildren<GoalArea>())
        course.SetGoalS(course.Locate(goal->transform()->Position()).frame.s);
    return course;
}

ThumbCourse::Frame ThumbCourse::At(float s) const {
    Frame f;
    if (_points.empty()) return f;
    if (_points.size() == 1) {
        f.point = _points[0];
        f.tangent = Vector3::Forward();
        f.right = Vector3::Right();
        f.width = _widths[0];
        return f;
    }
    s = std::clamp(s, 0.0f, _dist.back());
    // The segment holding s (binary search over the distances).
    const auto it = std::upper_bound(_dist.begin(), _dist.end(), s);
    size_t i = static_cast<size_t>(std::max<std::ptrdiff_t>(it - _dist.begin() - 1, 0));
    i = std::min(i, _points.size() - 2);
    const float span = std::max(_dist[i + 1] - _dist[i], 1e-5f);
    const float t = std::clamp((s - _dist[i]) / span, 0.0f, 1.0f);
    f.s = s;
    f.point = Vector3::LerpUnclamped(_points[i], _points[i + 1], t);
    f.tangent = FlatDirection(_points[i], _points[i + 1]);
    f.right = Vector3::Cross(Vector3::Up(), f.tangent).Normalized();
    f.width = _widths[i] + (_widths[i + 1] - _widths[i]) * t;
    f.slopeDegrees = SlopeDegrees(_points[i], _points[i + 1]);
    f.onRoad = !_bridge[i];
    return f;
}

ThumbCourse::Place ThumbCourse::Locate(const Vector3& p, float hintS) const {
    Place best;
    if (_points.size() < 2) {
        best.frame = At(0.0f);
        return best;
    }
    const float from = hintS >= 0.0f ? hintS - 15.0f : -std::numeric_limits<float>::max();
    const float to = hintS >= 0.0f ? hintS + 40.0f : std::numeric_limits<float>::max();
    float bestScore = std::numeric_limits<float>::max();
    float bestS = 0.0f;
    for (size_t i = 0; i + 1 < _points.size(); ++i) {
        if (_dist[i + 1] < from || _dist[i] > to) continue;
        const Vector3 a = _points[i], ab = _points[i + 1] - a;
        const Vector3 abh = ThumbCourse::Flat(ab);
        const float len2 = abh.SqrMagnitude();
        const float t = len2 > 1e-8f ? std::clamp(Vector3::Dot(ThumbCourse::Flat(p - a), abh) / len2, 0.0f, 1.0f) : 0.0f;
        const Vector3 q = a + ab * t;
        const float score = ThumbCourse::Flat(p - q).SqrMagnitude() + 0.1f * std::fabs(p.y - q.y);
        if (score < bestScore) {
            bestScore = score;
            bestS = _dist[i] + (_dist[i + 1] - _dist[i]) * t;
        }
    }
    best.frame = At(bestS);
    best.offset = Vector3::Dot(p - best.frame.point, best.frame.right);
    best.height = p.y - best.frame.point.y;
    return best;
}

std::optional<ThumbCourse::Gap> ThumbCourse::NextGap(float s) const {
    for (const Gap& g : _gaps)
        if (g.lipS > s) return g;
    return std::nullopt;
}
