#pragma once
// What the two hit-cube detectors share: finding their ragdoll and part, and deciding
// whether a collider in the volume may kill.
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
class Component;
}  // namespace engine
class Ragdoll;
class RagdollPart;

class HitCubeRules {
public:
    /// The nearest Ragdoll on owner's object or above, and its first active part (null
    /// without a ragdoll).
    static void FindRagdoll(const engine::Component& owner, engine::Ref<Ragdoll>& outRagdoll,
                            engine::Ref<RagdollPart>& outPart);
    /// True when a collider in the volume may kill: ragdoll and part present, the
    /// ragdoll alive and armed, and the collider outside that ragdoll.
    static bool IsLethal(const Ragdoll* ragdoll, const RagdollPart* part, const engine::Collider* other);
};
