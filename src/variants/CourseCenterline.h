#pragma once
// The course's centre line as one spline for the riders that follow it: the union of
// the centre lines of every CourseTrack road section on this object and below (a
// course with gaps has several sections). The cube boards find it by walking up from
// the board (or, failing that, anywhere in the scene) and ask it for the nearest
// point on the line.
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class CourseTrack;

class CourseCenterline : public engine::Behaviour {
public:
    ENGINE_COMPONENT(CourseCenterline)

    /// Number of knots (centre-line points) over all sections; the sections are found
    /// again on each call while none has been found.
    int KnotCount() const;
    /// Nearest point of the line to a world position, in world space; p itself when the
    /// line has fewer than two knots.
    engine::Vector3 NearestPoint(const engine::Vector3& worldPosition) const;

private:
    const std::vector<engine::Ref<CourseTrack>>& Tracks() const;
    mutable std::vector<engine::Ref<CourseTrack>> _tracks;
};
