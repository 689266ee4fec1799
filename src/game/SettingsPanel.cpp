/*
 * Drives a settings screen whose values live in PlayerSettings, reached through the Main it refers
 * to. Start wires the slider and buttons, Open copies the stored values into the controls, and
 * Update, which does nothing while the panel is closed, compares the two switches with the values
 * last shown and passes on a change. Volume goes through in two stages, a preview on each slider
 * event and one save afterwards, with _volumeDragged marking the save still owed.
 */
#include "game/SettingsPanel.h"

#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/Main.h"
#include "game/PlayerSettings.h"
#include "ui/ToggleButton.h"

using Ovelto::HyperCasual::ToggleButton;

void SettingsPanel::Start() {
    // The listeners hold this Ref instead of a bare this, and each tests it before touching the
    // panel.
    const engine::Ref<SettingsPanel> self(this);
    if (engine::Slider* s = volumeSlider.Get()) s->onValueChanged.Add([self](float v) {
            if (!self) return;
            if (Main* m = self->main.Get()) PlayerSettings::SetVolume(*m, v, false);
            self->_volumeDragged = true;
            self->ShowVolume(v);
        });
    // The button's index is cast straight to QualitySetting, so qualityButtons must keep the
    // enum's order: entry 2 selects Medium.
    for (size_t i = 0; i < qualityButtons.size(); ++i)
        if (engine::Button* b = qualityButtons[i].Get()) b->onClick.Add([self, i] {
                if (!self) return;
                if (Main* m = self->main.Get()) PlayerSettings::SetQuality(*m, static_cast<QualitySetting>(i));
                self->ShowQuality();
            });
    if (engine::Button* b = doneButton.Get()) b->onClick.Add([self] {
            if (self) self->Close();
        });
    if (engine::GameObject* p = panel.Get()) p->SetActive(false);
}

void SettingsPanel::Open() {
    const Main* m = main.Get();
    if (!m) return;
    _open = true;
    if (engine::GameObject* p = panel.Get()) p->SetActive(true);
    // Refreshed on each opening so that Update compares the switches with the stored state;
    // ShowVolume below also reads _soundShown, so it has to be set first.
    _soundShown = PlayerSettings::SoundEnabled(*m);
    _vibrationShown = PlayerSettings::VibrationEnabled(*m);
    if (ToggleButton* t = soundToggle.Get()) t->ManualStart(_soundShown);
    if (ToggleButton* t = vibrationToggle.Get()) t->ManualStart(_vibrationShown);
    if (engine::GameObject* row = vibrationRow.Get()) row->SetActive(PlayerSettings::HasVibrator(*m));
    // Set without notifying, or the listener from Start would take the opening for a drag and
    // leave a save pending.
    if (engine::Slider* s = volumeSlider.Get()) s->SetValueWithoutNotify(PlayerSettings::Volume(*m));
    ShowVolume(PlayerSettings::Volume(*m));
    ShowQuality();
}

void SettingsPanel::Close() {
    // Update returns early once _open is false, so a volume still unsaved has to be saved here.
    // The listener has already handed it over, hence it is read back from PlayerSettings.
    if (Main* m = main.Get(); m && _volumeDragged) PlayerSettings::SetVolume(*m, PlayerSettings::Volume(*m), true);
    _volumeDragged = false;
    _open = false;
    if (engine::GameObject* p = panel.Get()) p->SetActive(false);
}

void SettingsPanel::ShowVolume(float volume) {
    // Rounds to the nearest percent: 0.256 shows as 26%, where a plain cast would give 25%.
    if (engine::Text* t = volumeText.Get()) t->text = std::to_string(static_cast<int>(std::lround(volume * 100))) + "%";
    // The slider is locked while the sound is off, so this has to run again after each change of
    // _soundShown.
    if (engine::Slider* s = volumeSlider.Get()) s->interactable = _soundShown;
}

void SettingsPanel::ShowQuality() {
    const Main* m = main.Get();
    if (!m) return;
    const int chosen = static_cast<int>(PlayerSettings::QualityChoice(*m));
    for (size_t i = 0; i < qualityButtons.size(); ++i)
        if (engine::Button* b = qualityButtons[i].Get())
            if (auto* image = b->GetComponent<engine::Image>())
                image->color = static_cast<int>(i) == chosen ? selectedColor : unselectedColor;
    if (engine::Text* t = renderingText.Get()) t->text = PlayerSettings::RenderingText(*m);
}

void SettingsPanel::Update() {
    if (!_open) return;
    Main* m = main.Get();
    if (!m) return;
    // Game time stands still under the pause: the switches slide on real time.
    const float dt = engine::Time::UnscaledDeltaTime();
    if (ToggleButton* t = soundToggle.Get()) {
        t->ManualUpdate(dt);
        // The switch is polled: a state that differs from _soundShown means it was flipped since
        // the last look.
        if (t->IsOn() != _soundShown) {
            _soundShown = t->IsOn();
            PlayerSettings::SetSoundEnabled(*m, _soundShown);
            ShowVolume(PlayerSettings::Volume(*m));
        }
    }
    if (ToggleButton* t = vibrationToggle.Get()) {
        t->ManualUpdate(dt);
        if (t->IsOn() != _vibrationShown) {
            _vibrationShown = t->IsOn();
            PlayerSettings::SetVibrationEnabled(*m, _vibrationShown);
        }
    }
    // A drag ends with the release: the volume it left is saved then.
    if (engine::Slider* s = volumeSlider.Get(); s && _volumeDragged && !s->IsDragging()) {
        PlayerSettings::SetVolume(*m, s->Value(), true);
        // Cleared together with the save, so one release saves once and not on every following
        // frame.
        _volumeDragged = false;
    }
}

ENGINE_REGISTER_COMPONENT(SettingsPanel) {
    t.Field("main", &SettingsPanel::main);
    t.Field("panel", &SettingsPanel::panel);
    t.Field("soundToggle", &SettingsPanel::soundToggle);
    t.Field("volumeSlider", &SettingsPanel::volumeSlider);
    t.Field("volumeText", &SettingsPanel::volumeText);
    t.Field("vibrationRow", &SettingsPanel::vibrationRow);
    t.Field("vibrationToggle", &SettingsPanel::vibrationToggle);
    t.Field("qualityButtons", &SettingsPanel::qualityButtons);
    t.Field("renderingText", &SettingsPanel::renderingText);
    t.Field("doneButton", &SettingsPanel::doneButton);
    t.Field("selectedColor", &SettingsPanel::selectedColor);
    t.Field("unselectedColor", &SettingsPanel::unselectedColor);
}
