/*
 * Looks up the ragdoll and a part once in Awake, then lets HitCubeRules judge each collider that
 * enters.
 */
#include "ragdoll/CollisionHitCubeDeathDetector.h"

#include "ragdoll/HitCubeRules.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollPart.h"

ENGINE_REGISTER_COMPONENT(CollisionHitCubeDeathDetector) {}

void CollisionHitCubeDeathDetector::Awake() { HitCubeRules::FindRagdoll(*this, ragdoll, defaultPart); }

void CollisionHitCubeDeathDetector::OnTriggerEnter(engine::Collider* other) {
    if (!HitCubeRules::IsLethal(ragdoll.Get(), defaultPart.Get(), other)) return;
    // IsLethal has already refused a null ragdoll, so it can be dereferenced here.
    ragdoll->OnDeath(defaultPart.Get(), DeathCause::HitCube);
}
