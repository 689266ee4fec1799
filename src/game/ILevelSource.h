#pragma once
// Where the game driver gets its levels from: copies of level templates packaged by
// name, and the release of assets nothing references any more. The app gives the
// driver the one over the packaged resources; tests give it levels built in code.
#include <functional>
#include <string>

namespace engine {
class Transform;
}
class Level;

class ILevelSource {
public:
    virtual ~ILevelSource() = default;
    /// Makes a copy of the level template called name as a child of parent, keeping the
    /// template's local placement, and returns the Level at its root. Null when there is
    /// no template of that name or its root holds no Level (nothing is left behind).
    virtual Level* InstantiateLevel(const std::string& name, engine::Transform* parent) = 0;
    /// Starts releasing the assets nothing references any more; the returned poll reads
    /// true once the release has completed (possibly at once).
    virtual std::function<bool()> ReleaseUnusedAssets() = 0;
};
