/*
 * Remembers one request per clip name, so repeated loads of a name share it whether it is running,
 * finished or failed. UnloadUnused and Unload take finished requests out again, and the next
 * LoadAsync of such a name starts afresh.
 */
#include "engine/audio/AudioClipCache.h"

#include "engine/assets/AssetError.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"

namespace engine {

std::shared_ptr<AudioClipRequest> AudioClipCache::LoadAsync(const std::string& name) {
    auto it = _requests.find(name);
    if (it != _requests.end()) return it->second;
    std::shared_ptr<AudioClipRequest> r;
    try {
        const auto path = name.empty() ? std::nullopt : Resources::FindPath(name, {".wav"});
        if (name.empty()) r = AudioClipRequest::Failed(name, "no clip name given");
        else if (!path) r = AudioClipRequest::Failed(name, "no audio clip '" + name + "' (looked for " + name + ".wav in " +
                                                              Resources::SearchedRootsText() + ")");
        else r = AudioClipRequest::Start(path->string(), name);
    } catch (const std::exception& e) {
        r = AudioClipRequest::Failed(name, e.what());  // a malformed name
    }
    _requests.emplace(name, r);
    return r;
}

int AudioClipCache::UnloadUnused() {
    int n = 0;
    for (auto it = _requests.begin(); it != _requests.end();) {
        auto& req = it->second;
        // A running request stays, since its clip cannot be judged yet.
        if (!req->IsDone()) {
            ++it;
            continue;
        }
        std::shared_ptr<AudioClip> clip = req->Clip();
        // Held by the request's result and this local copy only: nobody else uses it.
        if (!clip || clip.use_count() <= 2) {
            // A request that ended without a clip is dropped too, so its name can be tried again.
            if (clip) clip->UnloadAudioData();
            it = _requests.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    return n;
}

// Frees the samples even while others still hold the clip, then forgets the first finished request
// that yielded it; a clip made elsewhere matches no entry.
void AudioClipCache::Unload(const std::shared_ptr<AudioClip>& clip) {
    if (!clip) return;
    clip->UnloadAudioData();
    for (auto it = _requests.begin(); it != _requests.end(); ++it)
        if (it->second->IsDone() && it->second->Clip() == clip) {
            _requests.erase(it);
            return;
        }
}

}  // namespace engine
