/*
 * Turns anchors, pivot and size into a pixel rectangle inside the parent's; the two setters only
 * fill in those fields for common cases.
 */
#include "engine/ui/RectTransform.h"

#include "engine/assets/FieldCodec.h"
#include "engine/scene/Transform.h"

namespace engine {

void RectTransform::StretchToParent() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    anchoredPosition = {0.0f, 0.0f};
    sizeDelta = {0.0f, 0.0f};
    pivot = {0.5f, 0.5f};
}

void RectTransform::AnchorAt(const Vector2& anchor, const Vector2& position, const Vector2& size) {
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

Rect RectTransform::Layout(const Rect& parent, float scale) const {
    const float aMinX = parent.x + parent.width * anchorMin.x, aMinY = parent.y + parent.height * anchorMin.y;
    const float aMaxX = parent.x + parent.width * anchorMax.x, aMaxY = parent.y + parent.height * anchorMax.y;
    // Anchors are fractions of the parent and already give pixels; only sizeDelta and
    // anchoredPosition are in canvas units and need scale.
    const float w = (aMaxX - aMinX) + sizeDelta.x * scale;
    const float h = (aMaxY - aMinY) + sizeDelta.y * scale;
    const float px = aMinX + (aMaxX - aMinX) * pivot.x + anchoredPosition.x * scale;
    const float py = aMinY + (aMaxY - aMinY) * pivot.y + anchoredPosition.y * scale;
    const Vector3 s = transform()->LocalScale();
    const float sw = w * s.x, sh = h * s.y;
    // Places the pivot at (px, py) after scaling. Default fields in a 1920-wide parent at scale 1
    // give px = 960 and x = 910; a local scale of 2 widens 100 to 200 and x becomes 860.
    return {px - sw * pivot.x, py - sh * pivot.y, sw, sh};
}

}  // namespace engine

using engine::RectTransform;
ENGINE_REGISTER_COMPONENT(RectTransform) {
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("anchoredPosition", &RectTransform::anchoredPosition);
    t.Field("sizeDelta", &RectTransform::sizeDelta);
    t.Field("pivot", &RectTransform::pivot);
}
