#pragma once
// Holds the mesh that the MeshRenderer on the same object draws. In templates the mesh
// is named: "Box" (or "Cube"), "Sphere", "Capsule", "Cylinder", "Plane", "Quad";
// course meshes built from data are set from code (copies of the object share them).
#include <memory>

#include "engine/assets/FieldCodec.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshFilter : public Component {
public:
    ENGINE_COMPONENT(MeshFilter)

    std::shared_ptr<const Mesh> mesh;

    void SetPrimitive(PrimitiveType type) { mesh = Mesh::Primitive(type); }
};

/// Mesh fields in templates: a primitive's name, or null.
template <>
struct FieldCodec<std::shared_ptr<const Mesh>> {
    static std::string Name() { return "mesh"; }
    static void Read(const nlohmann::json& j, std::shared_ptr<const Mesh>& out, ReadContext& ctx);
    static nlohmann::json Write(const std::shared_ptr<const Mesh>& v);
};

}  // namespace engine
