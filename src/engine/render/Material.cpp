/*
 * Creates shared materials from code and registers the fields of the settings record.
 */
#include "engine/render/Material.h"

#include "engine/assets/FieldCodec.h"

namespace engine {

std::shared_ptr<Material> Material::Create(const Color& color, std::string name) {
    auto m = std::make_shared<Material>();
    // The other settings keep their defaults, so an alpha below 1 does not blend until transparent
    // is set.
    m->color = color;
    m->name = std::move(name);
    return m;
}

}  // namespace engine

using engine::Material;
ENGINE_REGISTER_RECORD(Material) {
    t.Field("name", &Material::name);
    t.Field("color", &Material::color);
    t.Field("emission", &Material::emission);
    t.Field("transparent", &Material::transparent);
    t.Field("unlit", &Material::unlit);
}
