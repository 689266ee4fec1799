#pragma once
// Quality settings of the renderer (a settings record, so several can ship as assets
// and the resolution tuning picks one): resolution scale, multisampling, shadow map
// size, distance and cascades. The renderer reads the active settings every frame, so
// edits take effect on the next frame.
#include <memory>

#include "engine/assets/Reflect.h"

namespace engine {

class RenderPipelineSettings {
public:
    ENGINE_RECORD(RenderPipelineSettings)

    float renderScale = 1.0f;                 ///< scene resolution / screen resolution (0.1..2)
    int msaaSampleCount = 4;                  ///< 1, 2 or 4 (others count as 1)
    int mainLightShadowmapResolution = 2048;  ///< texels per cascade side (256..4096)
    float shadowDistance = 64.0f;             ///< m from the camera; 0 turns shadows off
    int shadowCascadeCount = 1;               ///< 1 or 2
    bool supportsCameraOpaqueTexture = false; ///< kept for content; nothing samples it
    bool supportsCameraDepthTexture = false;  ///< kept for content; nothing samples it

    /// The settings in use; a default set until SetActive is called. Never null.
    static const std::shared_ptr<RenderPipelineSettings>& Active();
    /// Makes settings the active set (null restores a default set).
    static void SetActive(std::shared_ptr<RenderPipelineSettings> settings);

    /// Values clamped into their ranges (sample count 1, 2 or 4; cascades 1 or 2).
    int EffectiveMsaa() const;
    int EffectiveCascades() const;
    float EffectiveRenderScale() const;
    int EffectiveShadowResolution() const;
};

}  // namespace engine
