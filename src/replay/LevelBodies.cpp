/*
 * Takes a level's rigidbodies once and reads their poses on demand; entry i of bodies, paths and
 * poses stays the same body until the next Capture or Clear.
 */
#include "replay/LevelBodies.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "level/Level.h"

void LevelBodies::Capture(const Level& level) {
    Clear();
    _captured = true;
    for (engine::Rigidbody* rb : level.GetComponentsInChildren<engine::Rigidbody>(false)) {
        _bodies.emplace_back(rb);
        _paths.push_back(PathUnder(rb->transform(), level.transform()));
    }
}

void LevelBodies::Clear() {
    _bodies.clear();
    _paths.clear();
    _captured = false;
}

// A body that is gone leaves a null in its place, so callers must check each entry.
std::vector<engine::Rigidbody*> LevelBodies::Bodies() const {
    std::vector<engine::Rigidbody*> out;
    out.reserve(_bodies.size());
    for (const auto& b : _bodies) out.push_back(b.Get());
    return out;
}

std::vector<PoseTrack::Pose> LevelBodies::Poses(const std::vector<PoseTrack::Pose>* previous) const {
    std::vector<PoseTrack::Pose> poses;
    poses.reserve(_bodies.size());
    for (size_t i = 0; i < _bodies.size(); ++i) {
        // A body that is gone repeats its previous pose, or sits at the origin without one, so the
        // pose count never changes.
        if (const engine::Rigidbody* rb = _bodies[i].Get()) poses.push_back({rb->Position(), rb->Rotation()});
        else if (previous && i < previous->size()) poses.push_back((*previous)[i]);
        else poses.push_back({engine::Vector3::Zero(), engine::Quaternion::Identity()});
    }
    return poses;
}

std::string LevelBodies::PathUnder(const engine::Transform* t, const engine::Transform* root) {
    std::string path;
    // Climbs from t, putting each parent's name in front: Hips under Rider under root gives
    // "Rider/Hips"; root itself gives an empty path.
    for (; t && t != root; t = t->Parent())
        path = path.empty() ? t->gameObject()->Name() : t->gameObject()->Name() + "/" + path;
    return path;
}

bool LevelBodies::StepWatch::Stepped(const engine::Scene* scene) {
    const engine::PhysicsWorld* world = scene ? scene->FindSystem<engine::PhysicsWorld>() : nullptr;
    const int64_t count = world ? world->StepCount() : 0;
    // Two steps between calls still answer true only once.
    const bool stepped = count != _seen;
    _seen = count;
    return stepped;
}
