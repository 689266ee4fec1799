#pragma once
// An on/off switch: a click flips isOn and raises onValueChanged; the check graphic is
// shown while on.
#include "engine/assets/Reflect.h"
#include "engine/scene/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler {
public:
    ENGINE_COMPONENT(Toggle)

    Ref<Graphic> graphic;        ///< the check mark, enabled while on
    Event<bool> onValueChanged;

    bool IsOn() const { return _isOn; }
    /// Sets the state; raises onValueChanged when it changed.
    void SetIsOn(bool on);
    /// Sets the state without raising onValueChanged.
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnEnable() override;

private:
    void ShowGraphic();
    bool _isOn = true;
};

}  // namespace engine
