#pragma once
// An on-screen button that opens the debug menu without the hidden gesture. While the
// menu is open the button hides; it keeps the hub's canvas drawn for good.
#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace Ovelto {
class HiddenCommand;
namespace HyperCasual {
class SystemService;
}
}  // namespace Ovelto

namespace Ovelto::HyperCasual {

class ShowHCDebugButton : public engine::Behaviour {
public:
    ENGINE_COMPONENT(ShowHCDebugButton)

    /// Warning logged when there is no hidden command to trigger.
    static constexpr const char* NoHiddenCommandWarning =
        "[ShowHCDebugButton] HiddenCommand が見つかりません。SystemService が起動しているか確認してください。";

    /// Wires the button (on this object) to the hub and the hidden command (may be null:
    /// the button then warns and turns non-interactive). systemService may be null.
    void Initialize(SystemService* systemService, HiddenCommand* hiddenCommand);

    void OnDestroy() override;

private:
    engine::Ref<SystemService> _hub;
    int _openedToken = 0;
    int _closedToken = 0;
};

}  // namespace Ovelto::HyperCasual
