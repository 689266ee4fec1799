#pragma once
// The process-wide input that game code reads: a facade over the current InputState.
// The frame loop installs the state it feeds; tests install their own. Before any
// is installed, the facade reads an idle state (nothing touched, nothing held).
#include <memory>
#include <string_view>

#include "engine/input/InputState.h"

namespace engine {

class Input {
public:
    /// The state behind the facade (read only: its owner feeds it).
    static const InputState& Current();
    /// Installs state as the current one and returns the previous (null when the idle
    /// state was current). Installing null goes back to the idle state.
    static std::shared_ptr<InputState> SetCurrent(std::shared_ptr<InputState> state);

    static int TouchCount() { return Current().TouchCount(); }
    /// index 0..TouchCount()-1.
    static Touch GetTouch(int index) { return Current().GetTouch(index); }
    static bool GetMouseButton(int button) { return Current().GetMouseButton(button); }
    static bool GetMouseButtonDown(int button) { return Current().GetMouseButtonDown(button); }
    static bool GetMouseButtonUp(int button) { return Current().GetMouseButtonUp(button); }
    /// Pixels, origin bottom-left.
    static Vector2 MousePosition() { return Current().MousePosition(); }
    static bool GetKey(KeyCode key) { return Current().GetKey(key); }
    static bool GetKeyDown(KeyCode key) { return Current().GetKeyDown(key); }
    static bool GetKeyUp(KeyCode key) { return Current().GetKeyUp(key); }
    /// "Horizontal" or "Vertical": -1, 0 or 1.
    static float GetAxisRaw(std::string_view axisName) { return Current().GetAxisRaw(axisName); }
    /// Pixels.
    static int ScreenWidth() { return Current().ScreenWidth(); }
    static int ScreenHeight() { return Current().ScreenHeight(); }
};

}  // namespace engine
