/*
 * Builds the game scene from its packaged template and writes the caller's choice into the driver.
 * The chosen level is checked before anything is instantiated, so a wrong name leaves the scene
 * untouched. The choice must be in place before the driver starts, because Main::Start reads the
 * forced variant once.
 */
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
    if (!choice.level.empty()) {
        // Loaded here only to check it; the driver makes its own copy by name when it loads the
        // level.
        const auto level = engine::Resources::LoadTemplate(choice.level);
        if (!level)
            throw std::runtime_error("no level named '" + choice.level + "' in " + engine::Resources::SearchedRootsText());
        if (!level->RootHasComponent("Level"))
            throw std::runtime_error("'" + choice.level + "' (" + level->File() + ") is not a level: its root has no Level");
    }
    engine::GameObject* root = engine::Instantiate(*game, nullptr, &scene);
    // True extends the search to inactive objects.
    Main* main = root->GetComponentInChildren<Main>(true);
    if (main && main->levelNames.empty() && choice.level.empty())
        throw std::runtime_error("the game scene's Main has an empty levelNames: there is no level to play");
    if (!choice.level.empty()) {
        if (!main) throw std::runtime_error("the game scene has no Main to play the level '" + choice.level + "'");
        // One level played directly: the cycle holds just that name.
        main->levelNames = {choice.level};
    }
    if (choice.variant) {
        if (!main)
            throw std::runtime_error("the game scene has no Main to ride variant " + std::to_string(*choice.variant));
        // Not range-checked here: Main ignores a negative value and clamps one past the end, so 5
        // with three variants rides variant 2.
        main->forcedPlayerVariantIndex = *choice.variant;
    }
    return main;
}
