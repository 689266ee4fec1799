#include "game/ResourcesLevelSource.h"

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "level/Level.h"

Level* ResourcesLevelSource::InstantiateLevel(const std::string& name, engine::Transform* parent) {
    const std::shared_ptr<const engine::Template> level = engine::Resources::LoadTemplate(name);
    if (!level) return nullptr;
    engine::GameObject* copy = level->Instantiate(parent);
    if (Level* l = copy->GetComponent<Level>()) return l;
    engine::Log::Error("[Main] the template \"" + name + "\" (" + level->File() + ") has no Level at its root");
    copy->SetActive(false);
    engine::GameObject::Destroy(copy);
    return nullptr;
}

std::function<bool()> ResourcesLevelSource::ReleaseUnusedAssets() {
    const engine::AsyncOperation release = engine::Resources::UnloadUnusedAssets();
    return [release] { return release.IsDone(); };
}
