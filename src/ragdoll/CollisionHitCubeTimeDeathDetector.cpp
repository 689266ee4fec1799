#include "ragdoll/CollisionHitCubeTimeDeathDetector.h"

#include "engine/core/Time.h"
#include "ragdoll/HitCubeRules.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollPart.h"

ENGINE_REGISTER_COMPONENT(CollisionHitCubeTimeDeathDetector) {}

namespace {
constexpr float kDefaultContactDeathTime = 2.0f;  // s, without settings
constexpr float kSumTolerance = 1e-4f;           // s
}

void CollisionHitCubeTimeDeathDetector::Awake() { HitCubeRules::FindRagdoll(*this, ragdoll, defaultPart); }

void CollisionHitCubeTimeDeathDetector::FixedUpdate() {
    // The reports of the previous step are in: no contact in it breaks the run.
    if (!isTouching) contactTimer = 0.0f;
    isTouching = false;
}

void CollisionHitCubeTimeDeathDetector::OnTriggerEnter(engine::Collider* other) { CountContact(other); }

void CollisionHitCubeTimeDeathDetector::OnTriggerStay(engine::Collider* other) { CountContact(other); }

void CollisionHitCubeTimeDeathDetector::CountContact(engine::Collider* other) {
    ::Ragdoll* r = ragdoll.Get();
    if (!HitCubeRules::IsLethal(r, defaultPart.Get(), other)) return;
    isTouching = true;
    contactTimer += engine::Time::FixedDeltaTime();
    const RagdollSettings* s = r->Settings();
    const float limit = s ? s->contactDeathTime : kDefaultContactDeathTime;
    // Summing the float step drifts below the exact total (100 x 0.02 s reads 1.9999987 s);
    // the margin lets the step that completes the time be the one that kills.
    if (contactTimer >= limit - kSumTolerance) r->OnDeath(defaultPart.Get(), DeathCause::HitCubeContactTime);
}
