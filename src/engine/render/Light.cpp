/*
 * Lists a light with its scene's RenderWorld while it is enabled and registers its settings as
 * named fields.
 */
#include "engine/render/Light.h"

#include "engine/assets/FieldCodec.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/Scene.h"

namespace engine {

void Light::OnEnable() { scene()->GetSystem<RenderWorld>().Add(this); }

// RenderWorld was handed this object's own pointer, so each Add needs its Remove.
void Light::OnDisable() { scene()->GetSystem<RenderWorld>().Remove(this); }

}  // namespace engine

using engine::Light;
ENGINE_REGISTER_COMPONENT(Light) {
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
    t.Field("shadows", &Light::shadows);
    t.Field("shadowStrength", &Light::shadowStrength);
    t.Field("shadowBias", &Light::shadowBias);
    t.Field("shadowNormalBias", &Light::shadowNormalBias);
}
