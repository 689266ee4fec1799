/*
 * Hands window events on to an InputState held by reference, so that object must outlive the sink.
 * Touches pass through a finger table that ties SDL's ids to small ones from Down until Up or
 * Cancel, while focus and minimise changes are also raised through AppEvents.
 */
#include "engine/platform/WindowInputSink.h"

#include "engine/input/InputState.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/Screen.h"

namespace engine {

WindowInputSink::WindowInputSink(InputState& input) : _input(input) {
    _input.FeedScreenSize(Screen::Width(), Screen::Height());
}

void WindowInputSink::OnPointerDown(int button, Vector2 position) {
    // The position goes in before the button, so the press is recorded at its own place even when
    // no move event came first.
    _input.FeedMouseMove(position);
    _input.FeedMouseButton(button, true);
}

void WindowInputSink::OnPointerMove(Vector2 position) { _input.FeedMouseMove(position); }

void WindowInputSink::OnPointerUp(int button, Vector2 position) {
    _input.FeedMouseMove(position);
    _input.FeedMouseButton(button, false);
}

int WindowInputSink::FingerFor(int64_t sdlFinger, bool allocate) {
    auto it = _fingers.find(sdlFinger);
    if (it != _fingers.end()) return it->second;
    if (!allocate) return -1;
    // The smallest id no finger holds now, as phones number their touches.
    int id = 0;
    // With ids 0 and 2 held, the first pass finds 0 taken and the second finds 1 free, so the new
    // finger gets 1.
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (const auto& [k, v] : _fingers) taken = taken || v == id;
        if (!taken) break;
    }
    _fingers.emplace(sdlFinger, id);
    return id;
}

void WindowInputSink::OnTouch(int64_t fingerId, TouchEventPhase phase, Vector2 position) {
    const int id = FingerFor(fingerId, phase == TouchEventPhase::Down);
    // A Move, Up or Cancel for a finger whose Down was not recorded has no id and is dropped.
    if (id < 0) return;
    switch (phase) {
        case TouchEventPhase::Down: _input.FeedTouchDown(id, position); break;
        case TouchEventPhase::Move: _input.FeedTouchMove(id, position); break;
        case TouchEventPhase::Up:
            _input.FeedTouchUp(id, position);
            _fingers.erase(fingerId);
            break;
        case TouchEventPhase::Cancel:
            _input.FeedTouchCancel(id);
            _fingers.erase(fingerId);
            break;
    }
}

void WindowInputSink::OnKey(KeyCode key, const char*, bool down, bool repeat) {
    // Only downs are filtered by repeat; the release of a known key goes through.
    if (key == KeyCode::None || (down && repeat)) return;
    _input.FeedKey(key, down);
}

void WindowInputSink::OnResize(int, int) { _input.FeedScreenSize(Screen::Width(), Screen::Height()); }

void WindowInputSink::OnFocus(bool focused) {
    if (!focused)
        for (int button = 0; button < 3; ++button)
            if (_input.GetMouseButton(button)) _input.FeedMouseButton(button, false);
    AppEvents::RaiseFocus(focused);
}

void WindowInputSink::OnMinimized(bool minimized) { AppEvents::RaisePause(minimized); }

}  // namespace engine
