#pragma once
// Clips loaded by name from a folder of WAV files ("SE_GAME_JUMP_00" -> root/SE_GAME_JUMP_00.wav,
// names may contain sub-folders). A name is loaded once; later requests share the
// request. UnloadUnused frees every finished clip that nothing but the cache holds;
// Unload frees one clip's samples and forgets it, so the next request loads afresh.
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioClipRequest.h"

namespace engine {

class AudioClip;

class AudioClipCache {
public:
    explicit AudioClipCache(std::string rootFolder) : _root(std::move(rootFolder)) {}

    /// The request for name, started now or earlier. A missing file completes (on a later
    /// frame) with an error naming the path.
    std::shared_ptr<AudioClipRequest> LoadAsync(const std::string& name);
    /// Unloads clips referenced only by the cache and forgets them; requests still
    /// loading are kept. Returns how many were unloaded.
    int UnloadUnused();
    /// Unloads clip's samples (whoever holds it) and forgets its request.
    void Unload(const std::shared_ptr<AudioClip>& clip);
    int Count() const { return static_cast<int>(_requests.size()); }
    const std::string& Root() const { return _root; }

private:
    std::string _root;
    std::map<std::string, std::shared_ptr<AudioClipRequest>> _requests;
};

}  // namespace engine
