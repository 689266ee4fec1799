#include "engine/render/Light.h"

#include <stdexcept>

#include "engine/assets/FieldCodec.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/Scene.h"

namespace engine {

void Light::SetShadowsName(const std::string& name) {
    if (name == "None") shadows = LightShadows::None;
    else if (name == "Hard") shadows = LightShadows::Hard;
    else if (name == "Soft") shadows = LightShadows::Soft;
    else throw std::invalid_argument("unknown shadows '" + name + "' (expected None, Hard or Soft)");
}

std::string Light::ShadowsName() const {
    return shadows == LightShadows::None ? "None" : shadows == LightShadows::Hard ? "Hard" : "Soft";
}

void Light::OnEnable() { scene()->GetSystem<RenderWorld>().Add(this); }

void Light::OnDisable() { scene()->GetSystem<RenderWorld>().Remove(this); }

}  // namespace engine

using engine::Light;
ENGINE_REGISTER_COMPONENT(Light) {
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
    t.Property("shadows", &Light::ShadowsName, &Light::SetShadowsName);
    t.Field("shadowStrength", &Light::shadowStrength);
    t.Field("shadowBias", &Light::shadowBias);
    t.Field("shadowNormalBias", &Light::shadowNormalBias);
}
