/*
 * Finds a ragdoll by searching upwards from a component, and judges a collider by repeating that
 * search from its object and comparing the two results.
 */
#include "ragdoll/HitCubeRules.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollPart.h"

void HitCubeRules::FindRagdoll(const engine::Component& owner, engine::Ref<Ragdoll>& outRagdoll,
                               engine::Ref<RagdollPart>& outPart) {
    Ragdoll* ragdoll = owner.GetComponentInParent<Ragdoll>(true);
    outRagdoll = ragdoll;
    outPart = ragdoll ? ragdoll->GetComponentInChildren<RagdollPart>(false) : nullptr;
}

bool HitCubeRules::IsLethal(const Ragdoll* ragdoll, const RagdollPart* part, const engine::Collider* other) {
    // Scenery with no ragdoll above it yields null in the comparison below, which counts as
    // foreign only because ragdoll itself is known to be non-null.
    if (!ragdoll || !part || !other) return false;
    if (ragdoll->IsDead() || !ragdoll->IsDeathDetectionActive()) return false;
    // The own body and the board (below the ragdoll's root) never count.
    return other->gameObject()->GetComponentInParent<Ragdoll>(true) != ragdoll;
}
