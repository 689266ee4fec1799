#pragma once
// A static triangle mesh collider (course pieces). It collides only as a static
// collider or a trigger: under a Rigidbody it is left out of the body with a warning.
// Contacts sliding across the edges between its triangles are smoothed, so bodies do
// not bump where triangles meet.
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

/// Triangle list: vertices in the object's local space, three indices per triangle.
struct TriangleMesh {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
};

class MeshCollider : public Collider {
public:
    ENGINE_COMPONENT(MeshCollider)
    ColliderKind Kind() const override { return ColliderKind::Mesh; }

    /// The triangles, shared (never null once set); null when no mesh is set.
    const std::shared_ptr<const TriangleMesh>& Mesh() const { return _mesh; }
    /// Sets the triangles. Indices must be in range, a multiple of three and every vertex
    /// finite; a bad mesh is refused with an error and the old one kept.
    void SetMesh(std::shared_ptr<const TriangleMesh> mesh);
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);

private:
    std::shared_ptr<const TriangleMesh> _mesh;
};

}  // namespace engine
