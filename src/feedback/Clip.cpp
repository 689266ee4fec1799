/*
 * Turns a finished load request into either an audio clip or an error text. Update polls the
 * request, and once either result is set Loading() is false and later calls return early.
 */
#include "feedback/Clip.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipRequest.h"
#include "engine/core/Log.h"

namespace Ovelto {

Clip::Clip(std::string name, std::shared_ptr<engine::AudioClipRequest> request, bool nativeAudio,
           std::string foundAssetType)
    : loadRequest(std::move(request)), useNativeAudio(nativeAudio), _name(std::move(name)),
      _foundAssetType(std::move(foundAssetType)) {}

float Clip::Length() const { return AudioClip ? AudioClip->Length() : 0.0f; }

void Clip::Update() {
    // The null check matters after Dispose: a clip that had loaded then counts as loading again,
    // but has no request to ask.
    if (!Loading() || !loadRequest || !loadRequest->IsDone()) return;
    if (std::shared_ptr<engine::AudioClip> loaded = loadRequest->Clip()) {
        AudioClip = std::move(loaded);
        return;
    }
    if (!_foundAssetType.empty()) {
        _exception = "the asset is not AudioClip type=" + _foundAssetType;
        engine::Log::Error("[SoundManager] " + *_exception);
        return;
    }
    _exception = "can't load asset name=" + _name;
    // The log line carries the loader's own reason as well (which file, what was wrong).
    const std::string& detail = loadRequest->Error();
    engine::Log::Error("[SoundManager] " + *_exception + (detail.empty() ? "" : " (" + detail + ")"));
}

void Clip::Dispose() {
    // Frees the samples themselves, so no channel should still be playing this clip.
    if (AudioClip) AudioClip->UnloadAudioData();
    AudioClip.reset();
    loadRequest.reset();
}

}  // namespace Ovelto
