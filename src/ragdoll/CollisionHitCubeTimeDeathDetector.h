#pragma once
// A volume carried by the rider that kills with HitCubeContactTime after contactDeathTime
// seconds (ragdoll settings, 2 without) of unbroken contact with anything outside the own
// ragdoll. The timer advances once per overlapping foreign collider per physics step, so
// two obstacles count double; one step without contact resets it.
#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
}
class Ragdoll;
class RagdollPart;

class CollisionHitCubeTimeDeathDetector : public engine::Behaviour {
public:
    ENGINE_COMPONENT(CollisionHitCubeTimeDeathDetector)

    /// Finds the ragdoll above and its first active part.
    void Awake() override;
    /// Before the step's trigger reports: a step without contact resets the timer.
    void FixedUpdate() override;
    /// A foreign collider reported inside during a step (entering or staying) adds one
    /// physics step to the timer; at contactDeathTime, death by HitCubeContactTime.
    void OnTriggerEnter(engine::Collider* other) override;
    /// As OnTriggerEnter.
    void OnTriggerStay(engine::Collider* other) override;

    /// Seconds of unbroken foreign contact so far.
    float ContactTimer() const { return contactTimer; }
    /// A foreign collider was reported in the current step.
    bool IsTouching() const { return isTouching; }

private:
    void CountContact(engine::Collider* other);

    engine::Ref<::Ragdoll> ragdoll;
    engine::Ref<RagdollPart> defaultPart;
    float contactTimer = 0.0f;
    bool isTouching = false;
};
