/*
 * Turns per-frame pointer states into press, release and click calls on scene objects. FromInput
 * builds the list of pointers, and Process matches each by id to the data kept in _pointers.
 * ProcessOne then compares the new state with the stored one to find presses and releases,
 * raycasts, and calls the handlers on the hit object or an ancestor. That stored data is what
 * links a release to its press, so an entry has to live from one frame to the next until its
 * pointer leaves the list.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/assets/FieldCodec.h"
#include "engine/core/Time.h"
#include "engine/input/InputState.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/BaseRaycaster.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

// The handlers of interface H on one object: enabled, active components only.
template <class H>
std::vector<H*> HandlersOn(GameObject* go) {
    std::vector<H*> out;
    // Null yields an empty list, so ProcessOne can pass an absent hit or press target without
    // testing it first.
    if (!go || !go->ActiveInHierarchy()) return out;
    for (const auto& c : go->Components())
        if (auto* h = dynamic_cast<H*>(c.get()); h && c->IsActiveAndEnabled()) out.push_back(h);
    return out;
}

// The object itself or its nearest ancestor with an H handler.
template <class H>
GameObject* HandlerObject(GameObject* go) {
    // An object whose handlers are all disabled counts as having none, so the search goes on to
    // its parent.
    for (GameObject* g = go; g; g = g->Parent())
        if (!HandlersOn<H>(g).empty()) return g;
    return nullptr;
}

// Only the nearest object with a handler gets the call; ancestors above it are not told. That
// object is returned so that ProcessOne can remember who took the press.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* go, F&& call) {
    GameObject* target = HandlerObject<H>(go);
    if (!target) return nullptr;
    // A handler may destroy or deactivate things; call through a snapshot.
    for (H* h : HandlersOn<H>(target)) call(h);
    return target;
}

// Strict ordering for the sort: true when a belongs above b. The raycaster keys count only between
// hits of two different raycasters; hits of the same one go straight to the sorting layer and
// order.
bool Before(const RaycastResult& a, const RaycastResult& b) {
    const BaseRaycaster* ma = a.module.Get();
    const BaseRaycaster* mb = b.module.Get();
    if (ma != mb && ma && mb) {
        const Camera* ca = ma->eventCamera();
        const Camera* cb = mb->eventCamera();
        if (ca && cb && ca->depth != cb->depth) return ca->depth > cb->depth;
        if (ma->SortOrderPriority() != mb->SortOrderPriority()) return ma->SortOrderPriority() > mb->SortOrderPriority();
        if (ma->RenderOrderPriority() != mb->RenderOrderPriority())
            return ma->RenderOrderPriority() > mb->RenderOrderPriority();
    }
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    // Depth is a draw order inside one raycaster, so it says nothing between two of them. On one
    // canvas, a hit of depth 7 comes before one of depth 3.
    if (a.depth != b.depth && ma == mb) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.index < b.index;
}

}  // namespace

std::vector<PointerInput> PointerInput::FromInput(const InputState& input) {
    std::vector<PointerInput> out;
    for (const Touch& t : input.Touches()) {
        const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // A tap quicker than the frame (down and up within it) is a press and a release.
        if (t.phase == TouchPhase::Ended) {
            const auto& events = input.FrameEvents();
            const bool downThisFrame = std::any_of(events.begin(), events.end(), [&t](const InputEvent& e) {
                return e.type == InputEventType::TouchDown && e.id == t.fingerId;
            });
            // Two entries with the same id make Process run the pointer twice, first down and then
            // up. Without the first, ProcessOne would see "up" on a pointer that was not pressed
            // and report nothing. A cancelled touch gets no such extra press.
            if (downThisFrame) out.push_back({t.fingerId, t.position, true});
        }
        out.push_back({t.fingerId, t.position, !ended});
    }
    // The first finger also reads as the mouse; list the mouse only when no finger is there.
    if (!out.empty()) return out;
    // Likewise a click quicker than the frame: on a slow frame it would otherwise vanish.
    if (input.GetMouseButtonDown(0) && !input.GetMouseButton(0)) out.push_back({-1, input.MousePosition(), true});
    // The mouse is listed even when its button is up, so raycasters still see it move.
    out.push_back({-1, input.MousePosition(), input.GetMouseButton(0)});
    return out;
}

EventSystem* EventSystem::Current() {
    Scene* s = Scene::Active();
    if (!s) return nullptr;
    const UISystem* ui = s->FindSystem<UISystem>();
    return ui ? ui->Current() : nullptr;
}

void EventSystem::RaycastAll(PointerEventData& eventData, std::vector<RaycastResult>& results) {
    results.clear();
    UISystem* ui = scene()->FindSystem<UISystem>();
    if (!ui) return;
    // Raycasters may enable or disable others while casting; work from a copy.
    const std::vector<BaseRaycaster*> casters = ui->Raycasters();
    for (BaseRaycaster* r : casters) {
        // Checked at its turn, not when the copy was made, because an earlier raycaster may have
        // disabled this one.
        if (!r->IsActiveAndEnabled()) continue;
        const size_t before = results.size();
        r->Raycast(eventData, results);
        // Fills in the raycaster for hits that came without one. Before needs it to compare
        // priorities, and IsPointerOverUI to recognise a canvas hit.
        for (size_t i = before; i < results.size(); ++i)
            if (!results[i].module) results[i].module = r;
    }
    std::stable_sort(results.begin(), results.end(), Before);
}

void EventSystem::ProcessOne(PointerEventData& d, const PointerInput& in) {
    // The delta and the two edge flags come from the previous frame's values, so they must be
    // computed before position and pressed are overwritten.
    d.delta = in.position - d.position;
    d.position = in.position;
    const bool pressedNow = in.down && !d.pressed;
    const bool releasedNow = !in.down && d.pressed;
    d.pressed = in.down;
    if (pressedNow) {
        d.eligibleForClick = true;
        d.pressPosition = in.position;
    }
    // Runs after the press state is updated, so raycasters already see this frame's pressed,
    // eligibleForClick and pressPosition. _hits is reused between calls to save allocations.
    RaycastAll(d, _hits);
    d.pointerCurrentRaycast = _hits.empty() ? RaycastResult{} : _hits.front();
    GameObject* hit = d.pointerCurrentRaycast.gameObject.Get();

    if (pressedNow) {
        d.pointerPressRaycast = d.pointerCurrentRaycast;
        GameObject* taker = ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler* h) { h->OnPointerDown(d); });
        // With no down handler in the chain, the nearest click handler takes the press, so that
        // the release can still match it and count as a click.
        if (!taker) taker = HandlerObject<IPointerClickHandler>(hit);
        d.pointerPress = taker;
        d.rawPointerPress = hit;
    }
    if (releasedNow) {
        GameObject* pressed = d.pointerPress.Get();
        for (IPointerUpHandler* h : HandlersOn<IPointerUpHandler>(pressed)) h->OnPointerUp(d);
        GameObject* clickTarget = HandlerObject<IPointerClickHandler>(hit);
        // The object that took the press must also be the nearest click handler at the release
        // point. Sliding off before letting go gives OnPointerUp but no click.
        if (pressed && pressed == clickTarget && d.eligibleForClick) {
            // Compares with the previous click's time, so clickTime is updated afterwards. Clicks
            // at 10.0, 10.2 and 10.6 seconds give counts 1, 2 and 1, as the last gap is not under
            // 0.3.
            d.clickCount = Time::UnscaledTime() - d.clickTime < 0.3f ? d.clickCount + 1 : 1;
            d.clickTime = Time::UnscaledTime();
            for (IPointerClickHandler* h : HandlersOn<IPointerClickHandler>(clickTarget)) h->OnPointerClick(d);
        }
        // Cleared after the handlers have run, so they can still read who took the press.
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
}

void EventSystem::Process(const std::vector<PointerInput>& pointers) {
    if (!IsActiveAndEnabled()) return;
    for (const PointerInput& in : pointers) {
        // A new pointer starts at its own position; otherwise its first delta would be a jump from
        // the default position.
        auto [it, fresh] = _pointers.try_emplace(in.pointerId);
        if (fresh) {
            it->second.pointerId = in.pointerId;
            it->second.position = in.position;
        }
        ProcessOne(it->second, in);
    }
    // Pointers that vanished: release the held ones where they were, then forget them.
    for (auto it = _pointers.begin(); it != _pointers.end();) {
        const bool seen = std::any_of(pointers.begin(), pointers.end(),
                                      [&](const PointerInput& p) { return p.pointerId == it->first; });
        if (seen) {
            ++it;
            continue;
        }
        // Feeding the last position back with down false sends the release through the normal
        // path, with a delta of zero. It can still end in a click if the press target is under
        // that spot.
        if (it->second.pressed) ProcessOne(it->second, {it->first, it->second.position, false});
        it = _pointers.erase(it);
    }
}

// The address points into the map and stays valid while other pointers come and go, but not once
// this pointer's entry is erased, so don't keep it across frames.
const PointerEventData* EventSystem::Pointer(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : &it->second;
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
    const PointerEventData* d = Pointer(pointerId);
    // Reflects the raycast of the last Process call. An untracked pointer, or one with no hit,
    // gives false.
    return d && dynamic_cast<const GraphicRaycaster*>(d->pointerCurrentRaycast.module.Get()) != nullptr;
}

void EventSystem::OnEnable() { scene()->GetSystem<UISystem>().Add(this); }

void EventSystem::OnDisable() {
    scene()->GetSystem<UISystem>().Remove(this);
    _pointers.clear();
}

}  // namespace engine

using engine::EventSystem;
ENGINE_REGISTER_COMPONENT(EventSystem) {}
