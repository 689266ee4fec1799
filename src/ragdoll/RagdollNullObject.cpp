/*
 * A function-local static builds the shared instance once, on first call.
 */
#include "ragdoll/RagdollNullObject.h"

RagdollNullObject* RagdollNullObject::Instance() {
    static RagdollNullObject instance;
    return &instance;
}
