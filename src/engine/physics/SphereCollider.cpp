/*
 * Exposes a sphere's radius beside the shared collider fields and marks the shape dirty on each
 * accepted radius.
 */
#include "engine/physics/SphereCollider.h"


namespace engine {

ENGINE_REGISTER_COMPONENT(SphereCollider) {
    RegisterColliderFields(t);
    t.Property("radius", &SphereCollider::Radius, &SphereCollider::SetRadius);
}

void SphereCollider::SetRadius(float radius) {
    if (!CheckPositive(radius, "radius")) return;
    _radius = radius;
    MarkShapeDirty();
}

}  // namespace engine
