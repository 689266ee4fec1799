/*
 * Tracks one pressed flag from pointer events and turns it, with the interactable state, into a
 * tint that is reapplied in LateUpdate.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

bool Selectable::IsInteractable() const {
    if (!interactable || !IsActiveAndEnabled()) return false;
    // The walk starts at the control's own object, so a group there counts too; disabled groups
    // are ignored.
    for (const Transform* t = transform(); t; t = t->Parent())
        for (const CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>())
            if (g->Enabled() && !g->interactable) return false;
    return true;
}

Graphic* Selectable::Target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::ApplyTint() {
    Graphic* g = Target();
    if (!g) return;
    // Disabled wins over pressed.
    g->SetTint(!IsInteractable() ? disabledColor : _pressed ? pressedColor : normalColor);
}

void Selectable::OnPointerDown(PointerEventData&) {
    _pressed = IsInteractable();
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    _pressed = false;
    ApplyTint();
}

void Selectable::LateUpdate() { ApplyTint(); }

void Selectable::OnDisable() {
    _pressed = false;
    // ApplyTint would treat a disabled control as not interactable and choose disabledColor.
    if (Graphic* g = Target()) g->SetTint(normalColor);
}

}  // namespace engine
