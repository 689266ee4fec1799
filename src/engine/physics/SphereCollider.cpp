/*
 * Exposes the sphere's radius to reflection through the same checked setter that code calls.
 */
#include "engine/physics/SphereCollider.h"
#include "engine/physics/PhysicsLimits.h"


namespace engine {

ENGINE_REGISTER_COMPONENT(SphereCollider) {
    RegisterColliderFields(t);
    t.Property("radius", &SphereCollider::Radius, &SphereCollider::SetRadius, FieldRange::AboveZero(kMaxPhysicsLength));
}

void SphereCollider::SetRadius(float radius) {
    // A rejected radius keeps the old value and does not mark the shape dirty.
    if (!CheckPositive(radius, "radius")) return;
    _radius = radius;
    MarkShapeDirty();
}

}  // namespace engine
