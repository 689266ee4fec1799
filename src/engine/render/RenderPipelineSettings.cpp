/*
 * Holds one process-wide settings object and turns its raw field values into ones the renderer can
 * use. The fields stay as written; each Effective method works out its limit on every call, so an
 * edit needs no further step.
 */
#include "engine/render/RenderPipelineSettings.h"

#include <algorithm>

#include "engine/assets/FieldCodec.h"
#include "engine/core/Mathf.h"

namespace engine {

namespace {
std::shared_ptr<RenderPipelineSettings>& ActiveSlot() {
    // Built on first use, so code running during static initialisation can already ask for it.
    static std::shared_ptr<RenderPipelineSettings> active = std::make_shared<RenderPipelineSettings>();
    return active;
}
}  // namespace

const std::shared_ptr<RenderPipelineSettings>& RenderPipelineSettings::Active() { return ActiveSlot(); }

void RenderPipelineSettings::SetActive(std::shared_ptr<RenderPipelineSettings> settings) {
    // Null is replaced here, which is what lets callers of Active() dereference without a check.
    ActiveSlot() = settings ? std::move(settings) : std::make_shared<RenderPipelineSettings>();
}

int RenderPipelineSettings::EffectiveMsaa() const {
    // Unsupported counts are not rounded: 3 and 8 both give 1.
    return msaaSampleCount == 2 || msaaSampleCount == 4 ? msaaSampleCount : 1;
}

int RenderPipelineSettings::EffectiveCascades() const { return shadowCascadeCount >= 2 ? 2 : 1; }

float RenderPipelineSettings::EffectiveRenderScale() const {
    // NaN and infinities give 1 rather than a limit, while 3.0 gives 2.0.
    return std::isfinite(renderScale) ? Mathf::Clamp(renderScale, 0.1f, 2.0f) : 1.0f;
}

int RenderPipelineSettings::EffectiveShadowResolution() const {
    return std::clamp(mainLightShadowmapResolution, 256, 4096);
}

}  // namespace engine

using engine::RenderPipelineSettings;
ENGINE_REGISTER_RECORD(RenderPipelineSettings) {
    t.Field("renderScale", &RenderPipelineSettings::renderScale);
    t.Field("msaaSampleCount", &RenderPipelineSettings::msaaSampleCount);
    t.Field("mainLightShadowmapResolution", &RenderPipelineSettings::mainLightShadowmapResolution);
    t.Field("shadowDistance", &RenderPipelineSettings::shadowDistance);
    t.Field("shadowCascadeCount", &RenderPipelineSettings::shadowCascadeCount);
    t.Field("supportsCameraOpaqueTexture", &RenderPipelineSettings::supportsCameraOpaqueTexture);
    t.Field("supportsCameraDepthTexture", &RenderPipelineSettings::supportsCameraDepthTexture);
}
