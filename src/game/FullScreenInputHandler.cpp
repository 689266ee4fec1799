/*
 * Keeps one entry per pointer id, plus a main pointer that takes on the position and presses of
 * whichever pointer reported last. Raycast and the down and up events add entries as needed and
 * stamp moves and presses with the current frame number. ManualLateUpdate then drops the entries
 * whose update frame is older, so it has to run after the frame's input events.
 */
#include "game/FullScreenInputHandler.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace Ovelto {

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
    // try_emplace builds a Pointer only for a new id; a known one keeps its press state and
    // positions.
    return _pointers.try_emplace(pointerId, pointerId).first->second;
}

FullScreenInputHandler::IPointer& FullScreenInputHandler::MainPointer() { return EnsureMainPointer(); }

bool FullScreenInputHandler::AnyDown() const {
    return std::any_of(_pointers.begin(), _pointers.end(), [](const auto& kv) { return kv.second.Down(); });
}

std::vector<FullScreenInputHandler::IPointer*> FullScreenInputHandler::GetPointers() {
    // The addresses point into _pointers, so each is valid only until ManualLateUpdate erases its
    // entry.
    std::vector<IPointer*> out;
    out.reserve(_pointers.size());
    for (auto& kv : _pointers) out.push_back(&kv.second);
    return out;
}

FullScreenInputHandler::IPointer* FullScreenInputHandler::GetPointer(int id) {
    const auto it = _pointers.find(id);
    return it == _pointers.end() ? nullptr : &it->second;
}

bool FullScreenInputHandler::Raycast(int pointerId, engine::Vector2 position) {
    const int frame = engine::Time::FrameCount();
    // Noted before the bounds test, so a raycast outside the screen counts too.
    _lastRaycastFrame = frame;
    if (position.x < 0.0f || position.y < 0.0f || position.x >= static_cast<float>(engine::Input::ScreenWidth()) ||
        position.y >= static_cast<float>(engine::Input::ScreenHeight()))
        return false;
    EnsureMainPointer().Update(position, frame);
    FindOrAdd(pointerId).Update(position, frame);
    return true;
}

void FullScreenInputHandler::OnPointerDown(int pointerId, engine::Vector2 position) {
    Pointer& pointer = FindOrAdd(pointerId);
    const int frame = engine::Time::FrameCount();
    pointer.OnDown(position, frame);
    EnsureMainPointer().OnDown(position, frame);
}

void FullScreenInputHandler::OnPointerUp(int pointerId) {
    FindOrAdd(pointerId).OnUp();
    // The first release of any pointer releases the main pointer.
    EnsureMainPointer().OnUp();
}

void FullScreenInputHandler::ManualLateUpdate() {
    Pointer& main = EnsureMainPointer();
    const int frame = engine::Time::FrameCount();
    // Ids are collected first, because erasing inside the loop over _pointers would invalidate its
    // iterator.
    std::vector<int> stale;
    for (const auto& [id, pointer] : _pointers)
        if (pointer.UpdateFrame() < frame) stale.push_back(id);
    for (int id : stale) {
        _pointers.erase(id);
        main.SetDown(false);
    }
    // Comes after the stale entries are dropped, since their removal releases the main pointer and
    // would undo this press.
    if (AutoTap)
        main.OnDown({static_cast<float>(engine::Input::ScreenWidth()) * 0.5f,
                     static_cast<float>(engine::Input::ScreenHeight()) * 0.5f},
                    frame);
}

engine::Vector2 FullScreenInputHandler::NormalizePointer(engine::Vector2 screenPosition) {
    // Dividing both axes by the shorter side keeps distances equal in x and y: on a 1080 x 1920
    // screen, (540, 960) becomes (0.5, 0.889).
    const float d = static_cast<float>(std::min(engine::Input::ScreenWidth(), engine::Input::ScreenHeight()));
    return {screenPosition.x / d, screenPosition.y / d};
}

}  // namespace Ovelto

using Ovelto::FullScreenInputHandler;

ENGINE_REGISTER_COMPONENT(FullScreenInputHandler) {
    t.Field("distanceFromCamera", &FullScreenInputHandler::distanceFromCamera);
    t.Field("AutoTap", &FullScreenInputHandler::AutoTap);
}
