#pragma once
// Levels from the packaged resources: a level is the template of its name, and unused
// assets are released through the resource cache.
#include "game/ILevelSource.h"

class ResourcesLevelSource : public ILevelSource {
public:
    /// A copy of the template called name under parent; null when there is none, or when
    /// its root holds no Level (logged; the copy is removed). A broken template throws
    /// the asset error that names the file and field.
    Level* InstantiateLevel(const std::string& name, engine::Transform* parent) override;
    /// Resources::UnloadUnusedAssets, done on a later frame.
    std::function<bool()> ReleaseUnusedAssets() override;
};
