#pragma once
// Levels from the packaged resources: a level is the template of its name, and unused
// assets are released through the resource cache.
//
// The compiled templates of the last few levels made are held here, so that releasing
// unused assets between runs does not drop them: a retry, or going back a level, copies
// the template again instead of reading and compiling its file anew.
#include <memory>
#include <vector>

#include "game/ILevelSource.h"

namespace engine {
class Template;
}

class ResourcesLevelSource : public ILevelSource {
public:
    /// How many of the most recently made levels keep their template (the current one
    /// and the one before it).
    static constexpr int DefaultKeptLevels = 2;

    explicit ResourcesLevelSource(int keptLevels = DefaultKeptLevels);

    /// A copy of the template called name under parent; null when there is none, or when
    /// its root holds no Level (logged; the copy is removed). A broken template throws
    /// the asset error that names the file and field.
    Level* InstantiateLevel(const std::string& name, engine::Transform* parent) override;
    /// Resources::UnloadUnusedAssets, done on a later frame; the kept templates stay.
    std::function<bool()> ReleaseUnusedAssets() override;

private:
    /// Puts level first among the kept templates, dropping the oldest past the bound.
    void Keep(std::shared_ptr<const engine::Template> level);

    int _keptLevels;
    std::vector<std::shared_ptr<const engine::Template>> _kept;  ///< most recent first
};
