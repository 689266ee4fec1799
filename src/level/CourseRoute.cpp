/*
 * Turns a level's track sections into one polyline with running distances, then projects positions
 * onto it to measure how far along they lie.
 */
#include "level/CourseRoute.h"

#include <algorithm>
#include <limits>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "level/CourseTrack.h"

using engine::Vector3;

CourseRoute::CourseRoute(std::vector<Vector3> points) : _points(std::move(points)) {
    // _distances stays empty here, which is how Length knows to give 0. Points (0,0,0), (3,0,0),
    // (3,0,4) give distances 0, 3, 7.
    if (_points.size() < 2) return;
    _distances.reserve(_points.size());
    float total = 0.0f;
    _distances.push_back(0.0f);
    for (size_t i = 1; i < _points.size(); ++i) {
        total += Vector3::Distance(_points[i - 1], _points[i]);
        _distances.push_back(total);
    }
}

CourseRoute CourseRoute::OfLevel(const engine::GameObject& root) {
    std::vector<Vector3> points;
    for (const CourseTrack* track : root.GetComponentsInChildren<CourseTrack>(false)) {
        const engine::Transform* t = track->transform();
        // Sections follow each other; a gap between them is bridged by the next point.
        for (const Vector3& p : track->centerLine) points.push_back(t->TransformPoint(p));
    }
    return CourseRoute(std::move(points));
}

float CourseRoute::DistanceAt(const Vector3& position) const {
    if (_points.size() < 2) return 0.0f;
    float bestSq = std::numeric_limits<float>::max();
    float best = 0.0f;
    for (size_t i = 0; i + 1 < _points.size(); ++i) {
        const Vector3 a = _points[i], ab = _points[i + 1] - a;
        const float len2 = ab.SqrMagnitude();
        // The clamp keeps the projection on the segment, and a zero-length one uses its start. On
        // the points above, (4,0,1) is nearest to the second segment at t = 0.25, giving 3 + 4 *
        // 0.25 = 4.
        const float t = len2 > 0.0f ? std::clamp(Vector3::Dot(position - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const float d = (position - (a + ab * t)).SqrMagnitude();
        if (d < bestSq) {
            bestSq = d;
            best = _distances[i] + (_distances[i + 1] - _distances[i]) * t;
        }
    }
    return best;
}

float CourseRoute::Progress(float distance, float start, float goal) {
    // Also rules out a division by zero below.
    if (!(goal > start)) return 0.0f;
    return std::clamp((distance - start) / (goal - start), 0.0f, 1.0f);
}
