/*
 * Registers the three fields that the canvas walk combines from each group downward.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/assets/FieldCodec.h"

using engine::CanvasGroup;
ENGINE_REGISTER_COMPONENT(CanvasGroup) {
    t.Field("alpha", &CanvasGroup::alpha);
    t.Field("interactable", &CanvasGroup::interactable);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}
