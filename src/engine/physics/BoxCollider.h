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

    /// Whether the end face behind (local -z) is a seam: the surface the box's top is part
    /// of goes on beyond it in another box.
    bool SeamBack() const { return _seamBack; }
    /// Whether the end face ahead (local +z) is a seam.
    bool SeamFront() const { return _seamFront; }
    /// Marks the end faces that are seams of a longer surface built from several boxes (a
    /// road). A body that sinks a little into the top near a seam would otherwise meet the
    /// neighbour's end face, which stops it dead; contacts on a seam face of a static box
    /// are taken as contacts on its top face instead. Real ends (false) stay solid.
    void SetSeamEnds(bool back, bool front);

private:
    Vector3 _size = Vector3::One();
    bool _seamBack = false;
    bool _seamFront = false;
};

}  // namespace engine
