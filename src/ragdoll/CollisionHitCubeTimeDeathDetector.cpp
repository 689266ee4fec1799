#include "ragdoll/CollisionHitCubeTimeDeathDetector.h"

#include "engine/core/Time.h"
#include "ragdoll/HitCubeRules.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollPart.h"

ENGINE_REGISTER_COMPONENT(CollisionHitCubeTimeDeathDetector) {}

namespace {
constexpr float kDefaultContactDeathTime = 2.0f;  // s, without settings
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
    if (contactTimer >= limit) r->OnDeath(defaultPart.Get(), DeathCause::HitCubeContactTime);
}
