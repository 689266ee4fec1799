/*
 * Gathers the road sections below this object into a cached list and answers distance questions
 * over all of them, each section being searched in its own space and the results compared in world
 * space.
 */
#include "variants/CourseCenterline.h"

#include <limits>

#include "engine/scene/Transform.h"
#include "level/CourseTrack.h"

using engine::Vector3;

ENGINE_REGISTER_COMPONENT(CourseCenterline) {}

const std::vector<engine::Ref<CourseTrack>>& CourseCenterline::Tracks() const {
    bool stale = _tracks.empty();
    // One reference that no longer resolves rebuilds the whole list; an empty list is searched
    // again on each call.
    for (const auto& t : _tracks)
        if (!t) stale = true;
    if (stale) {
        _tracks.clear();
        for (CourseTrack* t : GetComponentsInChildren<CourseTrack>()) _tracks.emplace_back(t);
    }
    return _tracks;
}

int CourseCenterline::KnotCount() const {
    int n = 0;
    for (const auto& t : Tracks())
        if (t) n += static_cast<int>(t->centerLine.size());
    return n;
}

Vector3 CourseCenterline::NearestPoint(const Vector3& worldPosition) const {
    Vector3 best = worldPosition;
    // Starting at infinity lets the first usable section win; with none, the caller gets its own
    // position back, at distance zero.
    float bestSq = std::numeric_limits<float>::infinity();
    for (const auto& ref : Tracks()) {
        const CourseTrack* t = ref.Get();
        if (!t || t->centerLine.size() < 2) continue;
        // Each section answers in its own space.
        const engine::Transform* tr = t->transform();
        const Vector3 q = tr->TransformPoint(t->NearestPoint(tr->InverseTransformPoint(worldPosition)));
        const float sq = (q - worldPosition).SqrMagnitude();
        if (sq < bestSq) {
            bestSq = sq;
            best = q;
        }
    }
    return best;
}
