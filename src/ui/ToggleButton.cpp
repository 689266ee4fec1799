/*
 * A press only flips isOn; the owner's ManualUpdate then walks normalizedPosition towards the end
 * that isOn selects. The knob's offset and the background colour are both derived from that one
 * number, so they cannot drift apart. ManualStart sets state, position and colour together and
 * belongs before the first update.
 */
#include "ui/ToggleButton.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Ovelto::HyperCasual {

bool ToggleButton::Visible() const { return gameObject()->ActiveSelf(); }

void ToggleButton::Hide() { gameObject()->SetActive(false); }

void ToggleButton::SetKnobX(float x) {
    if (engine::Image* knob = innerImage.Get())
        if (auto* rt = knob->GetComponent<engine::RectTransform>()) rt->anchoredPosition.x = x;
}

void ToggleButton::ManualStart(bool initiallyOn) {
    isOn = initiallyOn;
    normalizedPosition = initiallyOn ? 1.0f : 0.0f;
    if (engine::Image* base = baseImage.Get()) base->color = initiallyOn ? onBaseColor : offBaseColor;
    if (engine::Image* knob = innerImage.Get())
        if (auto* rt = knob->GetComponent<engine::RectTransform>()) rt->anchoredPosition = {moveWidth * normalizedPosition, 0.0f};
}

void ToggleButton::ManualUpdate(float deltaTime) {
    // The step is a share of the full slide: 0.05 s of a 0.25 s slide gives 0.2, which moves the
    // knob 12.8 of 64 units.
    const float step = moveDuration > 0.0f ? deltaTime / moveDuration : 1.0f;  // no duration: jump
    const float next = std::clamp(normalizedPosition + (isOn ? step : -step), 0.0f, 1.0f);
    // The clamp lands on exactly 0 or 1, so this comparison holds at rest and the images are left
    // alone until the next press.
    if (next == normalizedPosition) return;
    normalizedPosition = next;
    SetKnobX(moveWidth * normalizedPosition);
    if (engine::Image* base = baseImage.Get())
        base->color = engine::Color(offBaseColor.r + (onBaseColor.r - offBaseColor.r) * next,
                                    offBaseColor.g + (onBaseColor.g - offBaseColor.g) * next,
                                    offBaseColor.b + (onBaseColor.b - offBaseColor.b) * next,
                                    offBaseColor.a + (onBaseColor.a - offBaseColor.a) * next);
}

// Nothing moves here; the next ManualUpdate picks up the new direction.
void ToggleButton::OnPointerDown(engine::PointerEventData&) { isOn = !isOn; }

void ToggleButton::OnPointerUp(engine::PointerEventData&) {}

}  // namespace Ovelto::HyperCasual

using Ovelto::HyperCasual::ToggleButton;
ENGINE_REGISTER_COMPONENT(ToggleButton) {
    t.Field("baseImage", &ToggleButton::baseImage);
    t.Field("innerImage", &ToggleButton::innerImage);
    t.Field("offBaseColor", &ToggleButton::offBaseColor);
    t.Field("onBaseColor", &ToggleButton::onBaseColor);
    t.Field("moveWidth", &ToggleButton::moveWidth);
    t.Field("moveDuration", &ToggleButton::moveDuration);
}
