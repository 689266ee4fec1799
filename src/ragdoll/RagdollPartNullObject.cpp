/*
 * Answers every request for the owning ragdoll with the shared null ragdoll, never null.
 */
#include "ragdoll/RagdollPartNullObject.h"

#include "ragdoll/RagdollNullObject.h"

RagdollPartNullObject* RagdollPartNullObject::Instance() {
    static RagdollPartNullObject instance;
    return &instance;
}

IRagdoll* RagdollPartNullObject::Ragdoll() const { return RagdollNullObject::Instance(); }
