#pragma once
// The root of a UI: its object's descendants with RectTransforms and graphics are laid
// out over the whole screen and drawn over the 3D scene by the overlay, canvases with
// a higher sortingOrder on top. Layout is in canvas units at a reference resolution:
// the scale factor blends the width and height ratios of the screen to it in log
// space (matchWidthOrHeight 0 follows the width, 1 the height), so a layout made for a
// 1080 x 1920 portrait keeps its proportions on any phone. Disabling the canvas hides
// it and stops its controls from taking pointer events.
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/core/Rect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {

class Camera;
class Graphic;
class UIPainter;

class Canvas : public Behaviour {
public:
    ENGINE_COMPONENT(Canvas)

    int sortingOrder = 0;
    bool scaleWithScreenSize = true;              ///< false: one canvas unit is one pixel
    Vector2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f;
    /// The camera the canvas reports for events (kept in step by the game's camera registry).
    Ref<Camera> worldCamera;

    /// Pixels per canvas unit now.
    float ScaleFactor() const;
    /// No enabled Canvas above it in the hierarchy.
    bool IsRootCanvas() const;

    /// A graphic as laid out this frame, in draw order.
    struct Element {
        Graphic* graphic = nullptr;
        Rect rect;                 ///< screen pixels, origin bottom-left
        float alpha = 1.0f;        ///< product of the canvas groups above
        bool interactable = true;  ///< every canvas group above is interactable
        bool blocksRaycasts = true;
        int depth = 0;             ///< draw index (higher draws on top)
    };
    /// Lays out the active, enabled graphics under the canvas.
    void CollectElements(std::vector<Element>& out) const;
    /// Screen rectangle of an object under the canvas (the canvas rectangle when it has
    /// no RectTransform of its own or of an ancestor below the canvas).
    Rect RectOf(const GameObject* go) const;
    /// Draws every element (the overlay calls it inside its frame).
    void Draw(UIPainter& painter) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
