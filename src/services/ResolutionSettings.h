#pragma once
// Settings of the resolution tuning (part of the service hub's settings).
#include <memory>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/render/RenderPipelineSettings.h"

namespace Ovelto::HyperCasual {

struct ResolutionSettings {
    ENGINE_RECORD(ResolutionSettings)

    /// The candidate render-pipeline settings, picked by shadow-map resolution.
    std::vector<std::shared_ptr<const engine::RenderPipelineSettings>> urpAssets;
    float defaultUrpDpi = 250.0f;            ///< starting density (dots per inch)
    float resolutionPremium = 0.25f;         ///< exponent of the quality term of a score
    float shadowDistanceCasceded = 256.0f;   ///< m, with two cascades
    float shadowDistanceNonCasceded = 64.0f; ///< m, with one cascade
    int minVmin = 480;                       ///< px, smallest shorter side of the image
    bool shadowCascadeEnabled = false;       ///< the tuning may switch two cascades on
    float resolutionUpdateTimeThreshold = 8.0f; ///< s of level time before a level is judged
    float fpsResoRatioUpdate = 0.5f;         ///< smoothing of the learned slope
    float resoScorePower = 64.0f;            ///< exponent from scores to weights
    float resoScoreMsaaPower = 0.125f;       ///< exponent of the sample count in the quality
    float resoScoreCascadeFactor = 1.05f;    ///< quality factor of two cascades

    /// shadowDistanceCasceded when cascaded, else shadowDistanceNonCasceded.
    float GetShadowDistance(bool cascaded) const { return cascaded ? shadowDistanceCasceded : shadowDistanceNonCasceded; }
};

}  // namespace Ovelto::HyperCasual
