/*
 * Turns a click delivered by EventSystem into onClick and registers the fields it inherits.
 */
#include "engine/ui/Button.h"

#include "engine/assets/FieldCodec.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Button::OnPointerClick(PointerEventData&) {
    // The check happens at the release, so a button locked after the press raises nothing.
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine

using engine::Button;
using engine::Color;
ENGINE_REGISTER_COMPONENT(Button) {
    t.Field<bool>("interactable", &Button::interactable);
    t.Field<engine::Ref<engine::Graphic>>("targetGraphic", &Button::targetGraphic);
    t.Field<Color>("normalColor", &Button::normalColor);
    t.Field<Color>("pressedColor", &Button::pressedColor);
    t.Field<Color>("disabledColor", &Button::disabledColor);
}
