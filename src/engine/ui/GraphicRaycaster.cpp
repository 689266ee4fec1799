/*
 * Answers for the canvas on its own object by laying it out afresh and reporting every element
 * under the pointer, not just the top one.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/assets/FieldCodec.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

void GraphicRaycaster::Raycast(PointerEventData& eventData, std::vector<RaycastResult>& out) {
    const Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->IsActiveAndEnabled()) return;
    thread_local std::vector<Canvas::Element> elements;
    elements.clear();
    canvas->CollectElements(elements);
    // Walk from the top of the draw order down so the first hit is the top-most.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        // Skipped graphics let the pointer reach what lies beneath. Opacity and interactable are
        // not tested, so a locked or invisible control still covers things.
        if (!it->graphic->raycastTarget || !it->blocksRaycasts) continue;
        if (!it->rect.Contains(eventData.position)) continue;
        RaycastResult r;
        r.gameObject = it->graphic->gameObject();
        r.module = this;
        r.index = static_cast<int>(out.size());
        // Lets Before order overlapping graphics of this canvas by draw order.
        r.depth = it->depth;
        r.sortingOrder = canvas->sortingOrder;
        r.screenPosition = eventData.position;
        out.push_back(r);
    }
}

// Without a canvas, 0 still ranks above the INT_MIN default of BaseRaycaster.
int GraphicRaycaster::SortOrderPriority() const {
    const Canvas* c = GetComponent<Canvas>();
    return c ? c->sortingOrder : 0;
}

int GraphicRaycaster::RenderOrderPriority() const { return SortOrderPriority(); }

}  // namespace engine

using engine::GraphicRaycaster;
ENGINE_REGISTER_COMPONENT(GraphicRaycaster) {}
