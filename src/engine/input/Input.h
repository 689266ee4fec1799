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

    /// Touches of this frame, those ended in it included.
    static int TouchCount() { return Current().TouchCount(); }
    /// index 0..TouchCount()-1.
    static Touch GetTouch(int index) { return Current().GetTouch(index); }
    /// button 0..4 is held; 0 is also held while the first finger is down.
    static bool GetMouseButton(int button) { return Current().GetMouseButton(button); }
    /// button was pressed in this frame.
    static bool GetMouseButtonDown(int button) { return Current().GetMouseButtonDown(button); }
    /// button was released in this frame.
    static bool GetMouseButtonUp(int button) { return Current().GetMouseButtonUp(button); }
    /// Pixels, origin bottom-left.
    static Vector2 MousePosition() { return Current().MousePosition(); }
    /// key is held.
    static bool GetKey(KeyCode key) { return Current().GetKey(key); }
    /// key was pressed in this frame.
    static bool GetKeyDown(KeyCode key) { return Current().GetKeyDown(key); }
    /// key was released in this frame.
    static bool GetKeyUp(KeyCode key) { return Current().GetKeyUp(key); }
    /// "Horizontal" or "Vertical": -1, 0 or 1.
    static float GetAxisRaw(std::string_view axisName) { return Current().GetAxisRaw(axisName); }
    /// Screen width in pixels.
    static int ScreenWidth() { return Current().ScreenWidth(); }
    /// Screen height in pixels.
    static int ScreenHeight() { return Current().ScreenHeight(); }
};

}  // namespace engine
