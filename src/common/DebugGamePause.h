#pragma once
// Process-wide debug pause: while set, the game driver neither steps the physics nor
// updates the level, and the rider's sound controller skips its frame. The level
// routine, the service hub and level-move requests keep running.
class DebugGamePause {
public:
    /// The pause flag (false at start).
    static bool IsPaused() { return _isPaused; }
    /// Sets the flag.
    static void Pause() { _isPaused = true; }
    /// Clears the flag.
    static void Resume() { _isPaused = false; }

private:
    static inline bool _isPaused = false;
};
