/*
 * Registers the box's size beside the shared collider fields; its setters mark the shape dirty
 * after storing a value.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsLimits.h"

#include "engine/core/Assert.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(BoxCollider) {
    RegisterColliderFields(t);
    t.Property("size", &BoxCollider::Size, &BoxCollider::SetSize, FieldRange::AboveZero(kMaxPhysicsLength));
}

void BoxCollider::SetSize(const Vector3& size) {
    // All three edges must pass before any is stored, so (2, 0, 1) leaves the old size whole.
    if (!CheckPositive(size.x, "size.x") || !CheckPositive(size.y, "size.y") || !CheckPositive(size.z, "size.z")) return;
    _size = size;
    MarkShapeDirty();
}

void BoxCollider::SetSeamEnds(bool back, bool front) {
    // Unchanged flags return early and cause no shape rebuild.
    if (back == _seamBack && front == _seamFront) return;
    _seamBack = back;
    _seamFront = front;
    MarkShapeDirty();
}

}  // namespace engine
