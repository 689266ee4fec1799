/*
 * Registers the capsule's radius, height and axis; each setter checks its value before storing it
 * and then marks the shape dirty.
 */
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsLimits.h"

#include "engine/core/Log.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CapsuleCollider) {
    RegisterColliderFields(t);
    t.Property("radius", &CapsuleCollider::Radius, &CapsuleCollider::SetRadius, FieldRange::AboveZero(kMaxPhysicsLength));
    t.Property("height", &CapsuleCollider::Height, &CapsuleCollider::SetHeight, FieldRange::AboveZero(kMaxPhysicsLength));
    t.Property("direction", &CapsuleCollider::Direction, &CapsuleCollider::SetDirection);
}

// A capsule lying on a slope can roll about its own axis: some rolling friction lets it rest.
CapsuleCollider::CapsuleCollider() { SetRollingFriction(0.05f); }

void CapsuleCollider::SetRadius(float radius) {
    if (!CheckPositive(radius, "radius")) return;
    _radius = radius;
    MarkShapeDirty();
}

void CapsuleCollider::SetHeight(float height) {
    // Height is not compared with the radius, so the two can be set in either order: radius 0.5
    // with height 0.8 is accepted and reads as a sphere.
    if (!CheckPositive(height, "height")) return;
    _height = height;
    MarkShapeDirty();
}

void CapsuleCollider::SetDirection(int axis) {
    // Each bad axis, such as 3, goes to the log, while CheckPositive reports once per collider;
    // returning here also avoids a needless rebuild.
    if (axis < 0 || axis > 2) {
        Log::Error("CapsuleCollider direction must be 0 (X), 1 (Y) or 2 (Z), got " + std::to_string(axis) +
                       "; the old value is kept",
                   this);
        return;
    }
    _direction = axis;
    MarkShapeDirty();
}

}  // namespace engine
