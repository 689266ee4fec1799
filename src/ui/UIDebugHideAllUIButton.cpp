/*
 * Steps a three-way mode on a click and applies it to two lists of objects, the label and the
 * button's own canvas group. What is shown follows from currentMode in ApplyMode, so a mode change
 * means setting the field and then applying it.
 */
#include "ui/UIDebugHideAllUIButton.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

void UIDebugHideAllUIButton::Awake() {
    canvasGroup = GetComponent<engine::CanvasGroup>();
    if (engine::Button* button = GetComponent<engine::Button>()) {
        const engine::Ref<UIDebugHideAllUIButton> self(this);
        button->onClick.Add([self] {
            if (self) self->OnClickButton();
        });
    }
    // This comes after canvasGroup is fetched because it sets the group's alpha. currentMode is a
    // registered field, so the starting mode need not be All.
    ApplyMode();
}

void UIDebugHideAllUIButton::OnClickButton() {
    currentMode = static_cast<UIMode>((static_cast<int>(currentMode) + 1) % 3);
    ApplyMode();
}

void UIDebugHideAllUIButton::ApplyMode() {
    const int mode = static_cast<int>(currentMode);
    if (engine::Text* label = indexText.Get()) label->text = modeLabels[static_cast<size_t>(mode >= 0 && mode < 3 ? mode : 0)];
    for (const auto& ref : debugUIObjects)
        if (engine::GameObject* go = ref.Get()) go->SetActive(currentMode == UIMode::All);
    for (const auto& ref : prodUIObjects)
        if (engine::GameObject* go = ref.Get()) go->SetActive(currentMode != UIMode::Hide);
    // Prod, for example, ends with debug objects off, production objects on and alpha 0.
    if (engine::CanvasGroup* group = canvasGroup.Get()) group->alpha = currentMode == UIMode::All ? 1.0f : 0.0f;
}

ENGINE_REGISTER_COMPONENT(UIDebugHideAllUIButton) {
    t.Field("debugUIObjects", &UIDebugHideAllUIButton::debugUIObjects);
    t.Field("prodUIObjects", &UIDebugHideAllUIButton::prodUIObjects);
    t.Field("indexText", &UIDebugHideAllUIButton::indexText);
    t.Field("currentMode", &UIDebugHideAllUIButton::currentMode);
}
