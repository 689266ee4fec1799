// The hub's debug tools: the hidden command's action, the debug menu, the FPS view,
// the no-connection window, the level-move buttons and the visibility of the hub's
// canvas. Kept apart from the hub's services so that each side reads on its own.
#include <algorithm>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "common/GameInput.h"
#include "services/AdService.h"
#include "services/SystemService.h"
#include "ui/HiddenCommand.h"
#include "ui/NoConnectionWindow.h"
#include "ui/StoreReview.h"

namespace Ovelto::HyperCasual {

void SystemService::StartDebugTools() {
    // The gesture opens the menu through a weak handle: a match after the hub is gone does nothing.
    const engine::Ref<SystemService> self(this);
    if (Ovelto::HiddenCommand* command = hiddenCommand.Get()) command->onMatch = [self] {
            if (self) self->ShowDebugMenu();
        };
    // The pacing's one-time store review runs our review notice.
    if (!requestStoreReview) requestStoreReview = [] { return Ovelto::StoreReview::CoRequestReview(); };
}

void SystemService::UpdateCanvasVisibility(float dt) {
    const AdService* ads = GetAdService();
    bool visible = ads && ads->AnyVisible();
    if (Ovelto::NoConnectionWindow* window = noConnectionWindow.Get()) {
        window->ManualUpdate(dt);
        visible = visible || window->Visible();
    }
    if (IDebugMenu* menu = debugMenu.Get(); menu && menu->Visible()) {
        menu->ManualUpdate();
        visible = true;
    }
    if (engine::GameObject* root = levelButtonsRoot.Get(); root && root->ActiveSelf()) visible = true;
    if (_hasPersistentDebugUI) visible = true;
    if (IFpsView* view = fpsView.Get(); view && view->Visible()) visible = true;
    _canvasVisible = visible;
    if (engine::Canvas* c = canvas.Get(); c && c->IsEnabledSelf() != visible) c->SetEnabled(visible);
}

void SystemService::ShowDebugMenu() {
    if (!debugMenu) {
        if (!debugMenuTemplate) {
            engine::Log::Error("[SystemService] debugMenuTemplate is not set: the debug menu cannot be opened", this);
            return;
        }
        engine::GameObject* go = engine::Instantiate(*debugMenuTemplate, canvasTransform.Get());
        IDebugMenu* menu = go ? go->GetComponent<IDebugMenu>() : nullptr;
        if (!menu) {
            engine::Log::Error("[SystemService] the debug menu template has no debug menu at its root", this);
            if (go) engine::GameObject::Destroy(go);
            return;
        }
        debugMenu = menu;
        menu->ManualStart(this);
        const engine::Ref<SystemService> self(this);
        menu->Closed().Add([self] {
            GameInput::SetBlockGameInput(false);
            if (self) self->OnDebugMenuClosed.Invoke();
        });
    }
    debugMenu->Show();
    GameInput::SetBlockGameInput(true);
    // Drawn from this frame on, not only from the next frame update.
    if (engine::Canvas* c = canvas.Get()) c->SetEnabled(true);
    _canvasVisible = true;
    OnDebugMenuOpened.Invoke();
}

void SystemService::OverrideOnHiddenCommandEnter(std::function<void()> action) {
    if (Ovelto::HiddenCommand* command = hiddenCommand.Get()) command->onMatch = std::move(action);
}

void SystemService::UpdateInputStateOnDebugMenu(Ovelto::FullScreenInputHandler* inputHandler) {
    if (IDebugMenu* menu = debugMenu.Get(); menu && menu->Visible()) menu->UpdateInputState(inputHandler);
}

void SystemService::SetEnableFpsView(bool enabled) {
    if (!enabled) {
        if (IFpsView* view = fpsView.Get()) view->Hide();
        return;
    }
    if (!fpsView) {
        const std::shared_ptr<const engine::Template> tpl = engine::Resources::LoadTemplate(FpsViewTemplateName);
        if (!tpl) {
            engine::Log::Error(std::string("[SystemService] no template \"") + FpsViewTemplateName + "\"", this);
            return;
        }
        engine::GameObject* go = engine::Instantiate(*tpl, canvasTransform.Get());
        IFpsView* view = go ? go->GetComponentInChildren<IFpsView>(true) : nullptr;
        if (!view) {
            engine::Log::Error(std::string("[SystemService] \"") + FpsViewTemplateName + "\" holds no FpsView", this);
            if (go) engine::GameObject::Destroy(go);
            return;
        }
        // Under everything else on the canvas, so that the debug menu covers it.
        go->transform()->SetSiblingIndex(0);
        fpsView = view;
    }
    fpsView->Show(this);
}

void SystemService::InitNoConnectionWindow(float torrelanceSeconds) {
    if (!noConnectionWindow) {
        Ovelto::NoConnectionWindow* window = Ovelto::NoConnectionWindow::Instantiate(canvasTransform.Get());
        if (!window) return;  // the reason is logged
        noConnectionWindow = window;
    }
    noConnectionWindow->ManualStart(torrelanceSeconds);
}

void SystemService::RequestInAppReviewForDebug() { Ovelto::StoreReview::RequestReview(this, nullptr); }

void SystemService::ReflectDebugFields(engine::TypeBuilder<SystemService>& t) {
    t.Field("hiddenCommand", &SystemService::hiddenCommand);
    t.Field("canvasTransform", &SystemService::canvasTransform);
    t.Field("debugMenuTemplate", &SystemService::debugMenuTemplate);
}

}  // namespace Ovelto::HyperCasual
