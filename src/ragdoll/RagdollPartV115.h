#pragma once
// A body part whose limb stays on when its joint breaks: it stays parented, keeps its
// fixed joints, stays under the stabiliser and is not slowed. Breaks are still reported
// and still kill when the part is vital.
#include "ragdoll/RagdollPart.h"

class RagdollPartV115 : public RagdollPart {
public:
    ENGINE_COMPONENT(RagdollPartV115)

protected:
    /// Keeps the limb as it is.
    void OnPartDetachedPhysics() override {}
};
