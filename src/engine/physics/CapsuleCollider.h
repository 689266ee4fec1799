#pragma once
// A capsule collider: two hemispheres joined by a cylinder, along the local X, Y or
// Z axis, around Center(). Height is the full length including the caps (never less
// than the diameter). Capsules default to a little rolling friction, so that one
// lying on a slope comes to rest instead of creeping sideways.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    ENGINE_COMPONENT(CapsuleCollider)
    CapsuleCollider();
    ColliderKind Kind() const override { return ColliderKind::Capsule; }

    float Radius() const { return _radius; }
    /// Radius in local units (> 0, finite).
    void SetRadius(float radius);
    float Height() const { return _height; }
    /// Full length in local units (> 0, finite); shorter than 2 * radius reads as a sphere.
    void SetHeight(float height);
    /// Axis of the capsule: 0 = X, 1 = Y, 2 = Z.
    int Direction() const { return _direction; }
    void SetDirection(int axis);

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

}  // namespace engine
