#pragma once
// Base of the controls that take presses (Button, Toggle): interactable, and a colour
// tint on the target graphic (the Graphic on the same object unless set) that shows
// pressed and disabled states. A control inside a canvas group that is not
// interactable is not interactable either.
#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventData.h"

namespace engine {

class Graphic;

class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;   ///< null: the Graphic on the same object
    Color normalColor = Color::White();
    Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1.0f);
    Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);

    /// Interactable itself, active and enabled, and no canvas group above forbids it.
    bool IsInteractable() const;
    /// Held down by a pointer now.
    bool IsPressed() const { return _pressed; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    /// Keeps the tint in step with the state (a canvas group may change at any time).
    void LateUpdate() override;
    void OnDisable() override;

protected:
    Graphic* Target() const;
    void ApplyTint();

private:
    bool _pressed = false;
};

}  // namespace engine
