/*
 * Turns frame times into a level's totals and spike figures: the term MeasureFrame returns feeds
 * AddPlayedFrame's sum, which CalcFrameSpike averages over the frames.
 */
#include "services/LevelBookkeeping.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Ovelto::HyperCasual {

float LevelBookkeeping::MeasureFrame(const Settings& settings, float unscaledDeltaTime, int targetFrameRate) {
    const float e = unscaledDeltaTime - 1.0f / static_cast<float>(targetFrameRate);
    const float b = std::pow(e, settings.powK);
    // A negative decay keeps the whole old Spike (f = 1); 1 or more drops it, leaving just this
    // frame's term.
    const float f = settings.decay >= 0.0f ? 1.0f - std::min(settings.decay, 1.0f) : 1.0f;
    _spike = b + _spike * f;
    return b;
}

void LevelBookkeeping::AddPlayedFrame(float dt, float spikeTerm) {
    _levelTime += dt;
    _levelFrames += 1;
    _levelSpikePowKSum += spikeTerm;
}

void LevelBookkeeping::ClearLevel() {
    _levelTime = 0.0f;
    _levelFrames = 0;
    _levelSpikePowKSum = 0.0f;
}

// Far enough below zero that later frame terms cannot lift the sum back, so the -1 reading holds
// until ClearLevel.
void LevelBookkeeping::MarkAppPaused() { _levelSpikePowKSum = -FLT_MAX; }

float LevelBookkeeping::CalcFrameSpike(const Settings& settings) const {
    if (_levelFrames <= 0) return 0.0f;
    if (_levelSpikePowKSum < 0.0f) return -1.0f;
    return std::pow(_levelSpikePowKSum / static_cast<float>(_levelFrames), 1.0f / settings.powK);
}

double LevelBookkeeping::AverageFrameTimeMs() const {
    return static_cast<double>(_levelTime) * 1000.0 / static_cast<double>(_levelFrames);
}

}  // namespace Ovelto::HyperCasual
