#pragma once
// A sphere collider around Center(); the radius scales with the largest axis scale.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    ENGINE_COMPONENT(SphereCollider)
    ColliderKind Kind() const override { return ColliderKind::Sphere; }

    float Radius() const { return _radius; }
    /// Radius in local units (> 0, finite).
    void SetRadius(float radius);

private:
    float _radius = 0.5f;
};

}  // namespace engine
