/*
 * Turns pointer positions into a value within the range and shows it by moving the anchors of the
 * fill and the handle. Press, drag and release all pass through ValueAtScreenX and then SetValue,
 * which notifies listeners of a change. _dragPointer names the pointer that owns the drag, from an
 * accepted press until release, disabling or loss of that pointer.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/assets/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// An empty or reversed range gives 0, which also avoids dividing by zero. In a range of 20 to 60,
// a value of 30 gives 0.25.
float Slider::NormalizedValue() const {
    const float span = maxValue - minValue;
    return span > 0.0f ? std::clamp((_value - minValue) / span, 0.0f, 1.0f) : 0.0f;
}

void Slider::SetValueWithoutNotify(float value) {
    // The bounds are sorted first because std::clamp is undefined when the low bound exceeds the
    // high one.
    _value = std::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
    UpdateVisuals();
}

void Slider::SetValue(float value) {
    const float before = _value;
    SetValueWithoutNotify(value);
    // Compared after clamping, so dragging on past an end already reached raises no event.
    if (_value != before) onValueChanged.Invoke(_value);
}

float Slider::ValueAtScreenX(float x) const {
    const Canvas* canvas = GetComponentInParent<Canvas>();
    if (!canvas) return _value;
    const Rect r = canvas->RectOf(gameObject());
    // With the rectangle starting at 100 and 200 wide, x = 150 gives 0.25; positions beyond either
    // edge stick to 0 or 1.
    const float t = r.width > 0.0f ? std::clamp((x - r.x) / r.width, 0.0f, 1.0f) : 0.0f;
    return minValue + (maxValue - minValue) * t;
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (!IsInteractable()) return;
    _dragPointer = eventData.pointerId;
    SetValue(ValueAtScreenX(eventData.position.x));
}

void Slider::OnPointerUp(PointerEventData& eventData) {
    Selectable::OnPointerUp(eventData);
    // Another pointer's release leaves the drag running; the owner's applies its last position
    // before the drag ends.
    if (_dragPointer && *_dragPointer == eventData.pointerId) {
        SetValue(ValueAtScreenX(eventData.position.x));
        _dragPointer.reset();
    }
}

void Slider::Update() {
    if (!_dragPointer) return;
    const EventSystem* events = EventSystem::Current();
    const PointerEventData* p = events ? events->Pointer(*_dragPointer) : nullptr;
    // Ends the drag when the pointer has vanished or is no longer pressed, or when the control
    // stopped being interactable midway.
    if (!p || !p->pressed || !IsInteractable()) {
        _dragPointer.reset();
        return;
    }
    SetValue(ValueAtScreenX(p->position.x));
}

void Slider::OnDisable() {
    Selectable::OnDisable();
    _dragPointer.reset();
}

void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin = {0.0f, fill->anchorMin.y};
        fill->anchorMax = {t, fill->anchorMax.y};
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin = {t, handle->anchorMin.y};
        handle->anchorMax = {t, handle->anchorMax.y};
    }
}

}  // namespace engine

using engine::Slider;
ENGINE_REGISTER_COMPONENT(Slider) {
    t.Field("fillRect", &Slider::fillRect);
    t.Field("handleRect", &Slider::handleRect);
    t.Field("minValue", &Slider::minValue);
    t.Field("maxValue", &Slider::maxValue);
    // Uses the silent setter, so restoring a value does not invoke onValueChanged; it clamps to
    // the limits as they stand at that moment.
    t.Property("value", &Slider::Value, &Slider::SetValueWithoutNotify);
    t.Field<bool>("interactable", &Slider::interactable);
    t.Field<engine::Ref<engine::Graphic>>("targetGraphic", &Slider::targetGraphic);
}
