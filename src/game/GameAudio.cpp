/*
 * Keeps the player's gain and the pause mute apart, and hands their combined value to the audio
 * device after each change.
 */
#include "game/GameAudio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"

void GameAudio::SetPlayerGain(float gain) {
    // Tested before clamping, because std::clamp returns NaN unchanged.
    _playerGain = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 1.0f;
    Apply();
}

void GameAudio::SetPausedMute(bool muted) {
    _pausedMute = muted;
    Apply();
}

void GameAudio::Reset() {
    _playerGain = 1.0f;
    _pausedMute = false;
    Apply();
}

void GameAudio::Apply() { engine::AudioDevice::Current().SetMasterGain(EffectiveGain()); }
