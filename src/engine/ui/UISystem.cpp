/*
 * Keeps non-owning lists of canvases, raycasters and event systems, whose order decides draw ties
 * and which event system is current.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/ui/Canvas.h"

namespace engine {

namespace {
template <class T>
void AddOnce(std::vector<T*>& v, T* x) {
    if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}
}  // namespace

void UISystem::Add(Canvas* c) { AddOnce(_canvases, c); }
void UISystem::Remove(Canvas* c) { std::erase(_canvases, c); }
void UISystem::Add(BaseRaycaster* r) { AddOnce(_raycasters, r); }
void UISystem::Remove(BaseRaycaster* r) { std::erase(_raycasters, r); }
void UISystem::Add(EventSystem* e) {
    // Adding a known event system again moves it to the back, where Current() looks.
    std::erase(_eventSystems, e);
    _eventSystems.push_back(e);
}
void UISystem::Remove(EventSystem* e) { std::erase(_eventSystems, e); }

std::vector<Canvas*> UISystem::SortedCanvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : _canvases)
        if (c->IsRootCanvas()) out.push_back(c);
    // Stable, so equal orders keep list order: A=1, B=0, C=1 gives B, A, C.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

}  // namespace engine
