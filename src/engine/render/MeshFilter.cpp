/*
 * Moves mesh fields between template JSON and shared pointers by name alone, so no vertex data
 * passes through here. Reading parses the name and asks Mesh for that primitive; writing stores
 * the name of whatever mesh is held.
 */
#include "engine/render/MeshFilter.h"

#include "engine/assets/ReadContext.h"

namespace engine {

void FieldCodec<std::shared_ptr<const Mesh>>::Read(const nlohmann::json& j, std::shared_ptr<const Mesh>& out,
                                                     ReadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (!j.is_string()) ctx.WrongType("a mesh name", j);
    PrimitiveType type;
    if (!ParsePrimitiveType(j.get<std::string>(), type))
        ctx.Fail("unknown mesh '" + j.get<std::string>() +
                 "' (expected Box, Cube, Sphere, Capsule, Cylinder, Plane or Quad)");
    out = Mesh::Primitive(type);
}

nlohmann::json FieldCodec<std::shared_ptr<const Mesh>>::Write(const std::shared_ptr<const Mesh>& v) {
    // A null pointer becomes JSON null, which Read turns back into an empty pointer.
    return v ? nlohmann::json(v->Name()) : nlohmann::json();
}

}  // namespace engine

using engine::MeshFilter;
ENGINE_REGISTER_COMPONENT(MeshFilter) { t.Field("mesh", &MeshFilter::mesh); }
