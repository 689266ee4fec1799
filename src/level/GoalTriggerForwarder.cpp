/*
 * Relays trigger entries to a goal area, whose own acceptance test and latch decide whether they
 * count.
 */
#include "level/GoalTriggerForwarder.h"

#include "engine/assets/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "level/GoalArea.h"

ENGINE_REGISTER_COMPONENT(GoalTriggerForwarder) { t.Field("goalArea", &GoalTriggerForwarder::goalArea); }

void GoalTriggerForwarder::Awake() {
    // This replaces whatever the registered field held, so only a goal on this object or above is
    // used.
    goalArea = GetComponentInParent<GoalArea>();
    if (!goalArea)
        engine::Log::Warning("[GoalTriggerForwarder] " + Name() +
                                 ": 親階層に GoalArea が見つかりません。ゴール転送が機能しません。",
                             this);
}

void GoalTriggerForwarder::OnTriggerEnter(engine::Collider* other) {
    if (goalArea) goalArea->TryGoal(other);
}
