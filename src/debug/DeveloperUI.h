#pragma once
// Keeps the developer's controls off a player's screen: the listed objects (the level
// step, balance and hide-UI buttons) are shown only while DebugApp's showDeveloperUI is
// on (the debug menu's "Developer UI" button flips it) or in a development build, which
// also shows the FPS view from the start. A player's build starts with a clean screen.
#include <memory>
#include <vector>

#include "common/DebugApp.h"
#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
}
namespace Ovelto::HyperCasual {
class SystemService;
}

class DeveloperUI : public engine::Behaviour {
public:
    ENGINE_COMPONENT(DeveloperUI)

    std::vector<engine::Ref<engine::GameObject>> objects;     ///< shown only for developers
    engine::Ref<Ovelto::HyperCasual::SystemService> systemService;  ///< for the FPS view; may be null
    std::shared_ptr<const DebugApp> debugApp;                  ///< loaded ("DebugApp") when unset

    /// Whether the developer's controls show now.
    bool Shown() const;

    void Start() override;
    void LateUpdate() override;

private:
    void Apply(bool shown);
    bool _applied = false;
    bool _shown = false;
};
