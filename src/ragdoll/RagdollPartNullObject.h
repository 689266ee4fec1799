#pragma once
// A part that belongs to no body: its ragdoll is the null ragdoll.
#include "ragdoll/IRagdollPart.h"

class RagdollPartNullObject final : public IRagdollPart {
public:
    /// The single process-wide instance, created on first use.
    static RagdollPartNullObject* Instance();
    /// RagdollNullObject::Instance().
    IRagdoll* Ragdoll() const override;

private:
    RagdollPartNullObject() = default;
};
