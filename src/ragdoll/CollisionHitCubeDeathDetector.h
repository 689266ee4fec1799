#pragma once
// An instant-death volume carried by the rider (a trigger on the "CollisionHitCube"
// layer below the ragdoll): anything outside the own ragdoll that enters it kills with
// HitCube once detection is armed.
#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
}
class Ragdoll;
class RagdollPart;

class CollisionHitCubeDeathDetector : public engine::Behaviour {
public:
    ENGINE_COMPONENT(CollisionHitCubeDeathDetector)

    /// Finds the ragdoll above and its first active part.
    void Awake() override;
    /// A foreign collider entered while the ragdoll lives and is armed: death by HitCube.
    void OnTriggerEnter(engine::Collider* other) override;

    /// The ragdoll found at creation; may be null.
    ::Ragdoll* GetRagdoll() const { return ragdoll.Get(); }
    /// The part passed with the death; may be null.
    RagdollPart* DefaultPart() const { return defaultPart.Get(); }

private:
    engine::Ref<::Ragdoll> ragdoll;
    engine::Ref<RagdollPart> defaultPart;
};
