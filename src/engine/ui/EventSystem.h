#pragma once
// Delivers pointer presses and releases to the UI and to the game's raycasters. Each
// frame the frame loop hands it every pointer's state (the mouse's left button as id
// -1, each finger by its id); for every pointer it asks all enabled raycasters of the
// scene what is under it (every frame, so raycasters see moves), sorts the hits (UI
// first, see BaseRaycaster) and:
//   - on a press, sends OnPointerDown to the top-most hit, or the nearest ancestor of it
//     with a down handler (else remembers the nearest click handler);
//   - on a release, sends OnPointerUp to whatever took the press, and OnPointerClick
//     when the release is over that same object.
// A pointer missing from a frame's list counts as released where it was last.
#include <map>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/EventData.h"

namespace engine {

class InputState;

/// One pointer's state this frame, as the frame loop reads it from input.
struct PointerInput {
    int pointerId = -1;
    Vector2 position;   ///< screen pixels, origin bottom-left
    bool down = false;

    /// This frame's pointers of an input state: one per touch (down unless it ended or
    /// was cancelled this frame), or, without touches, the mouse's left button as -1 (twice,
    /// down then up, for a click that began and ended within the frame).
    static std::vector<PointerInput> FromInput(const InputState& input);
};

class EventSystem : public Behaviour {
public:
    ENGINE_COMPONENT(EventSystem)

    /// The event system of the active scene (the newest enabled), or null.
    static EventSystem* Current();

    /// Processes this frame's pointers (see above).
    void Process(const std::vector<PointerInput>& pointers);
    /// Every hit for eventData's position, sorted, top-most first.
    void RaycastAll(PointerEventData& eventData, std::vector<RaycastResult>& results);
    /// The pointer's data, or null when it is not being tracked.
    const PointerEventData* Pointer(int pointerId) const;
    /// Whether the pointer's top-most hit this frame is a UI element (a canvas graphic).
    bool IsPointerOverUI(int pointerId) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void ProcessOne(PointerEventData& d, const PointerInput& in);
    std::map<int, PointerEventData> _pointers;
    std::vector<RaycastResult> _hits;
};

}  // namespace engine
