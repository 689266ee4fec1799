#pragma once
// The course's centre line as one route with distances: the centre lines of a level's
// road sections (CourseTrack) in riding order, in world space, the gap between one
// section's end and the next one's start bridged by a straight line. It tells how far
// along the route a position is, which the HUD turns into the progress to the goal.
//
//   const CourseRoute route = CourseRoute::OfLevel(*level->gameObject());
//   const float toGo = route.DistanceAt(goal) - route.DistanceAt(rider);
#include <vector>

#include "engine/core/Vector3.h"

namespace engine {
class GameObject;
}

class CourseRoute {
public:
    CourseRoute() = default;
    /// A route through points (world space, riding order).
    explicit CourseRoute(std::vector<engine::Vector3> points);
    /// The route of every active CourseTrack on root and below, in hierarchy order.
    static CourseRoute OfLevel(const engine::GameObject& root);

    /// Length of the whole route (m); 0 with fewer than two points.
    float Length() const { return _distances.empty() ? 0.0f : _distances.back(); }
    /// Distance along the route (m, from its first point) of the route's point nearest to
    /// position; 0 with fewer than two points.
    float DistanceAt(const engine::Vector3& position) const;
    const std::vector<engine::Vector3>& Points() const { return _points; }

    /// Progress from start to goal distances for a distance along the route: 0 at or
    /// before start, 1 at or past goal (0 when goal is not after start).
    static float Progress(float distance, float start, float goal);

private:
    std::vector<engine::Vector3> _points;
    std::vector<float> _distances;  ///< along the route at each point
};
