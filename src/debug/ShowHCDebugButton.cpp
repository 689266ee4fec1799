/*
 * Ties this object's visibility to the hub's menu events and its click to the hidden command.
 * Initialize subscribes and keeps the two hub tokens; OnDestroy gives them back, and Initialize
 * runs it first so that a repeated call does not leave earlier hub subscriptions behind.
 */
#include "debug/ShowHCDebugButton.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "services/SystemService.h"
#include "ui/HiddenCommand.h"

namespace Ovelto::HyperCasual {

void ShowHCDebugButton::Initialize(SystemService* systemService, HiddenCommand* hiddenCommand) {
    OnDestroy();  // a second wiring replaces the first
    const engine::Ref<ShowHCDebugButton> self(this);
    if (systemService) {
        _hub = systemService;
        systemService->SetHasPersistentDebugUI(true);
        // The callback tests a Ref instead of using this, so an event that arrives after the
        // component is gone does nothing.
        _openedToken = systemService->OnDebugMenuOpened.Add([self] {
            if (self) self->gameObject()->SetActive(false);
        });
        _closedToken = systemService->OnDebugMenuClosed.Add([self] {
            if (self) self->gameObject()->SetActive(true);
        });
    }
    engine::Button* button = GetComponent<engine::Button>();
    if (hiddenCommand) {
        const engine::Ref<HiddenCommand> command(hiddenCommand);
        if (button) button->onClick.Add([command] {
                if (command) command->Trigger();
            });
    } else {
        engine::Log::Warning(NoHiddenCommandWarning, this);
        if (button) button->interactable = false;
    }
}

void ShowHCDebugButton::OnDestroy() {
    // The hub may be gone already; then just the local state is cleared. Before the first wiring
    // _hub is empty, so nothing is removed.
    if (SystemService* hub = _hub.Get()) {
        hub->OnDebugMenuOpened.Remove(_openedToken);
        hub->OnDebugMenuClosed.Remove(_closedToken);
    }
    _hub.Reset();
    _openedToken = _closedToken = 0;
}

}  // namespace Ovelto::HyperCasual

using Ovelto::HyperCasual::ShowHCDebugButton;
ENGINE_REGISTER_COMPONENT(ShowHCDebugButton) {}
