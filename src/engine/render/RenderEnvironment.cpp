/*
 * Lists an enabled environment with its scene's RenderWorld, from which RenderQueue's lighting
 * step reads the sky, ambient, fog and sun size values, and binds those fields to names for the
 * reflection layer.
 */
#include "engine/render/RenderEnvironment.h"

#include "engine/assets/FieldCodec.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/Scene.h"

namespace engine {

// RenderWorld ignores a pointer it already holds, so a repeated enable leaves one entry.
void RenderEnvironment::OnEnable() { scene()->GetSystem<RenderWorld>().Add(this); }

// The list holds raw pointers, so a disabled component has to leave it.
void RenderEnvironment::OnDisable() { scene()->GetSystem<RenderWorld>().Remove(this); }

}  // namespace engine

using engine::RenderEnvironment;
ENGINE_REGISTER_COMPONENT(RenderEnvironment) {
    t.Field("skyZenithColor", &RenderEnvironment::skyZenithColor);
    t.Field("skyHorizonColor", &RenderEnvironment::skyHorizonColor);
    t.Field("groundColor", &RenderEnvironment::groundColor);
    t.Field("ambientSkyColor", &RenderEnvironment::ambientSkyColor);
    t.Field("ambientGroundColor", &RenderEnvironment::ambientGroundColor);
    t.Field("ambientIntensity", &RenderEnvironment::ambientIntensity);
    t.Field("fog", &RenderEnvironment::fog);
    t.Field("fogStart", &RenderEnvironment::fogStart);
    t.Field("fogEnd", &RenderEnvironment::fogEnd);
    t.Field("sunSize", &RenderEnvironment::sunSize);
}
