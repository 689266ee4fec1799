#pragma once
// The packaged game scene ("GameScene"): the service hub, the driver Main and what they
// need. The app, the headless game and the ride tests all build it through here, with the
// whole level cycle or one level, and the rider variant the levels switch on.
#include <optional>
#include <string>

namespace engine {
class Scene;
}
class Main;

class GameScene {
public:
    /// The template's name under assets/.
    static constexpr const char* TemplateName = "GameScene";

    /// What to play: one level (empty: the cycle of the scene's levelNames) and a rider variant.
    struct Choice {
        std::string level;           ///< a level template's name; empty plays the whole cycle
        std::optional<int> variant;  ///< the variant switcher's index; none keeps the levels' own
    };

    /// Whether the game scene is packaged (the app runs its demo scene when it is not).
    static bool IsPackaged();
    /// Instantiates the game scene into scene and applies choice. Returns the scene's driver
    /// (null only when the scene holds none and choice needs none). Throws std::runtime_error
    /// naming what is missing: the game scene, the level, or the driver a choice needs.
    static Main* Build(engine::Scene& scene, const Choice& choice = {});
};
