#pragma once
// Fades and locks a part of a canvas: alpha multiplies the opacity of every graphic
// below it; interactable false makes the controls below ignore presses; blocksRaycasts
// false lets pointers pass through them. Alpha 0 hides but still takes presses.
#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class CanvasGroup : public Behaviour {
public:
    ENGINE_COMPONENT(CanvasGroup)

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace engine
