#pragma once
// A box collider: size along the object's local axes, around Center().
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    ENGINE_COMPONENT(BoxCollider)
    ColliderKind Kind() const override { return ColliderKind::Box; }

    const Vector3& Size() const { return _size; }
    /// Full edge lengths in local units (each > 0, finite).
    void SetSize(const Vector3& size);

private:
    Vector3 _size = Vector3::One();
};

}  // namespace engine
