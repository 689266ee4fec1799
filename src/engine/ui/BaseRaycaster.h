#pragma once
// Something the event system asks, for every pointer every frame, what lies under it.
// UI canvases answer through GraphicRaycaster; game code adds its own (a full-screen
// handler that claims every position, a gesture watcher that reports nothing).
// Results of all raycasters are sorted: a higher event-camera depth first, then a
// higher sort-order priority, a higher render-order priority, sorting order, depth,
// nearer distance, earlier index. UI canvases have priorities of at least 0 and other
// raycasters INT_MIN by default, so UI controls come first.
#include <climits>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/ui/EventData.h"

namespace engine {

class Camera;

class BaseRaycaster : public Behaviour {
public:
    /// Appends hits for eventData's position to resultAppendList.
    virtual void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) = 0;
    /// The camera the raycaster reports to the event system (may be null).
    virtual Camera* eventCamera() const { return nullptr; }
    virtual int SortOrderPriority() const { return INT_MIN; }
    virtual int RenderOrderPriority() const { return INT_MIN; }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
