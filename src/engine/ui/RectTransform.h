#pragma once
// Layout of a UI element inside its parent's rectangle (the parent's RectTransform,
// or the canvas, which covers the screen). Anchors are fractions of the parent
// (0,0 bottom-left .. 1,1 top-right); with both anchors equal the element keeps a
// fixed size (sizeDelta) at anchoredPosition from that anchor point; with anchors
// apart it stretches, sizeDelta adding to the anchored span. The pivot (fractions of
// the element) is the point placed at anchoredPosition and the centre of scaling by
// the object's local scale. Units are canvas units (see Canvas's reference
// resolution); y is up.
#include "engine/assets/Reflect.h"
#include "engine/core/Rect.h"
#include "engine/scene/Component.h"

namespace engine {

class RectTransform : public Component {
public:
    ENGINE_COMPONENT(RectTransform)

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 pivot{0.5f, 0.5f};

    /// Stretches over the whole parent (anchors 0..1, no size change).
    void StretchToParent();
    /// Fixed size at an anchor point (both anchors = anchor, pivot = anchor).
    void AnchorAt(const Vector2& anchor, const Vector2& position, const Vector2& size);

    /// The element's rectangle in screen pixels given its parent's (origin bottom-left).
    /// scale is the canvas's scale factor (pixels per canvas unit); the object's local
    /// scale shrinks or grows the result about the pivot.
    Rect Layout(const Rect& parentPixels, float scale) const;
};

}  // namespace engine
