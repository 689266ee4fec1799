/*
 * Funnels button clicks, the Escape key and app notifications into two transitions, Pause and
 * Resume, which keep one flag, the time scale, the mute and the visible panel in step. Both return
 * at once when the flag already has their value, so a minimise that also loses the focus pauses
 * once. Start wires the triggers; OnDestroy drops the app subscriptions and lifts a pause still in
 * force.
 */
#include "game/PauseMenu.h"

#include "common/GameTimeScale.h"
#include "engine/input/Input.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/RunReport.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/GameAudio.h"
#include "game/SettingsPanel.h"

void PauseMenu::Start() {
    // The callbacks capture this Ref and test it on each call, since a button or an app event may
    // outlive the component.
    const engine::Ref<PauseMenu> self(this);
    auto bind = [self](engine::Button* button, void (PauseMenu::*action)()) {
        if (button) button->onClick.Add([self, action] {
                if (self) (self.Get()->*action)();
            });
    };
    bind(pauseButton.Get(), &PauseMenu::Pause);
    bind(resumeButton.Get(), &PauseMenu::Resume);
    bind(retryButton.Get(), &PauseMenu::Resume);
    bind(quitButton.Get(), &PauseMenu::Quit);
    if (engine::Button* b = settingsButton.Get()) b->onClick.Add([self] {
            if (self)
                if (SettingsPanel* s = self->settings.Get()) s->Open();
        });
    // Going to the background or losing the focus pauses; coming back does not resume.
    _pauseListener = engine::AppEvents::SubscribePause([self](bool paused) {
        if (self && paused) self->Pause();
    });
    _focusListener = engine::AppEvents::SubscribeFocus([self](bool focused) {
        if (self && !focused) self->Pause();
    });
    if (engine::GameObject* p = panel.Get()) p->SetActive(false);
}

void PauseMenu::OnDestroy() {
    if (_pauseListener) engine::AppEvents::Unsubscribe(_pauseListener);
    if (_focusListener) engine::AppEvents::Unsubscribe(_focusListener);
    // Zero means not subscribed, which is what the tests above check.
    _pauseListener = _focusListener = 0;
    // The time scale and the mute are set through static calls, so without this a menu destroyed
    // while paused would leave the game stopped and silent.
    if (_paused) {
        GameTimeScale::Clear(GameTimeScale::Pause);
        GameAudio::SetPausedMute(false);
    }
}

void PauseMenu::Pause() {
    if (_paused) return;
    _paused = true;
    GameTimeScale::Set(GameTimeScale::Pause, 0.0f);
    GameAudio::SetPausedMute(true);
    if (engine::GameObject* p = panel.Get()) p->SetActive(true);
    if (engine::Button* b = pauseButton.Get()) b->gameObject()->SetActive(false);
    engine::RunReport::Add("pause", {{"paused", true}});
}

void PauseMenu::Resume() {
    if (!_paused) return;
    _paused = false;
    // The settings open over the pause panel, so they must go too or they would cover the running
    // game.
    if (SettingsPanel* s = settings.Get()) s->Close();
    if (engine::GameObject* p = panel.Get()) p->SetActive(false);
    if (engine::Button* b = pauseButton.Get()) b->gameObject()->SetActive(true);
    GameTimeScale::Clear(GameTimeScale::Pause);  // whatever else slows the game goes on
    GameAudio::SetPausedMute(false);
    engine::RunReport::Add("pause", {{"paused", false}});
}

void PauseMenu::Quit() {
    engine::RunReport::Add("quit", {{"paused", _paused}});
    engine::AppEvents::RequestQuit();
}

void PauseMenu::OnBackKey() {
    // One press undoes one layer: with the settings open, the first Escape closes them and the
    // game stays paused, and the second resumes it.
    if (SettingsPanel* s = settings.Get(); s && s->IsOpen()) {
        s->Close();
        return;
    }
    if (_paused) Resume();
    else Pause();
}

void PauseMenu::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) OnBackKey();
}

ENGINE_REGISTER_COMPONENT(PauseMenu) {
    t.Field("pauseButton", &PauseMenu::pauseButton);
    t.Field("panel", &PauseMenu::panel);
    t.Field("resumeButton", &PauseMenu::resumeButton);
    t.Field("retryButton", &PauseMenu::retryButton);
    t.Field("settingsButton", &PauseMenu::settingsButton);
    t.Field("settings", &PauseMenu::settings);
    t.Field("quitButton", &PauseMenu::quitButton);
}
