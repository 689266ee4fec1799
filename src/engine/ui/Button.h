#pragma once
// A push button: a press and a release on it (while interactable) raise onClick.
#include "engine/assets/Reflect.h"
#include "engine/scene/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    ENGINE_COMPONENT(Button)

    /// Raised on every click while interactable.
    Event<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace engine
