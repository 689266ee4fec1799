/*
 * Turns one pointer sample per frame into a press, a drag and a stroke direction. The first
 * pressed frame given to Read sets the origin, later ones are measured against both that origin
 * and the previous sample, and an unpressed frame goes through Release. ReadEngineFinger keeps no
 * state; its two outputs have the form of Read's first two arguments.
 */
#include "variants/CubeBoardPointer.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"

using engine::Vector2;

const char* InputDirectionName(InputDirection direction) {
    switch (direction) {
        case InputDirection::None: return "None";
        case InputDirection::Up: return "Up";
        case InputDirection::Down: return "Down";
        case InputDirection::Left: return "Left";
        case InputDirection::Right: return "Right";
    }
    return "None";
}

InputDirection CubeBoardPointer::ClassifyDirection(const Vector2& m) {
    const float ax = std::fabs(m.x), ay = std::fabs(m.y);
    if (ax < 0.001f && ay < 0.001f) return InputDirection::None;
    // For (3, -3) the axes tie, so the vertical test runs and gives Down.
    if (ax <= ay) return m.y > 0.0f ? InputDirection::Up : InputDirection::Down;
    return m.x > 0.0f ? InputDirection::Right : InputDirection::Left;
}

void CubeBoardPointer::Release() {
    pointerDown = false;
    prevPointerValid = false;
    jumpFiredThisPress = false;
    currentDirection = previousDirection = InputDirection::None;
    dragDelta = Vector2::Zero();
}

void CubeBoardPointer::Read(bool pressed, const Vector2& position, float directionMoveThreshold) {
    if (!pressed) {
        Release();
        return;
    }
    if (pointerDown) {
        // A press that goes on: the drag, and the direction of this frame's stroke.
        dragDelta = position - dragOrigin;
        if (prevPointerValid) {
            const Vector2 m = position - prevPointerPos;
            const float threshold = std::max(directionMoveThreshold, 0.0f);
            const bool still = std::fabs(m.x) < 0.001f && std::fabs(m.y) < 0.001f;
            // The length is compared, not each axis: with a threshold of 4, (3, 3) passes as 18 >=
            // 16. The still test matters at threshold 0, where a resting finger would otherwise
            // set the direction to None.
            if (m.SqrMagnitude() >= threshold * threshold && !still) {
                const InputDirection d = ClassifyDirection(m);
                // Only a change shifts the pair, so Down, Down, Up still ends as (Down, Up).
                if (d != currentDirection) {
                    previousDirection = currentDirection;
                    currentDirection = d;
                }
            }
        }
        // Updated after small movements too, so they do not add up: 3 px a frame never passes a
        // threshold of 4.
        prevPointerPos = position;
        prevPointerValid = true;
        return;
    }
    // A new press.
    pointerDown = true;
    dragOrigin = prevPointerPos = position;
    prevPointerValid = true;
    jumpFiredThisPress = false;
    currentDirection = previousDirection = InputDirection::None;
    dragDelta = Vector2::Zero();
}

bool CubeBoardPointer::ReadEngineFinger(Vector2& outPosition, bool& outPressed) {
    if (engine::Input::TouchCount() > 0) {
        const engine::Touch t = engine::Input::GetTouch(0);
        outPosition = t.position;
        // A touch that is ending still returns true, with outPressed false.
        outPressed = t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled;
        return true;
    }
    outPosition = engine::Input::MousePosition();
    outPressed = engine::Input::GetMouseButton(0);
    return outPressed;
}
