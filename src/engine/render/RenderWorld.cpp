/*
 * Keeps per-scene lists of enabled render components, as raw pointers it does not own. Components
 * add and remove themselves, RenderQueue reads the lists to build a frame, and the late-update
 * hook moves trails and particles forward before that data is drawn.
 */
#include "engine/render/RenderWorld.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

namespace {
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    // Appending keeps enabling order, and a second add of the same item changes nothing.
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
template <class T>
void RemoveItem(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    // Erasing keeps the order of the rest, so a sorted camera list stays sorted; an absent item is
    // ignored.
    if (it != list.end()) list.erase(it);
}
}  // namespace

void RenderWorld::Add(Camera* c) {
    AddOnce(_cameras, c);
    _camerasSorted = false;
}
void RenderWorld::Remove(Camera* c) { RemoveItem(_cameras, c); }
void RenderWorld::Add(Light* l) { AddOnce(_lights, l); }
void RenderWorld::Remove(Light* l) { RemoveItem(_lights, l); }
void RenderWorld::Add(MeshRenderer* r) { AddOnce(_meshRenderers, r); }
void RenderWorld::Remove(MeshRenderer* r) { RemoveItem(_meshRenderers, r); }
void RenderWorld::Add(TrailRenderer* t) { AddOnce(_trails, t); }
void RenderWorld::Remove(TrailRenderer* t) { RemoveItem(_trails, t); }
void RenderWorld::Add(ParticleSystem* p) { AddOnce(_particles, p); }
void RenderWorld::Remove(ParticleSystem* p) { RemoveItem(_particles, p); }
void RenderWorld::Add(RenderEnvironment* e) { AddOnce(_environments, e); }
void RenderWorld::Remove(RenderEnvironment* e) { RemoveItem(_environments, e); }

// Returns the member list itself, lowest depth first, so adding or removing a camera while looping
// over it would invalidate the loop.
const std::vector<Camera*>& RenderWorld::Cameras() const {
    // Depth can change at any time, so the order is checked on every read; the stable
    // sort keeps enabling order for equal depths.
    if (!_camerasSorted || !std::is_sorted(_cameras.begin(), _cameras.end(),
                                           [](const Camera* a, const Camera* b) { return a->depth < b->depth; })) {
        std::stable_sort(_cameras.begin(), _cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
        _camerasSorted = true;
    }
    return _cameras;
}

void RenderWorld::AfterLateUpdate(Scene&) {
    const float dt = Time::DeltaTime();
    const float now = Time::TimeSinceStart();
    // Trails take absolute time and particles the frame's step. Neither call may add to or remove
    // from the list being walked.
    for (TrailRenderer* t : _trails) t->Advance(now);
    for (ParticleSystem* p : _particles) p->Simulate(dt);
}

}  // namespace engine
