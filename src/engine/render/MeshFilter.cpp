#include "engine/render/MeshFilter.h"

#include <stdexcept>

#include "engine/assets/FieldCodec.h"

namespace engine {

void MeshFilter::SetMeshName(const std::string& name) {
    PrimitiveType type;
    if (!ParsePrimitiveType(name, type))
        throw std::invalid_argument("unknown mesh '" + name +
                                    "' (expected Box, Cube, Sphere, Capsule, Cylinder, Plane or Quad)");
    SetPrimitive(type);
}

}  // namespace engine

using engine::MeshFilter;
ENGINE_REGISTER_COMPONENT(MeshFilter) { t.Property("mesh", &MeshFilter::MeshName, &MeshFilter::SetMeshName); }
