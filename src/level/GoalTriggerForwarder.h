#pragma once
// An extra trigger volume inside a goal's hierarchy: entries are handed to the nearest
// GoalArea on this object or an ancestor, found when the forwarder is created.
#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
}
class GoalArea;

class GoalTriggerForwarder : public engine::Behaviour {
public:
    ENGINE_COMPONENT(GoalTriggerForwarder)

    engine::Ref<GoalArea> goalArea;  ///< found at creation; entries do nothing without it

    /// Finds the goal area above; warns once when there is none.
    void Awake() override;
    /// Hands the entering collider to the goal area.
    void OnTriggerEnter(engine::Collider* other) override;
};
