#pragma once
// Everything game code can read from an InputState, as text: two states that read
// alike give equal snapshots, and a difference shows up readably in a failure.
#include <sstream>
#include <string>

#include "engine/input/InputState.h"

namespace testsupport {

inline std::string Snapshot(const engine::InputState& s) {
    std::ostringstream o;
    o << "screen " << s.ScreenWidth() << "x" << s.ScreenHeight() << "; touches";
    for (const auto& t : s.Touches())
        o << " [" << t.fingerId << " " << engine::ToString(t.phase) << " " << t.position.x << "," << t.position.y
          << " d" << t.deltaPosition.x << "," << t.deltaPosition.y << "]";
    o << "; mouse " << s.MousePosition().x << "," << s.MousePosition().y;
    for (int b = 0; b < engine::InputState::MouseButtonCount; ++b)
        o << " b" << b << ":" << s.GetMouseButton(b) << s.GetMouseButtonDown(b) << s.GetMouseButtonUp(b);
    o << "; keys";
    for (size_t k = 1; k < engine::KeyCodeCount; ++k) {
        const auto key = static_cast<engine::KeyCode>(k);
        if (s.GetKey(key) || s.GetKeyDown(key) || s.GetKeyUp(key))
            o << " " << engine::ToString(key) << ":" << s.GetKey(key) << s.GetKeyDown(key) << s.GetKeyUp(key);
    }
    o << "; axes " << s.GetAxisRaw("Horizontal") << "," << s.GetAxisRaw("Vertical");
    return o.str();
}

}  // namespace testsupport
