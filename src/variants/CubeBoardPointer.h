#pragma once
// The finger as the board variants read it: a press, the drag from the touch-down
// point, and the direction of the latest stroke (the frame-to-frame movement of the
// finger). A stroke down followed by a stroke up within one press leaves the pair
// (Down, Up), the jump gesture. Positions are screen pixels, origin bottom-left, y up.
#include "engine/assets/Reflect.h"
#include "engine/core/Vector2.h"

/// Direction of a finger stroke.
enum class InputDirection : int32_t { None = 0, Up = 1, Down = 2, Left = 3, Right = 4 };
ENGINE_ENUM(InputDirection, None, Up, Down, Left, Right)

/// The enumerator's name ("None", "Up", ...), for the debug overlays.
const char* InputDirectionName(InputDirection direction);

class CubeBoardPointer {
public:
    /// Reads one frame: pressed and position (pixels) of the finger, and the least
    /// movement per frame (pixels; negative counts as 0) that sets a stroke direction.
    /// A press that ends (or a pointer that vanishes) clears the drag, the directions and
    /// the jump latch.
    void Read(bool pressed, const engine::Vector2& position, float directionMoveThreshold);
    /// Releases the finger as if it had lifted.
    void Release();
    /// The class of a movement: None when both axes are under 0.001 px; vertical when
    /// |x| <= |y| (ties go vertical), Up for y > 0; otherwise Right for x > 0, else Left.
    static InputDirection ClassifyDirection(const engine::Vector2& movement);
    /// The finger read straight from the engine's input, past automatic play and the
    /// debug menu's blocking: the first touch, else the primary mouse button. Returns
    /// whether a pointer is there.
    static bool ReadEngineFinger(engine::Vector2& outPosition, bool& outPressed);

    bool pointerDown = false;
    engine::Vector2 dragOrigin;      ///< px, where the press began
    engine::Vector2 dragDelta;       ///< px, position minus dragOrigin while pressed
    engine::Vector2 prevPointerPos;  ///< px, position of the last frame
    bool prevPointerValid = false;
    bool jumpFiredThisPress = false;  ///< one jump per press; cleared on release and landing
    InputDirection currentDirection = InputDirection::None;
    InputDirection previousDirection = InputDirection::None;
};
