/*
 * Tracks pointers from two kinds of event: raycasts refresh positions, while presses and releases
 * change the pressed state. Each event is applied twice, to the pointer with the event's id and to
 * the aggregate main pointer, which is stored outside the map. ManualLateUpdate has to come after
 * the frame's events, because it drops every pointer whose frame stamp is older than the current
 * frame.
 */
#include "common/FullScreenInputHandler.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

namespace Ovelto {

// Stamping the frame keeps a newly pressed pointer alive through this frame's clean-up even when
// no raycast touched it.
void FullScreenInputHandler::Pointer::OnDown(engine::Vector2 screenPosition, int frame) {
    _down = true;
    _updateFrame = frame;
    _downTime = std::chrono::system_clock::now();
    _screenPosition = screenPosition;
    _downScreenPosition = screenPosition;
}

FullScreenInputHandler::Pointer& FullScreenInputHandler::EnsureMainPointer() {
    if (!_mainPointer) _mainPointer = std::make_unique<Pointer>(MainPointerId);
    return *_mainPointer;
}

FullScreenInputHandler::Pointer& FullScreenInputHandler::FindOrAdd(int pointerId) {
    // Builds a Pointer only when the id is missing. Map nodes do not move, so references and the
    // addresses given out by GetPointers stay valid until that id is erased.
    return _pointers.try_emplace(pointerId, pointerId).first->second;
}

FullScreenInputHandler::IPointer& FullScreenInputHandler::MainPointer() { return EnsureMainPointer(); }

bool FullScreenInputHandler::AnyDown() const {
    return std::any_of(_pointers.begin(), _pointers.end(), [](const auto& kv) { return kv.second.Down(); });
}

std::vector<FullScreenInputHandler::IPointer*> FullScreenInputHandler::GetPointers() {
    std::vector<IPointer*> out;
    out.reserve(_pointers.size());
    for (auto& kv : _pointers) out.push_back(&kv.second);
    return out;
}

FullScreenInputHandler::IPointer* FullScreenInputHandler::GetPointer(int id) {
    const auto it = _pointers.find(id);
    return it == _pointers.end() ? nullptr : &it->second;
}

engine::Camera* FullScreenInputHandler::eventCamera() const { return attachedCamera.Get(); }

void FullScreenInputHandler::Raycast(engine::PointerEventData& eventData,
                                     std::vector<engine::RaycastResult>& resultAppendList) {
    const int frame = engine::Time::FrameCount();
    _lastRaycastFrame = frame;
    const engine::Vector2 p = eventData.position;
    // The upper bounds are exclusive: on a 1920 pixel wide screen x = 1919.5 is claimed and x =
    // 1920 is not. Returning here also skips the frame stamp, so a pointer that moves off screen
    // is forgotten at the next clean-up unless a press stamps it.
    if (p.x < 0.0f || p.y < 0.0f || p.x >= static_cast<float>(engine::Input::ScreenWidth()) ||
        p.y >= static_cast<float>(engine::Input::ScreenHeight()))
        return;

    engine::RaycastResult hit;
    hit.gameObject = gameObject();
    hit.module = this;
    hit.distance = distanceFromCamera;
    hit.index = static_cast<int>(resultAppendList.size());
    // The hit sits in front of the camera, facing it.
    engine::Vector3 forward = engine::Vector3::Forward();
    // Without a camera the hit keeps its default world position and the normal opposes the world's
    // forward axis.
    if (const engine::Camera* camera = attachedCamera.Get()) {
        forward = camera->transform()->Forward();
        hit.worldPosition = camera->transform()->Position() + forward * distanceFromCamera;
    }
    hit.worldNormal = -forward;
    hit.screenPosition = p;
    hit.displayIndex = 0;
    resultAppendList.push_back(hit);

    // When several pointers are raycast in one frame, the last one sets the main pointer's
    // position.
    EnsureMainPointer().Update(p, frame);
    FindOrAdd(eventData.pointerId).Update(p, frame);
}

void FullScreenInputHandler::OnPointerDown(engine::PointerEventData& eventData) {
    Pointer& pointer = FindOrAdd(eventData.pointerId);
    const int frame = engine::Time::FrameCount();
    pointer.OnDown(eventData.position, frame);
    EnsureMainPointer().OnDown(eventData.position, frame);
}

void FullScreenInputHandler::OnPointerUp(engine::PointerEventData& eventData) {
    // The released entry stays in the map, readable as not down, until a frame passes in which
    // nothing touches it.
    FindOrAdd(eventData.pointerId).OnUp();
    // The first release of any pointer releases the main pointer.
    EnsureMainPointer().OnUp();
}

void FullScreenInputHandler::ManualLateUpdate() {
    Pointer& main = EnsureMainPointer();
    const int frame = engine::Time::FrameCount();
    // Ids are gathered first because erasing inside the range-for would invalidate its iterator.
    std::vector<int> stale;
    for (const auto& [id, pointer] : _pointers)
        if (pointer.UpdateFrame() < frame) stale.push_back(id);
    for (int id : stale) {
        _pointers.erase(id);
        main.SetDown(false);
    }
    // Runs after the loop so that a stale pointer's release cannot cancel the automatic press.
    // Pressing anew each frame also keeps the main pointer's drag delta at zero.
    if (AutoTap)
        main.OnDown({static_cast<float>(engine::Input::ScreenWidth()) * 0.5f,
                     static_cast<float>(engine::Input::ScreenHeight()) * 0.5f},
                    frame);
}

engine::Vector2 FullScreenInputHandler::NormalizePointer(engine::Vector2 screenPosition) {
    // On a 1920 x 1080 screen the divisor is 1080, so (960, 540) becomes about (0.89, 0.5). Both
    // sides must be above zero.
    const float d = static_cast<float>(std::min(engine::Input::ScreenWidth(), engine::Input::ScreenHeight()));
    return {screenPosition.x / d, screenPosition.y / d};
}

}  // namespace Ovelto

using Ovelto::FullScreenInputHandler;

ENGINE_REGISTER_COMPONENT(FullScreenInputHandler) {
    t.Field("attachedCamera", &FullScreenInputHandler::attachedCamera);
    t.Field("distanceFromCamera", &FullScreenInputHandler::distanceFromCamera);
    t.Field("AutoTap", &FullScreenInputHandler::AutoTap);
}
