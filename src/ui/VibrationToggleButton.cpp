/*
 * Keeps the on/off state behind an icon button and flags clicks for an owner that polls.
 * ManualStart has to run first, since it binds the click; OnClick then changes flag, state and
 * icon together.
 */
#include "ui/VibrationToggleButton.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace Ovelto::HyperCasual {

void VibrationToggleButton::ManualStart(bool supported, bool on) {
    engine::Button* b = button.Get();
    if (!supported) {
        // This path leaves before the state is stored or the click is bound.
        if (b) b->gameObject()->SetActive(false);
        return;
    }
    isOn = on;
    // A second start must not make one click count twice.
    if (b && !bound) {
        bound = true;
        const engine::Ref<VibrationToggleButton> self(this);
        b->onClick.Add([self] {
            if (self) self->OnClick();
        });
    }
    ShowIcon();
}

void VibrationToggleButton::OnClick() {
    // The flag stays up until it is reset, so two clicks between polls raise it once while the
    // state is back where it began.
    Clicked = true;
    isOn = !isOn;
    ShowIcon();
}

void VibrationToggleButton::ShowIcon() {
    if (engine::Image* i = icon.Get()) i->sprite = isOn ? onSprite : offSprite;
}

}  // namespace Ovelto::HyperCasual

using Ovelto::HyperCasual::VibrationToggleButton;
ENGINE_REGISTER_COMPONENT(VibrationToggleButton) {
    t.Field("button", &VibrationToggleButton::button);
    t.Field("icon", &VibrationToggleButton::icon);
    t.Field("onSprite", &VibrationToggleButton::onSprite);
    t.Field("offSprite", &VibrationToggleButton::offSprite);
}
