#pragma once
// A horizontal slider: a press on it sets the value from where the pointer is along its
// rectangle, and dragging the held pointer keeps setting it until the release. The fill
// (a RectTransform stretched from the left edge) and the handle (placed at the value)
// follow the value. onValueChanged is raised for every change made by a pointer or by
// SetValue.
//
//   slider->onValueChanged.Add([](float v) { volume = v; });
#include <optional>

#include "engine/assets/Reflect.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

class Slider : public Selectable {
public:
    ENGINE_COMPONENT(Slider)

    Ref<RectTransform> fillRect;    ///< stretched from the left edge to the value; may be null
    Ref<RectTransform> handleRect;  ///< centred on the value; may be null
    float minValue = 0.0f;
    float maxValue = 1.0f;
    Event<float> onValueChanged;

    float Value() const { return _value; }
    /// The value as a fraction of the range, 0..1.
    float NormalizedValue() const;
    /// Clamps into the range; raises onValueChanged when it changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    /// The value for a screen x position (pixels) over the slider's rectangle (clamped).
    float ValueAtScreenX(float x) const;
    /// A pointer is dragging the slider.
    bool IsDragging() const { return _dragPointer.has_value(); }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    /// Follows the dragging pointer.
    void Update() override;
    void OnEnable() override { UpdateVisuals(); }
    void OnDisable() override;

private:
    void UpdateVisuals();
    float _value = 1.0f;
    std::optional<int> _dragPointer;
};

}  // namespace engine
