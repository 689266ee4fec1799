#pragma once
// A press latch: a pointer press on it (while interactable) sets a flag that stays set
// until the owner pops it, however many frames pass. The tint of its graphic shows
// whether it is interactable.
#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventData.h"

namespace engine {
class Graphic;
}

namespace Ovelto::HyperCasual {

class DownButton : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    ENGINE_COMPONENT(DownButton)

    engine::Ref<engine::Graphic> graphic;  ///< tinted white when interactable, grey when not; may be null
    bool interactable = true;

    /// The object is active.
    bool Visible() const;
    bool Interactable() const { return interactable; }
    /// Activates or deactivates the object.
    void Show();
    void Hide();
    /// Stores the flag and tints the graphic.
    void SetInteractable(bool value);
    /// The latch, cleared by the call.
    bool PopClicked();

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

private:
    bool clicked = false;
};

}  // namespace Ovelto::HyperCasual
