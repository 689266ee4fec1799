/*
 * Keeps a label in step with the sphere container's mode, which a click advances. The container is
 * looked up lazily: Start tries once, LateUpdate retries until the first label is written, and
 * OnClick searches again if the reference has become empty.
 */
#include "debug/UIBalanceSupportButton.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

void UIBalanceSupportButton::Awake() {
    if (engine::Button* button = GetComponent<engine::Button>()) {
        const engine::Ref<UIBalanceSupportButton> self(this);
        button->onClick.Add([self] {
            if (self) self->OnClick();
        });
    }
}

void UIBalanceSupportButton::Start() { FindContainer(); }

void UIBalanceSupportButton::LateUpdate() {
    // Once set, this flag ends the per-frame scene search; later label changes come from clicks.
    if (labelInitialized) return;
    if (!sphereContainer) FindContainer();
    if (sphereContainer) {
        WriteLabel();
        labelInitialized = true;
    }
}

void UIBalanceSupportButton::FindContainer() {
    engine::Scene* s = scene();
    sphereContainer = s ? s->FindObjectOfType<RagdollSphereContainer>() : nullptr;
}

void UIBalanceSupportButton::OnClick() {
    if (!sphereContainer) FindContainer();
    RagdollSphereContainer* container = sphereContainer.Get();
    if (!container) return;
    // The remainder wraps the cycle: mode 2 gives (2 + 1) % 3 = 0.
    const int next = (static_cast<int>(container->CurrentMode()) + 1) % 3;
    container->SetMode(static_cast<RagdollSphereContainer::SphereMode>(next));
    WriteLabel();
}

void UIBalanceSupportButton::WriteLabel() {
    engine::Text* label = buttonText.Get();
    if (!label) return;
    const RagdollSphereContainer* container = sphereContainer.Get();
    const int mode = container ? static_cast<int>(container->CurrentMode()) : 0;
    // A mode outside 0..2 falls back to entry 0, keeping the index inside the array.
    label->text = modeLabels[static_cast<size_t>(mode >= 0 && mode < 3 ? mode : 0)];
}

ENGINE_REGISTER_COMPONENT(UIBalanceSupportButton) { t.Field("buttonText", &UIBalanceSupportButton::buttonText); }
