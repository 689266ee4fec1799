#pragma once
// A sliding on/off switch: a press flips it, and the owner's per-frame call slides the
// knob towards the new end over moveDuration seconds while the background colour blends
// between the off and on colours. A press in mid-slide reverses it from where it is.
#include "engine/assets/Reflect.h"
#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventData.h"

namespace engine {
class Image;
}

namespace Ovelto::HyperCasual {

class ToggleButton : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    ENGINE_COMPONENT(ToggleButton)

    engine::Ref<engine::Image> baseImage;   ///< background; may be null
    engine::Ref<engine::Image> innerImage;  ///< the knob (its RectTransform moves); may be null
    engine::Color offBaseColor{0.5f, 0.5f, 0.5f, 1.0f};
    engine::Color onBaseColor{0.0f, 1.0f, 0.0f, 1.0f};
    float moveWidth = 64.0f;      ///< UI units between the off and on ends
    float moveDuration = 0.25f;   ///< s for a full slide

    bool IsOn() const { return isOn; }
    /// The object is active.
    bool Visible() const;
    /// Deactivates the object.
    void Hide();
    /// Sets the state and puts knob and colour at its end at once.
    void ManualStart(bool initiallyOn);
    /// Slides by deltaTime seconds towards the current state's end.
    void ManualUpdate(float deltaTime);
    /// 0 at the off end, 1 at the on end.
    float NormalizedPosition() const { return normalizedPosition; }

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

private:
    void SetKnobX(float x);
    float normalizedPosition = 0.0f;
    bool isOn = false;
};

}  // namespace Ovelto::HyperCasual
