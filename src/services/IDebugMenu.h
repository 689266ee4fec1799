#pragma once
// How the service hub sees the debug menu it makes from its debug-menu template: the
// hub starts it once, shows it, updates it every frame while it is visible and gives
// the game its input back when it closes. Kept as an interface here because the menu
// itself (DebugMenuBase) sits in the debug folder above the services and the game.
#include "engine/scene/Event.h"

namespace Ovelto {
class FullScreenInputHandler;
}

namespace Ovelto::HyperCasual {

class SystemService;

class IDebugMenu {
public:
    virtual ~IDebugMenu() = default;
    /// Wiring, once after the menu was made; hub may be null.
    virtual void ManualStart(SystemService* hub) = 0;
    /// Shows the menu and refreshes its texts.
    virtual void Show() = 0;
    /// The menu is showing.
    virtual bool Visible() const = 0;
    /// Every frame while visible.
    virtual void ManualUpdate() = 0;
    /// Shows the pointers of inputHandler (null empties the list).
    virtual void UpdateInputState(FullScreenInputHandler* inputHandler) = 0;
    /// Raised after the menu's close button hid it.
    virtual engine::Event<>& Closed() = 0;
};

}  // namespace Ovelto::HyperCasual
