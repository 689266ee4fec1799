#pragma once
// Clips loaded by name from the packaged resources (a .wav file: "Sounds/SE_GAME_JUMP_00"
// is Sounds/SE_GAME_JUMP_00.wav in the resources folder). A name is loaded once; later
// requests share the request. UnloadUnused frees every finished clip that nothing but
// the cache holds; Unload frees one clip's samples and forgets it, so the next request
// loads afresh.
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioClipRequest.h"

namespace engine {

class AudioClip;

class AudioClipCache {
public:
    /// The request for name, started now or earlier. A missing file completes (on a later
    /// frame) with an error naming where it looked.
    std::shared_ptr<AudioClipRequest> LoadAsync(const std::string& name);
    /// Unloads clips referenced only by the cache and forgets them; requests still
    /// loading are kept. Returns how many were unloaded.
    int UnloadUnused();
    /// Unloads clip's samples (whoever holds it) and forgets its request.
    void Unload(const std::shared_ptr<AudioClip>& clip);
    int Count() const { return static_cast<int>(_requests.size()); }

private:
    std::map<std::string, std::shared_ptr<AudioClipRequest>> _requests;
};

}  // namespace engine
