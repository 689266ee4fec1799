/*
 * Caches clips by name and limits how many stay loaded. The map owns the clips, while a list of
 * raw pointers ranks them with the most recently requested in front; both must always hold the
 * same clips. Load adds or promotes a clip, and Update collects finished loads before evicting
 * from the back. Clips that are referenced or still loading are not evicted, so the cache can
 * exceed its size.
 */
#include "feedback/ClipManager.h"

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClipRequest.h"

namespace Ovelto {

ClipManager::ClipManager(const std::string& assetRootPath, int cacheSize) : _cacheSize(cacheSize) {
    // An empty root adds no slash, which would turn every name into an absolute path.
    if (!assetRootPath.empty()) _rootPath = assetRootPath + "/";
}

// Never returns null: each failure becomes a clip with a failed request, which Clip::Update later
// reports like any other load error.
std::shared_ptr<Clip> ClipManager::StartLoad(const std::string& name, bool useNativeAudio) const {
    const std::string path = _rootPath + name;
    try {
        if (!name.empty()) {
            if (const auto wav = engine::Resources::FindPath(path, {".wav"}))
                return std::make_shared<Clip>(name, engine::AudioClipRequest::Start(wav->string(), name), useNativeAudio);
            // A resource of another kind under that name is not a clip either; say what it is.
            std::string found;
            if (const auto other = engine::Resources::FindPath(path, {".json", ".txt", ".md", ".csv", ".png"}))
                found = other->extension() == ".png" ? "Texture2D" : "TextAsset";
            return std::make_shared<Clip>(
                name,
                engine::AudioClipRequest::Failed(name, "no " + path + ".wav in " + engine::Resources::SearchedRootsText()),
                useNativeAudio, found);
        }
    } catch (const std::exception& e) {
        // A malformed name ("..", absolute): the clip fails like a missing one.
        return std::make_shared<Clip>(name, engine::AudioClipRequest::Failed(name, e.what()), useNativeAudio);
    }
    return std::make_shared<Clip>(name, engine::AudioClipRequest::Failed(name, "no clip name given"), useNativeAudio);
}

std::shared_ptr<Clip> ClipManager::Load(const std::string& name, bool useNativeAudio) {
    if (auto it = _clips.find(name); it != _clips.end()) {
        Clip* clip = it->second.get();
        // Splicing moves the node without invalidating iterators, so ListNode stays correct. A
        // failed clip is found here too and is not loaded again while cached.
        _rankedClips.splice(_rankedClips.begin(), _rankedClips, clip->ListNode);
        return it->second;
    }
    std::shared_ptr<Clip> clip = StartLoad(name, useNativeAudio);
    _rankedClips.push_front(clip.get());
    clip->ListNode = _rankedClips.begin();
    _clips.emplace(name, clip);
    return clip;
}

void ClipManager::Update() {
    for (Clip* clip : _rankedClips) clip->Update();
    Evict();
}

void ClipManager::Evict() {
    if (static_cast<int>(_rankedClips.size()) <= _cacheSize || _rankedClips.empty()) return;
    auto node = std::prev(_rankedClips.end());
    // With a size of 2 and the ranking A, B, C, D where D is referenced, D is skipped, C and B are
    // unloaded, and the loop ends with A and D.
    while (static_cast<int>(_rankedClips.size()) > _cacheSize) {
        // The predecessor first: unloading removes this node.
        const bool atFront = node == _rankedClips.begin();
        const auto previous = atFront ? node : std::prev(node);
        Clip* clip = *node;
        if (clip->referenceCount < 1 && !clip->Loading()) Unload(Find(clip->Name()));
        if (atFront) break;
        node = previous;
    }
}

void ClipManager::Unload(const std::shared_ptr<Clip>& clip) {
    if (!clip) return;
    auto it = _clips.find(clip->Name());
    // Ignores a clip the cache no longer holds, or one whose name now belongs to a newer clip; its
    // ListNode would not be valid to erase.
    if (it == _clips.end() || it->second != clip) return;
    _rankedClips.erase(clip->ListNode);
    clip->ListNode = {};
    clip->Dispose();
    _clips.erase(it);
}

bool ClipManager::TryUnload(const std::string& name) {
    std::shared_ptr<Clip> clip = Find(name);
    if (!clip) return false;
    // The caller's reference is given up even when the result is false because other holders
    // remain or the load is still running.
    clip->Release();
    if (clip->referenceCount >= 1 || clip->Loading()) return false;
    Unload(clip);
    return true;
}

float ClipManager::GetClipLength(const std::string& name) const {
    const std::shared_ptr<Clip> clip = Find(name);
    return clip ? clip->Length() : 0.0f;
}

bool ClipManager::IsLoading(const std::string& name) const {
    const std::shared_ptr<Clip> clip = Find(name);
    return clip && clip->Loading();
}

int ClipManager::UnloadUnused() {
    // Collected first because Unload erases from the list this loop walks.
    std::vector<std::shared_ptr<Clip>> unused;
    for (Clip* clip : _rankedClips)
        if (clip->referenceCount < 1 && !clip->Loading()) unused.push_back(Find(clip->Name()));
    for (const auto& clip : unused) Unload(clip);
    return static_cast<int>(unused.size());
}

void ClipManager::Dispose() {
    // Ignores reference counts: a channel still holding a clip keeps the object, but without its
    // audio.
    for (Clip* clip : _rankedClips) clip->Dispose();
    _rankedClips.clear();
    _clips.clear();
}

// Leaves the ranking alone, so asking for a clip's length or loading state does not protect it
// from eviction.
std::shared_ptr<Clip> ClipManager::Find(const std::string& name) const {
    auto it = _clips.find(name);
    return it == _clips.end() ? nullptr : it->second;
}

std::vector<std::string> ClipManager::RankedNames() const {
    std::vector<std::string> names;
    for (const Clip* clip : _rankedClips) names.push_back(clip->Name());
    return names;
}

}  // namespace Ovelto
