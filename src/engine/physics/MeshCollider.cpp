/*
 * Validates a triangle mesh before it replaces the current one, so the shape is only ever rebuilt
 * from well-formed data. Both setters end in the same checks.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Log.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshCollider) { RegisterColliderFields(t); }

void MeshCollider::SetMesh(std::shared_ptr<const TriangleMesh> mesh) {
    // Null skips the checks and clears the mesh.
    if (mesh) {
        std::string problem;
        if (mesh->indices.size() % 3 != 0) problem = "the index count is not a multiple of three";
        // Only the first problem found is reported. The negative test must precede the cast, which
        // would turn -1 into a huge number.
        for (int i : mesh->indices)
            if (problem.empty() && (i < 0 || static_cast<size_t>(i) >= mesh->vertices.size()))
                problem = "index " + std::to_string(i) + " is out of range";
        for (const Vector3& v : mesh->vertices)
            if (problem.empty() && !v.IsFinite()) problem = "a vertex is not finite";
        if (!problem.empty()) {
            Log::Error("MeshCollider on '" + (gameObject() ? Name() : std::string("?")) + "': " + problem +
                           "; the old mesh is kept",
                       this);
            // Returning here leaves the shape unmarked, so nothing is rebuilt.
            return;
        }
    }
    _mesh = std::move(mesh);
    MarkShapeDirty();
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = std::move(vertices);
    mesh->indices = std::move(indices);
    SetMesh(std::shared_ptr<const TriangleMesh>(std::move(mesh)));
}

}  // namespace engine
