#pragma once
// What the event system tells UI elements and raycasters about a pointer, and the
// interfaces that receive pointer presses, releases and clicks. A component that
// implements an interface receives the event when its object (or the nearest ancestor
// with such a component) is the top-most hit.
#include <climits>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {

class BaseRaycaster;

/// One hit of a raycaster, in the order the event system sorts them.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<BaseRaycaster> module;
    float distance = 0.0f;
    int index = 0;            ///< position in the result list when appended
    int depth = 0;            ///< draw order inside its raycaster (higher is on top)
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;
    int displayIndex = 0;
    bool IsValid() const { return gameObject.Get() != nullptr; }
};

/// One pointer (mouse button or finger) as the event system sees it this frame.
struct PointerEventData {
    int pointerId = 0;        ///< -1 the mouse's left button, 0.. fingers
    Vector2 position;         ///< screen pixels, origin bottom-left
    Vector2 delta;            ///< movement since the last frame
    Vector2 pressPosition;    ///< where it last went down
    /// Held down now. On the press frame it is already true; on the release frame false.
    bool pressed = false;
    /// Down, and a release now would count as a click (set at the press, cleared after
    /// the release has been delivered).
    bool eligibleForClick = false;
    RaycastResult pointerCurrentRaycast;  ///< top-most hit this frame
    RaycastResult pointerPressRaycast;    ///< top-most hit at the press
    Ref<GameObject> pointerPress;         ///< object that took the press (gets the release)
    Ref<GameObject> rawPointerPress;      ///< object hit at the press
    float clickTime = 0.0f;               ///< unscaled time of the last click
    int clickCount = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    /// Press and release on the same object.
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

}  // namespace engine
