/*
 * Connects the template's controls to the hub and to the shared debug settings, and writes the
 * menu's texts. ManualStart binds the handlers and leaves the menu hidden; Show fills the texts at
 * once, and ManualUpdate renews those that can change while the menu is open. The handlers hold
 * references that they test when an event arrives, so the menu also works without a hub, showing
 * zeros or empty texts in place of the hub's values. Closing by button runs through OnCloseButton,
 * the one path here that raises OnClosed.
 */
#include "debug/DebugMenuBase.h"

#include <SDL_version.h>
#include <LinearMath/btScalar.h>
#include <imgui.h>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "common/DebugGamePause.h"
#include "common/FullScreenInputHandler.h"
#include "services/SystemService.h"
#include "ui/UiText.h"

namespace Ovelto {

namespace {

// A control that the template leaves out is skipped.
void SetText(engine::Text* text, std::string value) {
    if (text) text->text = std::move(value);
}

// The engine's version line: this engine is built on these libraries.
std::string EngineVersionLine() {
    // SDL reports the library linked at run time, while IMGUI_VERSION is fixed when this is
    // compiled. Bullet gives one integer, split at the hundreds: 123 would print as 1.23.
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    return "engine: SDL " + std::to_string(sdl.major) + "." + std::to_string(sdl.minor) + "." +
           std::to_string(sdl.patch) + ", Bullet " + std::to_string(btGetVersion() / 100) + "." +
           std::to_string(btGetVersion() % 100) + ", ImGui " + IMGUI_VERSION;
}

// The debug settings asset is shared by every reader: a switch flipped here is seen by
// every overlay at once. Loaded assets are made as mutable objects and only handed out
// as const, so writing through this pointer is sound.
DebugApp* Writable(const std::shared_ptr<const DebugApp>& settings) { return const_cast<DebugApp*>(settings.get()); }

}  // namespace

HyperCasual::SystemService* DebugMenuBase::GetSystemService() const { return systemService.Get(); }

// Run this once per menu. It adds handlers without removing earlier ones, and an overlay button
// bound twice would flip its flag twice per click and end where it began.
void DebugMenuBase::ManualStart(HyperCasual::SystemService* hub) {
    systemService = hub;
    const engine::Ref<DebugMenuBase> self(this);
    // Looks the hub up when the event arrives, not when the handler is bound, and drops the call
    // when the menu or the hub is null. The handlers below can therefore be added without checking
    // the hub first.
    auto hubCall = [self](auto&& call) {
        if (self)
            if (HyperCasual::SystemService* h = self->systemService.Get()) call(*h);
    };

    // 1. Toggles start off each run, without telling anyone, then get their handlers.
    if (engine::Toggle* t = fpsToggle.Get()) {
        t->SetIsOnWithoutNotify(false);
        t->onValueChanged.Add([hubCall](bool on) { hubCall([on](HyperCasual::SystemService& h) { h.SetEnableFpsView(on); }); });
    }
    if (engine::Toggle* t = lvMoveToggle.Get()) {
        t->SetIsOnWithoutNotify(false);
        t->onValueChanged.Add(
            [hubCall](bool on) { hubCall([on](HyperCasual::SystemService& h) { h.SetEnableLevelMoveDebug(on); }); });
    }
    if (engine::Toggle* t = autoPlayToggle.Get()) {
        t->SetIsOnWithoutNotify(false);
        t->onValueChanged.Add(
            [hubCall](bool on) { hubCall([on](HyperCasual::SystemService& h) { h.SetEnableAutoPlay(on); }); });
    }
    if (engine::Toggle* t = pauseToggle.Get()) {
        // Unlike the three toggles above, this one takes the state already in force, because the
        // pause belongs to the whole process and may be on before the menu exists. Its handler
        // needs no hub.
        t->SetIsOnWithoutNotify(DebugGamePause::IsPaused());
        t->onValueChanged.Add([](bool on) { on ? DebugGamePause::Pause() : DebugGamePause::Resume(); });
    }

    // 2. The five buttons, and the debug settings.
    if (engine::Button* b = mediationDebuggerButton.Get()) b->onClick.Add([hubCall] {
            hubCall([](HyperCasual::SystemService& h) { h.ShowMediationDebugger(); });
            // Logged even when there was no hub to carry out the call.
            engine::Log::Info(MediationDebuggerLog);
        });
    if (engine::Button* b = creativeDebuggerButton.Get()) b->onClick.Add([hubCall] {
            hubCall([](HyperCasual::SystemService& h) { h.ShowCreativeDebugger(); });
            engine::Log::Info(CreativeDebuggerLog);
        });
    if (engine::Button* b = resetSaveDataButton.Get()) b->onClick.Add([self, hubCall] {
            hubCall([](HyperCasual::SystemService& h) { h.ResetSaveData(); });
            // Comes after the reset, so the text shows the groups that the hub reports from then
            // on.
            if (self) self->UpdateAbTestText();
        });
    if (engine::Button* b = inAppReviewButton.Get())
        b->onClick.Add([hubCall] { hubCall([](HyperCasual::SystemService& h) { h.RequestInAppReviewForDebug(); }); });
    if (engine::Button* b = closeButton.Get()) b->onClick.Add([self] {
            if (self) self->OnCloseButton();
        });
    // Must precede the overlay buttons: binding one writes its label from these settings, and
    // without them it would read OFF whatever the flag holds.
    debugApp = DebugApp::LoadPackaged(this);

    // 3. The overlay buttons that exist, and the sheet button that does nothing here.
    BindOverlayButton(boardInputDebugButton.Get(), &DebugApp::showBoardInputDebugUI, "Board Input Debug: ");
    BindOverlayButton(cameraDebugInfoButton.Get(), &DebugApp::showCameraDebugUI, "Camera Debug Info: ");
    BindOverlayButton(skaterInputDebugButton.Get(), &DebugApp::showSkaterInputDebugUI, "Skater Input Debug: ");
    BindOverlayButton(deathImpactDebugButton.Get(), &DebugApp::showDeathImpactDebug, "Death Impact Debug: ");
    BindOverlayButton(groundLandingDebugButton.Get(), &DebugApp::showGroundLandingDebug, "Ground Landing Debug: ");
    BindOverlayButton(developerUIButton.Get(), &DebugApp::showDeveloperUI, "Developer UI: ");
    if (engine::Button* b = debugSheetButton.Get()) b->interactable = false;

    // 4.
    UpdateAbTestText();
    Hide();
}

// The pointer to member lets one handler serve all the overlay flags. The handler keeps label as a
// bare pointer, so the text must outlive the button; the string literals passed by ManualStart do.
void DebugMenuBase::BindOverlayButton(engine::Button* button, bool DebugApp::*flag, const char* label) {
    if (!button) return;
    const engine::Ref<DebugMenuBase> self(this);
    const engine::Ref<engine::Button> target(button);
    button->onClick.Add([self, target, flag, label] {
        if (!self) return;
        // Without settings a click changes nothing and the label stays at OFF.
        if (DebugApp* settings = Writable(self->debugApp)) settings->*flag = !(settings->*flag);
        self->UpdateOverlayLabel(target.Get(), flag, label);
    });
    UpdateOverlayLabel(button, flag, label);
}

void DebugMenuBase::UpdateOverlayLabel(engine::Button* button, bool DebugApp::*flag, const char* label) const {
    // Read from the settings and not remembered per button, so the label follows the flag's real
    // value. A set showCameraDebugUI gives "Camera Debug Info: ON".
    const bool on = debugApp && debugApp.get()->*flag;
    SetButtonLabel(button, std::string(label) + (on ? "ON" : "OFF"));
}

void DebugMenuBase::SetButtonLabel(engine::Button* button, const std::string& text) {
    if (!button) return;
    if (engine::Text* label = button->GetComponentInChildren<engine::Text>(true)) label->text = text;
}

void DebugMenuBase::OnCloseButton() {
    // Hidden before the event is raised, so listeners already find Visible() false. Calling Hide
    // directly tells nobody.
    Hide();
    OnClosed.Invoke();
}

void DebugMenuBase::Show() {
    if (engine::GameObject* root = visibleRoot.Get()) root->SetActive(true);
    const int build = systemService ? systemService->BuildVersion() : 0;
    SetText(versionsText.Get(), std::string("app: ") + engine::DeviceInfo::ApplicationVersion() +
                                    "\nbuild: " + std::to_string(build) + "\n" + EngineVersionLine());
    // The pause may have changed while the menu was hidden. Setting the toggle without notifying
    // keeps this refresh from calling Pause or Resume itself.
    if (engine::Toggle* t = pauseToggle.Get()) t->SetIsOnWithoutNotify(DebugGamePause::IsPaused());
    UpdateResolutionText();
    UpdatePhysicsFpsText();
    SetText(errorText.Get(), systemService ? systemService->LastError() : std::string());
}

void DebugMenuBase::Hide() {
    if (engine::GameObject* root = visibleRoot.Get()) root->SetActive(false);
}

bool DebugMenuBase::Visible() const {
    // Without a root the menu counts as hidden.
    const engine::GameObject* root = visibleRoot.Get();
    return root && root->ActiveSelf();
}

void DebugMenuBase::ManualUpdate() {
    // Passes on multiples of 64 of the global frame count, about every 1.07 s at 60 frames per
    // second. The count does not restart when the menu opens, so Show writes these texts itself
    // instead of leaving them old for up to 63 frames.
    if (engine::Time::FrameCount() % 64 != 0) return;
    UpdateResolutionText();
    UpdatePhysicsFpsText();
    SetText(errorText.Get(), systemService ? systemService->LastError() : std::string());
}

void DebugMenuBase::UpdateInputState(FullScreenInputHandler* inputHandler) {
    engine::Text* text = inputText.Get();
    if (!text) return;
    std::string lines;
    if (inputHandler)
        for (FullScreenInputHandler::IPointer* p : inputHandler->GetPointers()) {
            const engine::Vector2 n = p->NormalizedScreenPosition();
            // Pointer 0 held at (0.5, 0.25) gives "0:D 0.50 0.25".
            lines += std::to_string(p->Id()) + ":" + (p->Down() ? "D" : "U") + " " + UiText::Fixed(n.x, 2) + " " +
                     UiText::Fixed(n.y, 2) + "\n";
        }
    text->text = std::move(lines);
}

void DebugMenuBase::UpdateAbTestText() {
    engine::Text* text = testGroupText.Get();
    if (!text) return;
    const HyperCasual::AbTestValueList values =
        systemService ? systemService->GetAbTestValueList() : HyperCasual::AbTestValueList();
    std::string lines;
    for (int i = 0; i <= 5; ++i) {
        // An index without a value keeps its line, such as "3: ", so the list has six lines in any
        // case.
        const std::string* value = values.GetTestGroupRawValue(i);
        lines += std::to_string(i) + ": " + (value ? *value : std::string()) + "\n";
    }
    text->text = std::move(lines);
}

void DebugMenuBase::UpdateResolutionText() {
    const HyperCasual::SystemService::SaveData* saved = systemService ? systemService->GetSaveData() : nullptr;
    // 0 stands for a density that is not known, with no hub or no saved data.
    const float dpi = saved ? saved->urpDpi : 0.0f;
    SetText(resolutionText.Get(), UiText::Fixed(engine::Screen::Width(), 0) + " x " +
                                      UiText::Fixed(engine::Screen::Height(), 0) + " " + UiText::General(dpi) + "dpi");
}

void DebugMenuBase::UpdatePhysicsFpsText() {
    // A fixed step of 0.02 s shows as 50.0.
    SetText(physicsFpsText.Get(), "PhysicsFps: " + UiText::Fixed(1.0 / engine::Time::FixedDeltaTime(), 1));
}

}  // namespace Ovelto

using Ovelto::DebugMenuBase;
// The code above tests these references before use, so an unset one costs only its own control.
// The hub and the debug settings are not listed, as ManualStart supplies them.
ENGINE_REGISTER_COMPONENT(DebugMenuBase) {
    t.Field("visibleRoot", &DebugMenuBase::visibleRoot);
    t.Field("versionsText", &DebugMenuBase::versionsText);
    t.Field("resolutionText", &DebugMenuBase::resolutionText);
    t.Field("physicsFpsText", &DebugMenuBase::physicsFpsText);
    t.Field("testGroupText", &DebugMenuBase::testGroupText);
    t.Field("fpsToggle", &DebugMenuBase::fpsToggle);
    t.Field("lvMoveToggle", &DebugMenuBase::lvMoveToggle);
    t.Field("autoPlayToggle", &DebugMenuBase::autoPlayToggle);
    t.Field("mediationDebuggerButton", &DebugMenuBase::mediationDebuggerButton);
    t.Field("creativeDebuggerButton", &DebugMenuBase::creativeDebuggerButton);
    t.Field("resetSaveDataButton", &DebugMenuBase::resetSaveDataButton);
    t.Field("closeButton", &DebugMenuBase::closeButton);
    t.Field("inAppReviewButton", &DebugMenuBase::inAppReviewButton);
    t.Field("errorText", &DebugMenuBase::errorText);
    t.Field("inputText", &DebugMenuBase::inputText);
    t.Field("boardInputDebugButton", &DebugMenuBase::boardInputDebugButton);
    t.Field("cameraDebugInfoButton", &DebugMenuBase::cameraDebugInfoButton);
    t.Field("debugSheetButton", &DebugMenuBase::debugSheetButton);
    t.Field("pauseToggle", &DebugMenuBase::pauseToggle);
    t.Field("skaterInputDebugButton", &DebugMenuBase::skaterInputDebugButton);
    t.Field("deathImpactDebugButton", &DebugMenuBase::deathImpactDebugButton);
    t.Field("groundLandingDebugButton", &DebugMenuBase::groundLandingDebugButton);
    t.Field("developerUIButton", &DebugMenuBase::developerUIButton);
}
