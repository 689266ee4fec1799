/*
 * Puts two flags between the game and the engine's raw input: one simulates a held press, the
 * other hides the real device. Where both are set, the simulated press wins.
 */
#include "common/GameInput.h"

#include "engine/input/Input.h"

void GameInput::ResetOnPlayModeEnter() {
    _autoPlay = false;
    _blockGameInput = false;
}

bool GameInput::GetMouseButton(int button) {
    if (!_blockGameInput && engine::Input::GetMouseButton(button)) return true;
    // Auto play holds button 0 even while real input is blocked; other buttons still need the real
    // device.
    return _autoPlay && button == 0;
}

bool GameInput::GetMouseButtonDown(int button) {
    // Auto play is a continuous hold, so it reports no press or release edges.
    if (_autoPlay || _blockGameInput) return false;
    return engine::Input::GetMouseButtonDown(button);
}

bool GameInput::GetMouseButtonUp(int button) {
    if (_autoPlay || _blockGameInput) return false;
    return engine::Input::GetMouseButtonUp(button);
}

bool GameInput::TryGetPointer(engine::Vector2& outPos, bool& outPressed) {
    if (_autoPlay) {
        outPos = {static_cast<float>(engine::Input::ScreenWidth()) * 0.5f,
                  static_cast<float>(engine::Input::ScreenHeight()) * 0.5f};
        outPressed = true;
        return true;
    }
    if (_blockGameInput) {
        outPos = {};
        outPressed = false;
        return false;
    }
    if (engine::Input::TouchCount() > 0) {
        const engine::Touch touch = engine::Input::GetTouch(0);
        outPos = touch.position;
        // A touch that has just ended still returns true with its position, but as not pressed.
        outPressed = touch.phase != engine::TouchPhase::Ended && touch.phase != engine::TouchPhase::Canceled;
        return true;
    }
    if (engine::Input::GetMouseButton(0)) {
        outPos = engine::Input::MousePosition();
        outPressed = true;
        return true;
    }
    // An unpressed mouse counts as no pointer, so its position is not reported.
    outPos = {};
    outPressed = false;
    return false;
}
