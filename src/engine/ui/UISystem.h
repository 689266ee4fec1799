#pragma once
// The UI side of one scene: its enabled canvases (drawn by the overlay in sorting
// order), raycasters (asked by the event system for every pointer) and event systems.
#include <vector>

#include "engine/scene/Scene.h"

namespace engine {

class Canvas;
class BaseRaycaster;
class EventSystem;

class UISystem : public SceneSystem {
public:
    explicit UISystem(Scene&) {}

    void Add(Canvas* c);
    void Remove(Canvas* c);
    void Add(BaseRaycaster* r);
    void Remove(BaseRaycaster* r);
    void Add(EventSystem* e);
    void Remove(EventSystem* e);

    /// Enabled root canvases, lowest sorting order first (ties: the order enabled).
    std::vector<Canvas*> SortedCanvases() const;
    const std::vector<BaseRaycaster*>& Raycasters() const { return _raycasters; }
    /// The event system in use: the newest enabled one, or null.
    EventSystem* Current() const { return _eventSystems.empty() ? nullptr : _eventSystems.back(); }

private:
    std::vector<Canvas*> _canvases;
    std::vector<BaseRaycaster*> _raycasters;
    std::vector<EventSystem*> _eventSystems;
};

}  // namespace engine
