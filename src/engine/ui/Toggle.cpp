/*
 * Keeps an on/off state and a check graphic in step, whether the change comes from a click, code
 * or a loaded field.
 */
#include "engine/ui/Toggle.h"

#include "engine/assets/FieldCodec.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
    if (on == _isOn) return;
    // Stored before the event, so listeners that read IsOn see the new value.
    _isOn = on;
    ShowGraphic();
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    _isOn = on;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(_isOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) SetIsOn(!_isOn);
}

// Catches up when graphic was still null as the state was set.
void Toggle::OnEnable() { ShowGraphic(); }

}  // namespace engine

using engine::Toggle;
ENGINE_REGISTER_COMPONENT(Toggle) {
    // Assigning through this property raises no event.
    t.Property("isOn", &Toggle::IsOn, &Toggle::SetIsOnWithoutNotify);
    t.Field<bool>("interactable", &Toggle::interactable);
    t.Field("graphic", &Toggle::graphic);
    t.Field<engine::Ref<engine::Graphic>>("targetGraphic", &Toggle::targetGraphic);
}
