#include "game/GameScene.h"

#include <stdexcept>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/scene/Scene.h"
#include "game/Main.h"

bool GameScene::IsPackaged() { return engine::Resources::LoadTemplate(TemplateName) != nullptr; }

Main* GameScene::Build(engine::Scene& scene, const Choice& choice) {
    auto game = engine::Resources::LoadTemplate(TemplateName);
    if (!game)
        throw std::runtime_error(std::string("no game scene template named '") + TemplateName + "' in " +
                                 engine::Resources::SearchedRootsText());
    // Refused before anything is built: a level that the driver would fail to load later.
    if (!choice.level.empty() && !engine::Resources::LoadTemplate(choice.level))
        throw std::runtime_error("no level named '" + choice.level + "' in " + engine::Resources::SearchedRootsText());
    engine::GameObject* root = engine::Instantiate(*game, nullptr, &scene);
    Main* main = root->GetComponentInChildren<Main>(true);
    if (!choice.level.empty()) {
        if (!main) throw std::runtime_error("the game scene has no Main to play the level '" + choice.level + "'");
        // One level played directly: the cycle holds just that name.
        main->levelNames = {choice.level};
    }
    if (choice.variant) {
        if (!main)
            throw std::runtime_error("the game scene has no Main to ride variant " + std::to_string(*choice.variant));
        main->forcedPlayerVariantIndex = *choice.variant;
    }
    return main;
}
