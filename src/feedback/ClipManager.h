#pragma once
// The sound manager's clip cache: clips loaded asynchronously by name from the
// packaged resources (rootPath + name, a WAV file), ranked by the last request, most
// recent first. A request never adds a reference; channels do. Once the cache holds
// more than cacheSize clips, unreferenced clips that are not loading are unloaded from
// the least recently requested end; referenced and loading ones stay, so the cache
// may grow beyond its size.
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "feedback/Clip.h"

namespace Ovelto {

class ClipManager {
public:
    /// rootPath becomes assetRootPath + "/" (nothing is added to an empty one).
    ClipManager(const std::string& assetRootPath, int cacheSize);

    /// The cached clip of name moved to the front of the ranking (a failed one too), or a
    /// new clip whose load starts now. Never null; a name that resolves to nothing gives a
    /// clip that fails on a later frame.
    std::shared_ptr<Clip> Load(const std::string& name, bool useNativeAudio);
    /// Per frame: finished loads are taken up (front to back), then the cache is trimmed.
    void Update();
    /// Forgets clip and releases its asset (null or unknown clips are ignored).
    void Unload(const std::shared_ptr<Clip>& clip);
    /// Removes one reference from the named clip and unloads it when none is left and it is
    /// not loading. False when the name is not cached or the clip stays.
    bool TryUnload(const std::string& name);
    /// Seconds of the named clip; 0 when not cached or not loaded.
    float GetClipLength(const std::string& name) const;
    /// The named clip is cached and still loading.
    bool IsLoading(const std::string& name) const;
    /// Unloads, front to back, every unreferenced clip that is not loading; returns how many.
    int UnloadUnused();
    int Count() const { return static_cast<int>(_clips.size()); }
    /// Releases every clip and empties the tables.
    void Dispose();

    const std::string& RootPath() const { return _rootPath; }
    int CacheSize() const { return _cacheSize; }
    /// The cached clip of name, or null (no ranking change).
    std::shared_ptr<Clip> Find(const std::string& name) const;
    /// Names from the most to the least recently requested (tests, debug views).
    std::vector<std::string> RankedNames() const;

private:
    std::shared_ptr<Clip> StartLoad(const std::string& name, bool useNativeAudio) const;
    void Evict();

    std::map<std::string, std::shared_ptr<Clip>> _clips;
    std::list<Clip*> _rankedClips;  ///< points into _clips
    int _cacheSize;
    std::string _rootPath;
};

}  // namespace Ovelto
