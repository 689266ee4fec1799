/*
 * Shows and advances the driver's current variant. The label is refreshed by two routes: the
 * driver's change event, subscribed in Start, and a direct call after a click. Start also writes
 * it once, so it is filled before anything changes.
 */
#include "debug/UIDebugABTestButton.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/Main.h"

void UIDebugABTestButton::Awake() {
    if (engine::Button* button = GetComponent<engine::Button>()) {
        const engine::Ref<UIDebugABTestButton> self(this);
        button->onClick.Add([self] {
            if (self) self->OnClickButton();
        });
    }
}

void UIDebugABTestButton::Start() {
    if (::Main* driver = main.Get()) {
        const engine::Ref<UIDebugABTestButton> self(this);
        _token = driver->OnPlayerVariantChanged.Add([self] {
            if (self) self->UpdateLabel();
        });
    }
    UpdateLabel();
}

void UIDebugABTestButton::OnDestroy() {
    // Token 0 means not subscribed, as when the object is destroyed before Start ran or had no
    // driver then.
    if (::Main* driver = main.Get(); driver && _token != 0) driver->OnPlayerVariantChanged.Remove(_token);
    _token = 0;
}

void UIDebugABTestButton::OnClickButton() {
    if (::Main* driver = main.Get()) driver->CyclePlayerVariant();
    UpdateLabel();
}

void UIDebugABTestButton::UpdateLabel() {
    engine::Text* label = indexText.Get();
    ::Main* driver = main.Get();
    if (!label || !driver) return;
    const int count = driver->PlayerVariantCount();
    if (count <= 0) {
        label->text.assign(1, '-');  // (a one-character literal trips a false -Wrestrict in g++ 12)
        return;
    }
    // The index counts from 0 but is shown from 1: index 0 of 3 variants reads "1/3", with the
    // variant's label on the next line.
    const int index = driver->CurrentPlayerVariantIndex();
    std::string text = std::to_string(index + 1);
    text.append("/").append(std::to_string(count)).append("\n").append(driver->GetPlayerVariantLabel(index));
    label->text = std::move(text);
}

ENGINE_REGISTER_COMPONENT(UIDebugABTestButton) {
    t.Field("main", &UIDebugABTestButton::main);
    t.Field("indexText", &UIDebugABTestButton::indexText);
}
