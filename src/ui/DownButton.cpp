/*
 * Turns pointer presses into a flag that the owner polls. OnPointerDown sets it while the button
 * is interactable, and PopClicked hands it over and clears it, so several presses between two
 * polls count as one.
 */
#include "ui/DownButton.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"

namespace Ovelto::HyperCasual {

bool DownButton::Visible() const { return gameObject()->ActiveSelf(); }

void DownButton::Show() { gameObject()->SetActive(true); }

void DownButton::Hide() { gameObject()->SetActive(false); }

void DownButton::SetInteractable(bool value) {
    // Holds back new presses only: one already latched still comes out of the next PopClicked.
    interactable = value;
    if (engine::Graphic* g = graphic.Get())
        g->color = value ? engine::Color(1.0f, 1.0f, 1.0f, 1.0f) : engine::Color(0.5f, 0.5f, 0.5f, 1.0f);
}

bool DownButton::PopClicked() {
    const bool was = clicked;
    clicked = false;
    return was;
}

void DownButton::OnPointerDown(engine::PointerEventData&) {
    if (interactable) clicked = true;
}

void DownButton::OnPointerUp(engine::PointerEventData&) {}

}  // namespace Ovelto::HyperCasual

using Ovelto::HyperCasual::DownButton;
ENGINE_REGISTER_COMPONENT(DownButton) {
    t.Field("graphic", &DownButton::graphic);
    t.Field("interactable", &DownButton::interactable);
}
