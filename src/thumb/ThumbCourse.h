#pragma once
// The course as the thumb sees it: the road's centre line (the CourseTrack sections the
// courses are built from, in riding order, in world space), its width, the gaps between
// the sections, the things standing on or beside the road that a rider must keep clear
// of (solid obstacles and kill zones), and the goal. Distances along the course (s, in
// metres) run over every section and across the gaps between them.
#include <optional>
#include <vector>

#include "engine/core/Vector3.h"

namespace engine {
class GameObject;
}

class ThumbCourse {
public:
    /// The road at one distance along the course.
    struct Frame {
        float s = 0.0f;            ///< m along the course
        engine::Vector3 point;     ///< on the centre line (world)
        engine::Vector3 tangent;   ///< horizontal unit direction of riding
        engine::Vector3 right;     ///< horizontal unit vector to the right of the road
        float width = 0.0f;        ///< m
        float slopeDegrees = 0.0f; ///< pitch of the road, positive downhill
        bool onRoad = true;        ///< false over a gap between two sections
    };
    /// Where a world position lies relative to the course.
    struct Place {
        Frame frame;          ///< the road at the nearest point of the centre line
        float offset = 0.0f;  ///< m to the right of the centre line (negative: left)
        float height = 0.0f;  ///< m above the centre line's point
    };
    /// The end of one road section and the start of the next: a jump over the lava.
    struct Gap {
        float lipS = 0.0f;           ///< m, where the road ends (the kicker's lip)
        float landS = 0.0f;          ///< m, where the next section starts
        float length = 0.0f;         ///< m, horizontal distance from lip to landing
        float drop = 0.0f;           ///< m, lip height above the landing
        float launchDegrees = 0.0f;  ///< upward pitch of the road at the lip
    };
    /// Something on or beside the road that a rider must not touch.
    struct Obstacle {
        float s0 = 0.0f, s1 = 0.0f;           ///< m, span along the course
        float left = 0.0f, right = 0.0f;      ///< m, lateral offsets of its two sides
        bool killZone = false;                ///< a kill volume rather than a solid
    };

    /// Reads the course under root (a level): every CourseTrack below it in hierarchy
    /// order, the obstacles (solid colliders on the "Obstacle" layer and kill zones that
    /// are not kill ground) near the road, and the goal area. An object without road gives
    /// an empty course.
    static ThumbCourse Read(const engine::GameObject& root);

    /// v on the ground plane (its height dropped): the course is judged from above.
    static engine::Vector3 Flat(const engine::Vector3& v) { return engine::Vector3(v.x, 0.0f, v.z); }

    /// A course from centre-line sections directly (world points and widths per point).
    struct Section {
        std::vector<engine::Vector3> points;
        std::vector<float> widths;
    };
    ThumbCourse() = default;
    explicit ThumbCourse(std::vector<Section> sections);

    bool Empty() const { return _points.empty(); }
    /// m from the first point of the first section to the last of the last.
    float Length() const { return _points.empty() ? 0.0f : _dist.back(); }
    /// The road at distance s (clamped to the course).
    Frame At(float s) const;
    /// The nearest point of the course to a world position, by horizontal distance (a small
    /// share of the height difference breaks ties between a landing and the road above it).
    /// With hintS ≥ 0 only the stretch from 15 m behind hintS to 40 m ahead is searched, so a
    /// rider is never placed on a far part of the course that passes near.
    Place Locate(const engine::Vector3& position, float hintS = -1.0f) const;
    /// The first gap whose lip lies beyond s, if any.
    std::optional<Gap> NextGap(float s) const;
    const std::vector<Gap>& Gaps() const { return _gaps; }
    const std::vector<Obstacle>& Obstacles() const { return _obstacles; }
    /// m along the course of the goal; the course's length when no goal was found.
    float GoalS() const { return _goalS; }
    /// Adds an obstacle (reading a level adds them itself).
    void AddObstacle(const Obstacle& o) { _obstacles.push_back(o); }
    void SetGoalS(float s) { _goalS = s; }

private:
    // All points of all sections in order; a segment i..i+1 joins two sections when
    // _bridge[i] is set (it lies over a gap).
    std::vector<engine::Vector3> _points;
    std::vector<float> _widths;
    std::vector<float> _dist;
    std::vector<bool> _bridge;
    std::vector<Gap> _gaps;
    std::vector<Obstacle> _obstacles;
    float _goalS = 0.0f;
};
