#pragma once
// The input facade through which the riders read the finger: the engine's touch and
// mouse state, with two process-wide switches. AutoPlay simulates a finger held at
// the centre of the screen; BlockGameInput hides real input from the game while the
// debug menu is open.
#include "engine/core/Vector2.h"

class GameInput {
public:
    static bool AutoPlay() { return _autoPlay; }
    static void SetAutoPlay(bool value) { _autoPlay = value; }
    static bool BlockGameInput() { return _blockGameInput; }
    static void SetBlockGameInput(bool value) { _blockGameInput = value; }

    /// Clears both switches; run once when the application starts, before the first scene.
    static void ResetOnPlayModeEnter();

    /// Mouse button held (0 = primary; the first finger reads as 0). Automatic play
    /// holds button 0 even while input is blocked.
    static bool GetMouseButton(int button);
    /// Pressed in this frame; never under automatic play or while blocked.
    static bool GetMouseButtonDown(int button);
    /// Released in this frame; never under automatic play or while blocked.
    static bool GetMouseButtonUp(int button);
    /// Whether a pointer position is available: outPos gets it in pixels and
    /// outPressed whether it is pressed (a touch ending this frame gives its position,
    /// not pressed).
    static bool TryGetPointer(engine::Vector2& outPos, bool& outPressed);

private:
    static inline bool _autoPlay = false;
    static inline bool _blockGameInput = false;
};
