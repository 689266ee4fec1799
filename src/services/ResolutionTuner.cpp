/*
 * Chooses and applies a trade-off between image quality and frame rate. Quality has three
 * controls: pixel density, sample count and shadow cascades. Decide() compares the current state
 * with one step down and one step up, predicts their frame rates from a learned slope and lets r
 * pick among the weighted scores. It changes only the learning data; ApplyResolution() is what
 * sets the screen size and activates one of the tuner's own pipeline copies. ApplyShadowDistance()
 * then adjusts whichever pipeline is active.
 */
#include "services/ResolutionTuner.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "services/ServiceText.h"

namespace Ovelto::HyperCasual {

// Null assets are skipped, so an index into _pipelines can differ from the one in
// settings.urpAssets.
ResolutionTuner::ResolutionTuner(ResolutionSettings settings, int physicalWidth, int physicalHeight, float physicalDpi)
    : _settings(std::move(settings)), _w(physicalWidth), _h(physicalHeight), _d(physicalDpi) {
    // The assets are shared read-only data; the tuning edits copies of its own.
    for (const auto& asset : _settings.urpAssets)
        if (asset) _pipelines.push_back(std::make_shared<engine::RenderPipelineSettings>(*asset));
}

// Takes one step per call: density first, then samples, then cascades. With a physical density of
// 400, 380 becomes 400 (418 is capped), and later calls go to 2 and 4 samples. At the top nothing
// changes, which Decide() relies on.
void ResolutionTuner::UpResolution(float& dpi, int& msaa, bool& cascade) const {
    if (dpi < _d) dpi = std::min(dpi * 1.1f, _d);
    else if (msaa < 4) msaa *= 2;
    else if (!cascade && _settings.shadowCascadeEnabled) cascade = true;
}

// Undoes the controls in reverse order. Density has no lower limit here; ApplyResolution()
// enforces the smallest image.
void ResolutionTuner::DownResolution(float& dpi, int& msaa, bool& cascade) const {
    if (cascade) cascade = false;
    else if (msaa > 1) msaa /= 2;
    else dpi /= 1.1f;
}

// With the default settings, 200 dpi at 4 samples and two cascades scores 200 * 1.189 * 1.05,
// about 250.
float ResolutionTuner::CalcDpiScore(float dpi, int msaa, bool cascaded) const {
    return dpi * std::pow(static_cast<float>(msaa), _settings.resoScoreMsaaPower) *
           (cascaded ? _settings.resoScoreCascadeFactor : 1.0f);
}

// Frame rate counts in full and quality only by a small exponent: at 0.25, half the frame rate
// with half the quality gives 0.5 * 0.84 = 0.42.
float ResolutionTuner::CalcResoScore(float fps, float dpi, int msaa, bool cascaded, float maxFps) const {
    return (fps / maxFps) * std::pow(CalcDpiScore(dpi, msaa, cascaded) / _d, _settings.resolutionPremium);
}

ResolutionDecision ResolutionTuner::Decide(const ResolutionState& c, ResolutionLearning& learning, float fps, float maxFps,
                                           bool downOnly, float r) const {
    ResolutionDecision d;
    d.current = c;
    d.fps = fps;
    d.down = c;
    DownResolution(d.down.dpi, d.down.msaa, d.down.cascade);
    d.down.cascade = false;
    d.up = c;
    UpResolution(d.up.dpi, d.up.msaa, d.up.cascade);
    // At the top the step up equals the current state; leaving it in would count that state twice.
    if (d.up == c) downOnly = true;
    d.downOnly = downOnly;

    // Fills in missing history only. The current values are not stored as the previous ones here.
    if (learning.prevFps <= 0.0f) learning.prevFps = maxFps;
    if (learning.prevUrpDpi <= 0.0f) learning.prevUrpDpi = c.dpi;
    const float qc = CalcDpiScore(c.dpi, c.msaa, c.cascade);
    const float qp = CalcDpiScore(learning.prevUrpDpi, learning.prevMsaa, learning.prevShadowCascadeEnabled);
    const float diff = qc - qp;
    const float k = _settings.fpsResoRatioUpdate;
    // Only a rise in quality gives a new sample; otherwise the old slope just shrinks by the
    // factor 1 - k. With k = 0.5 and an old slope of -0.2, going from 60 to 50 fps for 20 more
    // quality gives -0.1 - 0.25 = -0.35.
    learning.dFpsPerReso = learning.dFpsPerReso * (1.0f - k) + (diff > 0.0f ? k * (fps - learning.prevFps) / diff : 0.0f);
    // Caps the slope used at zero, so better quality is never predicted to run faster.
    d.slope = std::min(learning.dFpsPerReso, 0.0f);

    // Linear prediction from the current point: at 50 fps and slope -0.35, 20 more quality
    // predicts 43 fps.
    d.fpsDown = fps + d.slope * (CalcDpiScore(d.down.dpi, d.down.msaa, d.down.cascade) - qc);
    d.fpsUp = fps + d.slope * (CalcDpiScore(d.up.dpi, d.up.msaa, d.up.cascade) - qc);
    d.scoreDown = CalcResoScore(d.fpsDown, d.down.dpi, d.down.msaa, d.down.cascade, maxFps);
    d.scoreCurrent = CalcResoScore(fps, c.dpi, c.msaa, c.cascade, maxFps);
    d.scoreUp = CalcResoScore(d.fpsUp, d.up.dpi, d.up.msaa, d.up.cascade, maxFps);

    // The large exponent sharpens small differences: at 64, a score 1% higher weighs about 1.9
    // times as much. Doubles are needed, as 0.1 to the 64th is too small for a float.
    const double power = _settings.resoScorePower;
    const double wl = std::pow(static_cast<double>(d.scoreDown), power);
    const double wc = std::pow(static_cast<double>(d.scoreCurrent), power);
    const double wu = downOnly ? 0.0 : std::pow(static_cast<double>(d.scoreUp), power);
    const double total = wl + wc + wu;
    if (total > 0.0) {
        d.pDown = wl / total;
        d.pCurrent = wc / total;
    } else {
        // With no weight at all, for example at 0 fps, the allowed choices share evenly.
        d.pDown = d.pCurrent = downOnly ? 0.5 : 1.0 / 3.0;
    }
    d.pUp = 1.0 - d.pDown - d.pCurrent;

    engine::Log::Info("Physical " + FloatText(_d) + " MaxFps: " + FloatText(maxFps) + " dFps/Reso=" + FloatText(d.slope));
    engine::Log::Info("\tL: " + FloatText(d.fpsDown) + " " + FloatText(d.down.dpi) + " S=" + FloatText(d.scoreDown) +
                      " P=" + DoubleText(d.pDown));
    engine::Log::Info("\tC: " + FloatText(fps) + " " + FloatText(c.dpi) + "  S=" + FloatText(d.scoreCurrent) +
                      " P=" + DoubleText(d.pCurrent));
    engine::Log::Info("\tH: " + FloatText(d.fpsUp) + " " + FloatText(d.up.dpi) + " S=" + FloatText(d.scoreUp) +
                      " P=" + DoubleText(d.pUp));

    // Shares are laid end to end from 0 to 1. With 0.2 down and 0.5 current, r = 0.1 goes down,
    // 0.6 stays and 0.8 goes up.
    if (d.pDown > r) d.chosen = d.down;
    else if (d.pDown + d.pCurrent > r) d.chosen = c;
    else d.chosen = d.up;
    return d;
}

AppliedResolution ResolutionTuner::ApplyResolution(float dpi, int msaa, bool cascade, float shadowDistanceOverride) {
    AppliedResolution a;
    const float W = static_cast<float>(_w), H = static_cast<float>(_h);
    // Through the diagonal, as the density is a length ratio.
    const float diagonal = std::sqrt(W * W + H * H);
    // The diagonal cancels out, leaving dpi / _d: 160 on a 400 dpi screen gives 0.4.
    float s = ((diagonal / _d) * dpi) / diagonal;
    float w = s * W, h = s * H;
    const float minVmin = static_cast<float>(_settings.minVmin);
    // Keeps the shorter side at minVmin or more. On 2400x1080, scale 0.4 gives a height of 432, so
    // with 480 the scale becomes 0.444 and the width about 1067.
    if (std::min(w, h) < minVmin) {
        if (w <= h) {
            s = minVmin / W;
            w = minVmin;
            h = s * H;
        } else {
            s = minVmin / H;
            h = minVmin;
            w = s * W;
        }
    }
    // The scale is capped at the physical size, but longSide keeps the uncapped length.
    a.scale = std::min(s, 1.0f);
    a.longSide = std::max(w, h);

    if (_pipelines.empty()) throw std::runtime_error("解像度がありえない: " + FloatText(a.longSide));
    // Looks for the smallest shadow map strictly larger than the long side: for 1200, 2048 wins
    // over 4096 and 1024 is out.
    int best = -1;
    for (size_t i = 0; i < _pipelines.size(); ++i) {
        const int res = _pipelines[i]->mainLightShadowmapResolution;
        if (static_cast<float>(res) > a.longSide &&
            (best < 0 || res < _pipelines[static_cast<size_t>(best)]->mainLightShadowmapResolution))
            best = static_cast<int>(i);
    }
    // Stays -1 when no map is large enough, although the largest one is then used.
    a.assetIndex = best;
    if (best < 0) {
        best = 0;
        for (size_t i = 1; i < _pipelines.size(); ++i)
            if (_pipelines[i]->mainLightShadowmapResolution > _pipelines[static_cast<size_t>(best)]->mainLightShadowmapResolution)
                best = static_cast<int>(i);
    }
    engine::RenderPipelineSettings& asset = *_pipelines[static_cast<size_t>(best)];

    if (msaa != 1 && msaa != 2 && msaa != 4) msaa = 1;
    asset.msaaSampleCount = msaa;
    asset.shadowCascadeCount = cascade ? 2 : 1;
    asset.shadowDistance = shadowDistanceOverride > 0.0f ? shadowDistanceOverride : _settings.GetShadowDistance(cascade);

    a.width = RoundUp4(static_cast<int>(std::ceil(a.scale * W)));
    a.height = RoundUp4(static_cast<int>(std::ceil(a.scale * H)));
    engine::Log::Info("SetReso: " + std::to_string(a.width) + "x" + std::to_string(a.height) + " physicalDpi=" +
                      FloatText(_d) + " settingDpi=" + FloatText(dpi) + " " + std::to_string(_w) + "x" +
                      std::to_string(_h) + " scale=" + FloatText(a.scale) + " shadow=" +
                      std::to_string(asset.mainLightShadowmapResolution) + " msaa=" + std::to_string(msaa) +
                      " index=" + std::to_string(a.assetIndex) + " cascadeS=" + (cascade ? "True" : "False"));

    engine::Screen::SetResolution(a.width, a.height, true);
    // The screen size already carries the scaling, so the pipeline must not scale again.
    asset.renderScale = 1.0f;
    engine::RenderPipelineSettings::SetActive(_pipelines[static_cast<size_t>(best)]);
    // The density in effect after the minimum and the cap: 160 asked above becomes about 178.
    a.dpi = _d * a.scale;
    return a;
}

// Needs an active pipeline, as ApplyResolution() sets one. An override of zero or less means the
// distance from the settings.
void ResolutionTuner::ApplyShadowDistance(float shadowDistanceOverride, bool cascade) const {
    engine::RenderPipelineSettings::Active()->shadowDistance =
        shadowDistanceOverride > 0.0f ? shadowDistanceOverride : _settings.GetShadowDistance(cascade);
}

}  // namespace Ovelto::HyperCasual
