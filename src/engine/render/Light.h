#pragma once
// The directional light (the sun): it shines along its object's forward axis. The
// renderer lights the scene with the first enabled light and casts its shadows into a
// shadow map of one or two cascades (see RenderPipelineSettings).
#include "engine/assets/FieldCodec.h"
#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"

namespace engine {

enum class LightShadows { None, Hard, Soft };
ENGINE_ENUM(LightShadows, None, Hard, Soft)

class Light : public Behaviour {
public:
    ENGINE_COMPONENT(Light)

    Color color = Color::FromBytes(255, 244, 229);  ///< display colour of the light
    float intensity = 1.0f;                         ///< multiplier on color
    LightShadows shadows = LightShadows::Soft;      ///< Hard: one sample, Soft: filtered edges
    float shadowStrength = 0.85f;                   ///< 0 no darkening .. 1 only ambient light in shadow
    float shadowBias = 0.02f;                       ///< m, depth offset against acne
    float shadowNormalBias = 0.3f;                  ///< texels, offset along the surface normal

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
