/*
 * Compares the wanted state with the one last applied after each frame's updates, so a switch
 * flipped in the debug menu takes effect without any event, and the objects are visited only on a
 * change.
 */
#include "debug/DeveloperUI.h"

#include "engine/platform/BuildInfo.h"
#include "engine/scene/GameObject.h"
#include "services/SystemService.h"

bool DeveloperUI::Shown() const {
    return engine::BuildInfo::DevelopmentBuild || (debugApp && debugApp->showDeveloperUI);
}

void DeveloperUI::Start() {
    // Settings assigned beforehand are kept.
    if (!debugApp) debugApp = DebugApp::LoadPackaged(this);
    Apply(Shown());
    // A development build starts with the frame rate on screen; players switch it on
    // from the debug menu.
    if (engine::BuildInfo::DevelopmentBuild)
        if (Ovelto::HyperCasual::SystemService* hub = systemService.Get()) hub->SetEnableFpsView(true);
}

void DeveloperUI::LateUpdate() {
    // Without _applied, the initial false in _shown would pass for a state already applied.
    if (const bool shown = Shown(); !_applied || shown != _shown) Apply(shown);
}

void DeveloperUI::Apply(bool shown) {
    _applied = true;
    _shown = shown;
    for (const auto& ref : objects)
        if (engine::GameObject* go = ref.Get(); go && go->ActiveSelf() != shown) go->SetActive(shown);
}

ENGINE_REGISTER_COMPONENT(DeveloperUI) {
    t.Field("objects", &DeveloperUI::objects);
    t.Field("systemService", &DeveloperUI::systemService);
    t.Field("debugApp", &DeveloperUI::debugApp);
}
