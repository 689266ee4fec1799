#pragma once
// The bodies a run is made of: the active rigid bodies under the level when its first
// physics step runs, in hierarchy order, each with its path under the level
// ("CharacterWobblejack/Hips/Spine_1"). The state hash, the pose track, the ghost and the
// instant replay all look at this same list, in this same order. A body destroyed later
// reads as null and keeps its last pose in a track.
//
// StepWatch tells a component whose FixedUpdate runs after the driver's (script order
// 10001) whether the driver stepped the physics in this physics step: it steps only while
// a level is running and the game is not paused.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "replay/PoseTrack.h"

namespace engine {
class Rigidbody;
class Scene;
class Transform;
}  // namespace engine
class Level;

class LevelBodies {
public:
    /// Takes the level's active rigid bodies now.
    void Capture(const Level& level);
    void Clear();
    bool Captured() const { return _captured; }
    /// Paths under the level, in order.
    const std::vector<std::string>& Paths() const { return _paths; }
    /// The bodies in order; null for one that is gone.
    std::vector<engine::Rigidbody*> Bodies() const;
    /// The bodies' poses as the physics holds them; a body that is gone gets its pose in
    /// previous (when given and long enough), else identity at the origin.
    std::vector<PoseTrack::Pose> Poses(const std::vector<PoseTrack::Pose>* previous = nullptr) const;

    /// "A/B/C": the names from below root down to t (t itself when root is not above it).
    static std::string PathUnder(const engine::Transform* t, const engine::Transform* root);

    /// Did the physics world of a scene take a step since the last call?
    class StepWatch {
    public:
        bool Stepped(const engine::Scene* scene);

    private:
        int64_t _seen = 0;  // a world not made yet has taken no step
    };

private:
    std::vector<engine::Ref<engine::Rigidbody>> _bodies;
    std::vector<std::string> _paths;
    bool _captured = false;
};
