#pragma once
// The goal volume of a level. When the rider's skateboard (or a cube board's own
// collider) enters it, the goal is accepted once: the class-wide OnGoal event is
// raised, the level is cleared, the rider's death detection is disarmed, its
// controllers stop, and the rider's bodies are brought to rest over the goal
// deceleration time. Its collider may be a trigger volume or a solid collider;
// GoalTriggerForwarder volumes inside its hierarchy report entries to it too.
#include <cstdint>
#include <memory>

#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "common/AppSettings.h"

namespace engine {
class Collider;
class Collision;
}
class Ragdoll;

class GoalArea : public engine::Behaviour {
public:
    ENGINE_COMPONENT(GoalArea)

    /// Raised once per accepted goal, for every goal area (subscribers unsubscribe when disabled).
    static inline engine::Event<> OnGoal;

    std::shared_ptr<const AppSettings> appSettings;  ///< source of goalDecelerationTime; may be null (1.5 s)
    uint32_t playerLayerMask = 0;                    ///< layers (bit n: layer n) whose colliders can reach the goal
    /// A goal was accepted; later entries are ignored. Never cleared.
    bool triggered = false;
    /// Layer number of "WobblejackBoard", looked up at creation; -1 when there is none.
    int ragdollBoardLayer = -1;

    /// The acceptance test and goal sequence for a collider that entered (null: nothing).
    void TryGoal(engine::Collider* enteredCollider);
    /// Same as TryGoal, for volumes that report entries on the goal's behalf.
    void NotifyTriggerEnter(engine::Collider* other) { TryGoal(other); }

    /// Brings the ragdoll's bodies to rest: one frame later, linearly over duration seconds
    /// of frame time (a staged routine on this goal area; ragdoll may be null).
    engine::Routine DecelerateAll(engine::Ref<::Ragdoll> ragdoll, float duration);

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;
};
