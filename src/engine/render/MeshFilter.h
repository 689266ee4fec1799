#pragma once
// Holds the mesh that the MeshRenderer on the same object draws. In templates the mesh
// is named: "Box" (or "Cube"), "Sphere", "Capsule", "Cylinder", "Plane", "Quad";
// course meshes built from data are set from code.
#include <memory>

#include "engine/assets/Reflect.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshFilter : public Component {
public:
    ENGINE_COMPONENT(MeshFilter)

    std::shared_ptr<const Mesh> mesh;

    void SetPrimitive(PrimitiveType type) { mesh = Mesh::Primitive(type); }
    /// The mesh's name ("" without a mesh).
    std::string MeshName() const { return mesh ? mesh->Name() : std::string(); }
    /// Sets a primitive by name; throws std::invalid_argument for other names.
    void SetMeshName(const std::string& name);
};

}  // namespace engine
