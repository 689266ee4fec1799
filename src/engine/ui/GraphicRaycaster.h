#pragma once
// The raycaster of a canvas (put it on the canvas's object): hits the graphics with
// raycastTarget under the pointer, top-most first, skipping those under a canvas group
// that does not block raycasts. Canvases outrank other raycasters, and a higher
// sortingOrder outranks a lower one.
#include "engine/assets/Reflect.h"
#include "engine/ui/BaseRaycaster.h"

namespace engine {

class GraphicRaycaster : public BaseRaycaster {
public:
    ENGINE_COMPONENT(GraphicRaycaster)

    void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) override;
    int SortOrderPriority() const override;
    int RenderOrderPriority() const override;
};

}  // namespace engine
