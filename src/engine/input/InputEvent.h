#pragma once
// One change of input: what the window layer, an input script and a recording all
// speak. InputState::Apply takes it; InputScript reads and writes it as a line.
#include "engine/core/Vector2.h"
#include "engine/input/KeyCode.h"

namespace engine {

enum class InputEventType {
    TouchDown,    ///< finger id touches at position
    TouchMove,    ///< finger id moves to position
    TouchUp,      ///< finger id lifts at position
    TouchCancel,  ///< the system took finger id away
    MouseMove,    ///< the mouse moves to position
    MouseDown,    ///< mouse button id is pressed where the mouse is
    MouseUp,      ///< mouse button id is released
    KeyDown,      ///< key is pressed
    KeyUp,        ///< key is released
    ScreenSize,   ///< the screen is width x height pixels
};

struct InputEvent {
    InputEventType type = InputEventType::MouseMove;
    int id = 0;          ///< finger id for touches, button for the mouse (0 primary, 1 secondary, 2 middle)
    Vector2 position;    ///< pixels, origin bottom-left, x right, y up
    KeyCode key = KeyCode::None;
    int width = 0;       ///< pixels (ScreenSize)
    int height = 0;      ///< pixels (ScreenSize)

    bool operator==(const InputEvent& o) const {
        return type == o.type && id == o.id && position.x == o.position.x && position.y == o.position.y &&
               key == o.key && width == o.width && height == o.height;
    }
};

}  // namespace engine
