// Built once the physics pieces it stands on are in this tree; until then the file
// compiles to nothing. (Temporary: removed on merge.)
#if __has_include("engine/physics/Collider.h") && __has_include("ragdoll/RagdollSphereContainer.h")
#include "game/GoalTriggerForwarder.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/GoalArea.h"

ENGINE_REGISTER_COMPONENT(GoalTriggerForwarder) { t.Field("goalArea", &GoalTriggerForwarder::goalArea); }

void GoalTriggerForwarder::Awake() {
    // Replaces whatever reference the registered field held, so the hierarchy decides which goal
    // is served.
    goalArea = GetComponentInParent<GoalArea>();
    if (!goalArea)
        engine::Log::Warning("[GoalTriggerForwarder] " + Name() +
                                 ": 親階層に GoalArea が見つかりません。ゴール転送が機能しません。",
                             this);
}

void GoalTriggerForwarder::OnTriggerEnter(engine::Collider* other) {
    if (goalArea) goalArea->TryGoal(other);
}
#endif
