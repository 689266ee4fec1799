#pragma once
// The resolution and performance tuning of the service hub: quality notches (pixel
// density, multisampling, shadow cascades), their scores, the stochastic controller
// that moves at most one notch per decision, and the application of a state to the
// screen and to one of the render-pipeline settings. The saved state itself lives in
// the hub's saved record; this class is handed what it needs.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderPipelineSettings.h"
#include "services/ResolutionSettings.h"

namespace Ovelto::HyperCasual {

/// (dpi, msaa, cascade): one rendering quality.
struct ResolutionState {
    float dpi = 0.0f;
    int msaa = 1;
    bool cascade = false;
    bool operator==(const ResolutionState&) const = default;
};

/// What the controller learns across decisions (kept in the saved record).
struct ResolutionLearning {
    float prevFps = 0.0f;
    float prevUrpDpi = 0.0f;
    int prevMsaa = 0;
    bool prevShadowCascadeEnabled = false;
    float dFpsPerReso = 0.0f;
};

/// One controller decision with what it was made from.
struct ResolutionDecision {
    ResolutionState down, current, up, chosen;
    float fps = 0.0f, fpsDown = 0.0f, fpsUp = 0.0f;
    float scoreDown = 0.0f, scoreCurrent = 0.0f, scoreUp = 0.0f;
    double pDown = 0.0, pCurrent = 0.0, pUp = 0.0;
    float slope = 0.0f;
    bool downOnly = false;
};

/// Where ApplyResolution put the screen.
struct AppliedResolution {
    int width = 0, height = 0;
    float scale = 0.0f;     ///< of the physical size, at most 1
    float longSide = 0.0f;  ///< longer scaled side before the cap at 1 (picks the pipeline)
    int assetIndex = -1;    ///< -1: the largest-resolution fallback
    float dpi = 0.0f;       ///< density obtained
};

class ResolutionTuner {
public:
    /// physical*: the screen at start-up, before any change.
    ResolutionTuner(ResolutionSettings settings, int physicalWidth, int physicalHeight, float physicalDpi);

    const ResolutionSettings& Settings() const { return _settings; }
    int PhysicalWidth() const { return _w; }
    int PhysicalHeight() const { return _h; }
    float PhysicalDpi() const { return _d; }

    /// One notch up: density (capped at the physical one), then samples, then cascades (when allowed).
    void UpResolution(float& dpi, int& msaa, bool& shadowCascadeEnabled) const;
    /// One notch down: cascades off, else samples halved, else density / 1.1.
    void DownResolution(float& dpi, int& msaa, bool& shadowCascadeEnabled) const;
    /// Quality Q = dpi * msaa^resoScoreMsaaPower * (cascade factor when cascaded).
    float CalcDpiScore(float dpi, int msaa, bool shadowCascaded) const;
    /// Score S = (fps / maxFps) * (Q / physical dpi)^resolutionPremium.
    float CalcResoScore(float fps, float dpi, int msaa, bool shadowCascaded, float maxFps) const;
    /// The next multiple of 4 at or above x.
    static int RoundUp4(int x) { return (x + 3) & ~3; }

    /// The controller: from the measured fps (> 0) under current, the learning state
    /// (updated in place) and a uniform r in [0, 1], the state to go to. Logs its four
    /// lines. Does not touch the learning's prev* fields beyond their first-use values.
    ResolutionDecision Decide(const ResolutionState& current, ResolutionLearning& learning, float fps, float maxFps,
                              bool downOnly, float r) const;

    /// Applies a state to the screen and the chosen pipeline settings (made active).
    /// Throws std::runtime_error("解像度がありえない: <m>") without pipeline settings.
    AppliedResolution ApplyResolution(float dpi, int msaa, bool shadowCascadeEnabled, float shadowDistanceOverride);
    /// Sets the active pipeline's shadow distance: the override when above 0, else the
    /// distance for the cascade flag.
    void ApplyShadowDistance(float shadowDistanceOverride, bool shadowCascadeEnabled) const;

    /// The pipeline settings the tuning edits (copies of the settings' assets; a single
    /// default set when the settings hold none is not made: the list stays empty).
    const std::vector<std::shared_ptr<engine::RenderPipelineSettings>>& Pipelines() const { return _pipelines; }

private:
    ResolutionSettings _settings;
    int _w, _h;
    float _d;
    std::vector<std::shared_ptr<engine::RenderPipelineSettings>> _pipelines;
};

}  // namespace Ovelto::HyperCasual
