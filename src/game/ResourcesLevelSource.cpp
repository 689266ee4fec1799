/*
 * Makes levels by copying templates from the resource cache and keeps shared pointers to the
 * latest ones, so they stay in use when unused assets are released.
 */
#include "game/ResourcesLevelSource.h"

#include <algorithm>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "level/Level.h"

// A negative count becomes 0, which keeps nothing; Keep casts it to an unsigned size.
ResourcesLevelSource::ResourcesLevelSource(int keptLevels) : _keptLevels(std::max(0, keptLevels)) {}

Level* ResourcesLevelSource::InstantiateLevel(const std::string& name, engine::Transform* parent) {
    const std::shared_ptr<const engine::Template> level = engine::Resources::LoadTemplate(name);
    if (!level) return nullptr;
    engine::GameObject* copy = level->Instantiate(parent);
    if (Level* l = copy->GetComponent<Level>()) {
        // Reached only once a Level is found, so a template without one cannot push out a good
        // one.
        Keep(level);
        return l;
    }
    engine::Log::Error("[Main] the template \"" + name + "\" (" + level->File() + ") has no Level at its root");
    copy->SetActive(false);
    engine::GameObject::Destroy(copy);
    return nullptr;
}

std::function<bool()> ResourcesLevelSource::ReleaseUnusedAssets() {
    const engine::AsyncOperation release = engine::Resources::UnloadUnusedAssets();
    return [release] { return release.IsDone(); };
}

void ResourcesLevelSource::Keep(std::shared_ptr<const engine::Template> level) {
    // Removing first avoids duplicates: with a bound of 2, A, B, then A again leaves A, B.
    _kept.erase(std::remove(_kept.begin(), _kept.end(), level), _kept.end());
    _kept.insert(_kept.begin(), std::move(level));
    if (static_cast<int>(_kept.size()) > _keptLevels) _kept.resize(static_cast<size_t>(_keptLevels));
}
